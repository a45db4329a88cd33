// Skins bought and equipped on the shop's chars page, their rows and dolls; the avatar
// bodies found in assets/cast and the picker grid.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "hud/hud.h"
#include "hud/saved_state.h"
#include "player/player.h"

namespace jz {

namespace {
constexpr glm::vec4 GOLD{1.0f, 0.8f, 0.3f, 1.0f};
constexpr glm::vec4 FAINT{1.0f, 1.0f, 1.0f, 0.12f};
constexpr float SKIN_ROW_H = 84.0f;
constexpr float SKIN_ROW_STEP = 96.0f;
constexpr float CELL = 138.0f;
constexpr float CELL_GAP = 12.0f;
}  // namespace

// Lists the indices of owned skins, so owning 0 and 2 gives "0,2"; parse_owned reads the same form
// back.
std::string owned_text(const std::array<bool, SKIN_COUNT>& owned) {
  std::string out;
  for (int i = 0; i < SKIN_COUNT; ++i)
    if (owned[i]) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out;
}

std::array<bool, SKIN_COUNT> parse_owned(const std::string& text) {
  std::array<bool, SKIN_COUNT> owned{};
  std::stringstream ss(text);
  std::string piece;
  while (std::getline(ss, piece, ','))
    for (int i = 0; i < SKIN_COUNT; ++i)
      if (piece == std::to_string(i)) owned[i] = true;
  return owned;
}

// One tap on a skin not yet owned both buys and equips it; an owned one is equipped free of
// charge. An index out of range or the skin already worn does nothing.
void HUD::_skin_tap(int i) {
  if (i < 0 || i >= SKIN_COUNT || i == skin_equipped) return;
  if (!skins_owned[i]) {
    if (money < skin_prices[i]) {
      show_toast("t_need");
      return;
    }
    money -= skin_prices[i];
    _update_money();
    mark_progress();
    skins_owned[i] = true;
  }
  skin_equipped = i;
  if (player) player->set_skin(i);
  _build_skins();
  // The owned skins and the worn one are not among the keys save_state writes, so they need this
  // write besides the mark_progress for the money.
  _save_skins();
  show_toast("t_ok");
}

void HUD::_build_skins() {
  // The rows are queued for removal instead of being deleted on the spot, because _skin_tap gets
  // here from a tap on a button inside one of them.
  for (eng::Control* r : skin_rows) r->queue_free();
  skin_rows.clear();
  if (!skin_group) return;
  for (int i = 0; i < SKIN_COUNT; ++i) {
    const bool equipped = i == skin_equipped;
    // Two rows share each height: skin 3 lands at y 96 in the right half, where a0 is 0.5. The
    // step of 96 less the row height of 84 leaves a gap of 12.
    const float y = SKIN_ROW_STEP * (i / 2);
    const float a0 = (i % 2) ? 0.5f : 0.0f;
    eng::Panel* row = _panel(skin_group, {1, 1, 1, 0.06f}, 10.0f, equipped ? GOLD : FAINT);
    row->border_width = equipped ? 3.0f : 2.0f;
    _place(row, a0, 0, a0 + 0.5f, 0, 8, y, -8, y + SKIN_ROW_H);
    skin_rows.push_back(row);

    _doll(row, i, 10, 7);
    // Without a texture for the name the row is still built, just with no picture in that place.
    if (auto name = _label_tex(std::string("t_skin_") + SKIN_KEYS[i])) {
      auto* im = row->add(std::make_unique<eng::ImageRect>());
      im->texture = name;
      im->mouse_filter = eng::Control::MouseFilter::Ignore;
      _place(im, 0, 0, 0, 0, 62, 8, 62 + 150, 44);
    }
    if (!skins_owned[i]) {
      eng::Label* p = _label(row, "$" + std::to_string(skin_prices[i]));
      _place(p, 0, 0, 0, 0, 62, 46, 212, 78);
      p->color = {1.0f, 0.9f, 0.45f, 1.0f};
    }
    if (equipped) {
      if (auto mark = _label_tex("t_equipped")) {
        auto* im = row->add(std::make_unique<eng::ImageRect>());
        im->texture = mark;
        im->mouse_filter = eng::Control::MouseFilter::Ignore;
        _place(im, 1, 0, 1, 1, -120, 12, -8, -12);
      }
      // The worn skin shows a mark where the others have a button, so it gets no tap zone.
      continue;
    }
    eng::Panel* b = _panel(row, {0.2f, 0.62f, 0.3f, 0.95f}, 10.0f, {1, 1, 1, 0.2f});
    _place(b, 1, 0, 1, 1, -120, 14, -8, -14);
    _place(_img(b, skins_owned[i] ? "t_ok" : "t_buy"), 0, 0, 1, 1, 6, 4, -6, -4);
    // The index is captured by value because the loop variable is gone by the time the button is
    // tapped.
    _zone(b, "skin" + std::to_string(i), ZoneWhen::dialog, [this, i] { _skin_tap(i); });
  }
}

// Draws a small figure from six flat rectangles, with x and y as its top left corner. The rows
// pass y 7, which centres the 70 high figure in a row of 84.
void HUD::_doll(eng::Control* parent, int idx, float x, float y) {
  const glm::vec4 tone(DOLL_SKIN_TONE, 1.0f), c1(SKIN_COLS[idx].c1, 1.0f), c2(SKIN_COLS[idx].c2, 1.0f);
  struct Part {
    glm::vec4 rect;  // left, top, right, bottom inside the 42 x 70 figure
    glm::vec4 colour;
  };
  const Part parts[] = {
      {{13, 0, 29, 16}, tone},  // head
      {{10, 17, 32, 44}, c1},   // body
      {{2, 18, 9, 42}, c1},     // left arm
      {{33, 18, 40, 42}, c1},   // right arm
      {{11, 45, 20, 70}, c2},   // left leg
      {{22, 45, 31, 70}, c2},   // right leg
  };
  for (const Part& p : parts) {
    eng::Panel* r = _panel(parent, p.colour, 2.0f, glm::vec4(0));
    r->border_width = 0.0f;
    _place(r, 0, 0, 0, 0, x + p.rect.x, y + p.rect.y, x + p.rect.z, y + p.rect.w);
  }
}

void HUD::_scan_bodies() {
  body_list.clear();
  // With an error code a missing or unreadable folder ends the scan instead of throwing, and the
  // list stays empty or partial.
  std::error_code ec;
  const std::filesystem::path dir = eng::asset_path(CAST_DIR);
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !it->is_regular_file(ec)) continue;
    if (name.size() > 4 && name.ends_with(".glb")) body_list.push_back(std::string(CAST_DIR) + "/" + name);
  }
  // Directory order is unspecified, and body_sel is saved as an index into this list. Sorting
  // keeps that index on the same body between runs as long as the set of files is unchanged; the
  // cast_bust_ pictures are matched by the same index.
  std::sort(body_list.begin(), body_list.end());
  eng::log("BODIES found=", body_list.size());
}

