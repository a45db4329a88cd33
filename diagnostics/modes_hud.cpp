// Capture modes that drive the HUD as a player would: save and reload, the button sweep,
// direct presses, the twin-event check and the tap audit.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "diagnostics/modes_progress.h"
#include "diagnostics/shots.h"
#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "player/player.h"

namespace jz {

namespace {

std::string rect_text(const eng::Rect& r) {
  std::ostringstream o;
  o << "(" << eng::fixed(r.position.x, 1) << ", " << eng::fixed(r.position.y, 1) << ", "
    << eng::fixed(r.size.x, 1) << ", " << eng::fixed(r.size.y, 1) << ")";
  return o.str();
}

std::string point_text(glm::vec2 p) { return "(" + eng::fixed(p.x, 1) + ", " + eng::fixed(p.y, 1) + ")"; }

std::string xf_text(const eng::ScreenTransform& xf) {
  return "scale=" + eng::fixed(xf.scale, 4) + " offset=" + point_text(xf.offset);
}

// One line of the state a HUD button can change.
std::string snapshot(HUD& hud) {
  // Two snapshots are compared as plain text, so equal states must give equal strings. The open
  // panels are sorted for that reason, whatever order the container yields.
  std::vector<std::string> open;
  for (const auto& [id, p] : hud.panels)
    if (p->visible) open.push_back(id);
  std::sort(open.begin(), open.end());
  std::string keys;
  for (const std::string& k : open) keys += (keys.empty() ? "" : ",") + k;
  const Player* p = hud.player;
  std::ostringstream o;
  // Without a player the stance reads 0, the emote -1 and the flags false. The vertical speed is
  // rounded to tenths (4.26 becomes 43, 0.04 becomes 0), so a tiny drift does not pass for a jump.
  o << "[" << keys << "]|w" << hud.wood << "|s" << hud.stone << "|m" << hud.money << "|st"
    << (p ? int(p->stance) : 0) << "|em" << (p ? int(p->emote) : -1) << "|run" << eng::boolword(hud.run_on)
    << "|sk" << hud.skin_equipped << "|at" << eng::boolword(p && p->attacking) << "|fl"
    << eng::boolword(p && p->is_on_floor()) << "|vy" << std::lround((p ? p->vel.y : 0.0f) * 10.0f);
  return o.str();
}

// The control of a HUD zone; with none, says so and ends the program.
eng::Control* zone_control(Shots& s, HUD& hud, std::string_view tag, const std::string& id) {
  // On null the program's end has already been requested, so the caller has only to return.
  eng::Control* c = hud._zone_node(id);
  if (!c) s.end_missing(std::string(tag) + " no " + id + " zone");
  return c;
}

}  // namespace

// Progress runs are handed over before anything is opened here. Otherwise the value "save" stores
// known numbers and other values print what the HUD holds, so a save run followed by another shows
// whether the state outlives the program.
eng::Task<> run_persist(Shots& s) {
  if (is_progress_run(s.args().value("persist").value_or(""))) {
    co_await run_progress(s);
    co_return;
  }
  const Cast cast = co_await s.open("PERSIST", {.hud = true}, 1.5);
  if (!cast) co_return;
  HUD* hud = cast.hud;
  if (s.args().value("persist").value_or("") == "save") {
    hud->set_wood(7);
    hud->set_stone(3);
    hud->money = 42;
    hud->save_state();
    eng::log("PERSIST saved wood=7 stone=3 money=42");
  } else {
    eng::log("PERSIST loaded wood=", hud->wood, " stone=", hud->stone, " money=", hud->money);
  }
  eng::log("PERSIST_DONE");
  s.end();
}

// Taps each button through the window's input path and compares the HUD's state before and after
// it.
eng::Task<> run_buttons(Shots& s) {
  const Cast cast = co_await s.open("BUTTONS", {.hud = true});
  if (!cast) co_return;
  HUD* hud = cast.hud;
  hud->_close_all();
  co_await s._w(0.3);
  std::vector<std::string> ids;
  std::set<std::string> seen;
  // The listed words match as prefixes, so "close_tasks" is left out by "close_"; the three ids
  // below must match exactly.
  auto skipped = [](const std::string& id) {
    for (const char* p : {"close_", "tab_", "slot", "close"})
      if (id.rfind(p, 0) == 0) return true;
    return id == "exit" || id == "menu" || id == "joy";
  };
  // The ids are copied out first, in zone order and without repeats, so the tapping loop does not
  // walk hud->zones while taps act on the HUD.
  for (const Zone& z : hud->zones)
    if (!skipped(z.id) && seen.insert(z.id).second) ids.push_back(z.id);
  std::string dead;
  for (const std::string& id : ids) {
    eng::Control* c = hud->_zone_node(id);
    // A hidden button is logged and passed over, so it does not land in the dead list.
    if (!c || !c->is_visible_in_tree()) {
      eng::log("BTN ", id, " hidden");
      continue;
    }
    // Taken with the panels closed, so a button that opens one shows as a change from "[]" to that
    // panel's name.
    const std::string before = snapshot(*hud);
    // Control rectangles are in canvas units while the tap expects window pixels, hence the
    // conversion.
    co_await s._tap_at(eng::screen_to_window(c->rect().centre()));
    co_await s._w(0.35);
    const std::string after = snapshot(*hud);
    const bool changed = before != after;
    eng::log("BTN ", id, " changed=", changed, " ", before, " -> ", after);
    // Dead means that no field of snapshot changed; a button with some other effect is listed here
    // too.
    if (!changed) dead += (dead.empty() ? "" : ",") + id;
    // Closes what the tap opened, so that it cannot cover the next button. Other changes, such as
    // the run switch, carry over.
    hud->_close_all();
    co_await s._w(0.2);
  }
  eng::log("BTN_DEAD ", dead);
  eng::log("BUTTONS_DONE");
  s.end();
}

// Calls the HUD's press handler directly, without injected events. Set beside the button sweep, it
// separates a fault in the handler from one in event delivery.
eng::Task<> run_press1(Shots& s) {
  const Cast cast = co_await s.open("PRESS1", {.hud = true});
  if (!cast) co_return;
  HUD* hud = cast.hud;
  hud->_close_all();
  co_await s._w(0.3);
  struct Probe {
    std::string id;
    glm::vec2 pt;
  };
  // The tasks probe uses a fixed canvas point; the others use the centre of their zone and are
  // dropped if the zone does not exist.
  std::vector<Probe> probes = {{"tasks", {90, 36}}};
  for (const char* id : {"attack", "jump", "plus"})
    if (eng::Control* c = hud->_zone_node(id)) probes.push_back({id, c->rect().centre()});
  for (const Probe& p : probes) {
    // Logged before the press, to show which zone the HUD finds at the point.
    eng::log("P1 id=", p.id, " pt=", point_text(p.pt), " zone_at=", hud->_zone_at(p.pt));
    const std::string before = snapshot(*hud);
    hud->_press(p.pt, 0);
    co_await s._w(0.35);
    const std::string after = snapshot(*hud);
    eng::log("P1 id=", p.id, " after_direct=", before != after, " state=", after);
    // Pointer 0 is reused by each probe, so it is released before the next press.
    hud->_release(0);
    hud->_close_all();
    co_await s._w(0.2);
  }
  eng::log("PRESS1_DONE");
  s.end();
}

eng::Task<> run_dbl(Shots& s) {
  const Cast cast = co_await s.open("DBL", {.hud = true});
  if (!cast) co_return;
  HUD* hud = cast.hud;
  eng::Control* run = zone_control(s, *hud, "DBL", "run");
  if (!run) co_return;
  hud->_close_all();
  co_await s._w(0.3);
  const glm::vec2 at = eng::screen_to_window(run->rect().centre());
  const bool before = hud->run_on;
  // The band goes round in steps of three: from 2 to 0 gives (0 - 2 + 3) % 3 = 1 press, from 2 to
  // 1 gives 2. Three presses would read as 0.
  const int band_before = hud->run_band;
  // Both events go in at the same point with no wait between them, like a touch that also arrives
  // as a mouse click.
  eng::inject(*s.tree(), eng::touch_event(0, at, true));
  eng::inject(*s.tree(), eng::mouse_button_event(1, at, true));
  co_await s._w(0.3);
  eng::inject(*s.tree(), eng::touch_event(0, at, false));
  eng::inject(*s.tree(), eng::mouse_button_event(1, at, false));
  // Presses that acted, counted by the run band's steps (each press moves it by one).
  const int fires = (hud->run_band - band_before + 3) % 3;
  eng::log("DBL touch_only_before=", before, " after_both=", hud->run_on, " fires=", fires);
  // A touch alone this time, to compare with the pair above.
  eng::inject(*s.tree(), eng::touch_event(0, at, true));
  co_await s._w(0.3);
  eng::inject(*s.tree(), eng::touch_event(0, at, false));
  eng::log("DBL after_second_touch=", hud->run_on);
  eng::log("DBL_DONE");
  s.end();
}

eng::Task<> run_audit(Shots& s) {
  const Cast cast = co_await s.open("AUDIT", {.hud = true});
  if (!cast) co_return;
  HUD* hud = cast.hud;
  // Read once and used for all the figures and taps below, so the window must keep its size during
  // the run.
  const eng::ScreenTransform xf = eng::current_screen_transform();
  eng::log("AUDIT window=", int(xf.window.x), "x", int(xf.window.y),
           " visible_rect=", rect_text(xf.visible_rect()), " final_xf=", xf_text(xf));
  eng::Control* close = zone_control(s, *hud, "AUDIT", "close_tasks");
  if (!close) co_return;
  hud->_close_all();
  hud->_show_panel("tasks");
  co_await s._w(0.5);
  co_await s.shot("audit_tasks");
  const eng::Rect r = close->rect();
  const glm::vec2 centre = r.centre();
  eng::log("AUDIT close_rect=", rect_text(r), " canvas_centre=", point_text(centre),
           " final_scale=", eng::fixed(xf.scale, 4));
  struct Tap {
    const char* label;
    glm::vec2 at;
  };
  // The screen tap goes through the whole window mapping (scale and centring offset).
  const Tap taps[] = {{"canvas", centre}, {"screen", xf.screen_to_window(centre)}};
  // The panel is reopened for each tap, so closed= speaks for that tap alone. With scale 1 and no
  // offset the two points coincide; otherwise the raw canvas point lands elsewhere in the window.
  for (const Tap& t : taps) {
    hud->_show_panel("tasks");
    co_await s._w(0.3);
    eng::inject(*s.tree(), eng::touch_event(0, t.at, true));
    co_await s._w(0.3);
    eng::inject(*s.tree(), eng::touch_event(0, t.at, false));
    co_await s._w(0.3);
    eng::log("AUDIT tap_", t.label, "_at=", point_text(t.at), " closed=", !hud->panels["tasks"]->visible);
  }
  // Closed here whatever the taps did, so the last picture shows the screen without the panel.
  hud->panels["tasks"]->visible = false;
  co_await s._w(0.3);
  co_await s.shot("audit_closed");
  eng::log("AUDIT_DONE");
  s.end();
}

}  // namespace jz
