// The settings that are kept (sound volume, look sensitivity, the frame-rate readout, the render
// scale), the back key and the pause panel that holds the game while it, or a dialog opened from it,
// is up.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "hud/saved_state.h"

namespace jz {

namespace {
constexpr float FPS_WINDOW = 0.5f;
std::string on_off(bool on) { return on ? "ON" : "OFF"; }
// Rounds instead of truncating: a float a hair under a step would otherwise read one percent low,
// and _cycle_volume would then choose the same step again.
int volume_percent(float v) { return int(std::lround(v * 100.0f)); }
std::string scale_text(int percent) { return percent == 0 ? "AUTO" : std::to_string(percent) + "%"; }
}  // namespace

// With nothing open it brings up the pause panel and marks the game as held; from the cast picker
// it goes one level up to the settings; from any other dialog it closes everything. The tree is
// not paused here, because _hold_game carries the flag over.
void HUD::back() {
  if (!dialog_open()) {
    _open_only("pause");
    holding = true;
    eng::log("HUD pause");
  } else if (panels["cast"]->visible) {
    _open_only("settings");  // as its own back button does
  } else {
    _close_all();
  }
}

// The hold ends only when no dialog is left, so going from the pause panel to the settings keeps
// the game stopped. A dialog opened while holding is false does not pause the tree.
void HUD::_hold_game() {
  if (!dialog_open()) holding = false;
  if (eng::SceneTree* t = tree()) t->paused = holding;
}

// Moves to the entry after the current one; the last entry, or a value that is not in LOOK_STEPS,
// wraps to the first.
void HUD::_cycle_look() {
  auto it = std::find(LOOK_STEPS.begin(), LOOK_STEPS.end(), look_percent);
  look_percent = (it == LOOK_STEPS.end() || it + 1 == LOOK_STEPS.end()) ? LOOK_STEPS[0] : *(it + 1);
  lbl_look->text = std::to_string(look_percent) + "%";
  _save_settings();
}

void HUD::_cycle_volume() {
  const int now = volume_percent(sound.volume());
  // The volume can be any saved fraction and need not be a step, so this looks for the first step
  // above it, where the other settings search for an exact match. At 55 percent the next step
  // greater than 55 is taken, and at or above the top step it wraps to the first. VOLUME_STEPS
  // must be in ascending order for this.
  auto it = std::upper_bound(VOLUME_STEPS.begin(), VOLUME_STEPS.end(), now);
  const int next = it == VOLUME_STEPS.end() ? VOLUME_STEPS[0] : *it;
  // set_volume also writes the save file, which is why _save_settings is not called here.
  sound.set_volume(float(next) / 100.0f);
  lbl_volume->text = std::to_string(next) + "%";
  eng::log("SETTINGS volume=", next, "%");
}

void HUD::_toggle_fps() {
  show_fps = !show_fps;
  lbl_fps_on->text = on_off(show_fps);
  lbl_fps->visible = show_fps;
  _save_settings();
}

void HUD::_cycle_scale() {
  auto it = std::find(SCALE_STEPS.begin(), SCALE_STEPS.end(), scale_percent);
  scale_percent = (it == SCALE_STEPS.end() || it + 1 == SCALE_STEPS.end()) ? SCALE_STEPS[0] : *(it + 1);
  lbl_scale->text = scale_text(scale_percent);
  _apply_scale();
  _save_settings();
}

void HUD::_apply_scale() const {
  eng::App* app = eng::App::instance();
  if (!app) return;
  eng::RenderScale& rs = app->renderer().render_scale();
  // Zero stands for automatic scaling; other values are percentages, so 75 becomes a fixed factor
  // of 0.75.
  if (scale_percent == 0)
    rs.set_auto();
  else
    rs.set_fixed(scale_percent / 100.0f);
  eng::log("SETTINGS scale=", scale_text(scale_percent),
           app->renderer().full_scale_held() ? " held at full size" : "");
}

void HUD::_save_settings() {
  write_save([&](eng::ConfigFile& cfg) {
    cfg.set_value("settings", "look", int64_t(look_percent));
    cfg.set_value("settings", "fps", int64_t(show_fps ? 1 : 0));
    cfg.set_value("settings", "scale", int64_t(scale_percent));
  });
}

// Writes to the look, volume, scale and fps labels at its end, so the rows holding them must be
// built before this runs. Without a readable save the members keep their present values, which are
// still shown and applied.
void HUD::_load_settings() {
  lbl_fps = _label(root, "");  // below the distance readout, clear of the toasts and the map
  _place(lbl_fps, 0, 0, 0, 0, 16, 280, 176, 312);
  lbl_fps->outline_size = 2;
  eng::ConfigFile cfg;
  if (read_save(cfg)) {
    const int64_t look = cfg.get_int("settings", "look", 100);
    // The comparison is made on the 64-bit value before the cast, so a huge number in the file
    // cannot wrap round into a valid step.
    if (std::find(LOOK_STEPS.begin(), LOOK_STEPS.end(), look) != LOOK_STEPS.end())
      look_percent = static_cast<int>(look);
    else
      eng::log("SETTINGS look=", look, " not a step, kept ", look_percent);
    show_fps = cfg.get_int("settings", "fps", 0) == 1;
    const int64_t scale = cfg.get_int("settings", "scale", 100);
    if (std::find(SCALE_STEPS.begin(), SCALE_STEPS.end(), scale) != SCALE_STEPS.end())
      scale_percent = static_cast<int>(scale);
    else
      eng::log("SETTINGS scale=", scale, " not a step, kept ", scale_percent);
  }
  lbl_look->text = std::to_string(look_percent) + "%";
  lbl_volume->text = std::to_string(volume_percent(sound.volume())) + "%";
  lbl_scale->text = scale_text(scale_percent);
  _apply_scale();
  lbl_fps_on->text = on_off(show_fps);
  lbl_fps->visible = show_fps;
}

void HUD::_update_fps(double dt) {
  lbl_fps->visible = show_fps && !dialog_open();  // the rows of a dialog would lie under it
  if (!show_fps) return;
  _fps_t += float(dt);
  ++_fps_frames;
  if (_fps_t < FPS_WINDOW) return;
  char buf[24];
  // Divides by the time that really passed, not by FPS_WINDOW, since the last frame usually
  // overshoots it: 26 frames in 0.52 s give 50. The early return above also keeps the divisor at
  // half a second or more.
  std::snprintf(buf, sizeof buf, "%.0f FPS", _fps_frames / _fps_t);
  lbl_fps->text = buf;
  _fps_t = 0.0f;
  _fps_frames = 0;
}

}  // namespace jz