std::string HUD::_body_path() const {
  // Covers both -1, for no choice, and a saved index beyond a list that has become shorter.
  if (body_sel >= 0 && body_sel < static_cast<int>(body_list.size())) return body_list[body_sel];
  return DEFAULT_BODY;
}

void HUD::apply_body(int i) {
  if (body_list.empty() || !player) return;
  const int n = static_cast<int>(body_list.size());
  // Wraps in both directions, so callers can step past either end. With 5 bodies, 7 becomes 2; -1
  // gives a remainder of -1, then 4 after adding n.
  body_sel = ((i % n) + n) % n;
  player->set_body(body_list[body_sel]);
  write_save([&](eng::ConfigFile& cfg) { cfg.set_value("player", "body", int64_t(body_sel)); });
  eng::log("BODY now=", body_list[body_sel]);
}

// Needs body_list filled beforehand, and appends to cast_cells without emptying it, so it is meant
// for one call per panel.
void HUD::_build_cast_grid() {
  const int n = static_cast<int>(body_list.size());
  if (n == 0 || !cast_panel) return;
  const int cols = n > 6 ? 4 : 3;
  // Rounds up so that a part-filled row counts: 7 bodies use 4 columns and 2 rows. That grid is
  // 588 wide and 288 high, and its first cell starts at -294, -144 from the centre of the panel.
  const int rows = (n + cols - 1) / cols;
  const float grid_w = cols * CELL + (cols - 1) * CELL_GAP, grid_h = rows * CELL + (rows - 1) * CELL_GAP;
  for (int i = 0; i < n; ++i) {
    const float x = -grid_w / 2 + (i % cols) * (CELL + CELL_GAP);
    const float y = -grid_h / 2 + (i / cols) * (CELL + CELL_GAP);
    eng::Panel* cell = _panel(cast_panel, {1, 1, 1, 0.06f}, 12.0f, FAINT);
    _place(cell, 0.5f, 0.5f, 0.5f, 0.5f, x, y, x + CELL, y + CELL);
    _place(_img(cell, "cast_bust_" + std::to_string(i)), 0, 0, 1, 1, 6, 6, -6, -6);
    _zone(cell, "body_pick_" + std::to_string(i), ZoneWhen::dialog, [this, i] {
      apply_body(i);
      // Runs after apply_body, which sets the body_sel that the highlight reads.
      _highlight_cast();
      show_toast("t_ok");
    });
    cast_cells.push_back(cell);
  }
  _highlight_cast();
}

void HUD::_highlight_cast() {
  for (int i = 0; i < static_cast<int>(cast_cells.size()); ++i) {
    // Cells were added in body_list order, so the indices agree; a body_sel of -1 highlights none.
    const bool sel = i == body_sel;
    cast_cells[i]->border_color = sel ? GOLD : FAINT;
    cast_cells[i]->border_width = sel ? 5.0f : 2.0f;
  }
}

}  // namespace jz
