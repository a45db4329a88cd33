// Zone lookup, the twin-press filter, the press dispatch with a dialog open and closed,
// the joystick and the run band.
#include "engine/ui/screen.h"
#include "hud_fixture.h"

using jz::HUD;

namespace {
int64_t g_now = 10000;
int64_t fake_clock() { return g_now; }

struct InputHud : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    hud = std::make_unique<HUD>();
    hud->clock_ms = fake_clock;
  }
  // A press far enough in time from the last one never meets the twin filter.
  void tap(const std::string& id) {
    g_now += 1000;
    eng::Control* c = hud->_zone_node(id);
    ASSERT_NE(c, nullptr) << id;
    hud->_press(c->rect().centre(), 0);
    hud->_release(0);
  }
  std::unique_ptr<HUD> hud;
};
}  // namespace

TEST_F(InputHud, NewestVisibleZoneWinsAndHiddenParentsAreSkipped) {
  const glm::vec2 p = hud->_zone_node("attack")->rect().centre();
  EXPECT_EQ(hud->_zone_at(p), "attack");
  hud->panels["shop"]->visible = true;  // the full-screen shop lies over the attack button
  hud->sync_widgets_under_dialogs();    // which is hidden under it
  EXPECT_EQ(hud->_zone_at(p), "");
  hud->_show_tab("cars");  // a hidden tab page hides its rows' zones
  const glm::vec2 knife = hud->_zone_node("buy_knife")->rect().centre();
  EXPECT_NE(hud->_zone_at(knife), "buy_knife");
  hud->_show_tab("weapons");
  EXPECT_EQ(hud->_zone_at(knife), "buy_knife");
  hud->_close_all();
  hud->sync_widgets_under_dialogs();
  EXPECT_EQ(hud->_zone_at(p), "attack");
  hud->_zone_node("attack")->visible = false;
  EXPECT_EQ(hud->_zone_at(p), "");
  EXPECT_EQ(hud->_zone_at({-5, -5}), "");
}

TEST_F(InputHud, ARemovedControlFallsThroughToTheZoneBelow) {
  hud->money = 1000;
  hud->panels["shop"]->visible = true;
  hud->_show_tab("chars");
  const glm::vec2 p = hud->_zone_node("skin1")->rect().centre();
  EXPECT_EQ(hud->_zone_at(p), "skin1");
  hud->_skin_tap(1);  // rebuilds the rows: the old button is gone, its zone stays in the list
  int stale = 0;
  for (auto& z : hud->zones) stale += z.id == "skin1" && !z.node;
  EXPECT_EQ(stale, 1);
  EXPECT_NE(hud->_zone_at(p), "skin1");  // the equipped row has no button
}

struct TwinCase {
  int dt_ms;
  glm::vec2 offset;
  int fires;
};

TEST_F(InputHud, TwinFilterSwallowsOnlyCloseAndQuickRepeats) {
  eng::set_window_size(960, 1704);  // one window pixel per screen pixel
  const TwinCase cases[] = {
      {0, {0, 0}, 1},  {44, {7.9f, 0}, 1}, {45, {0, 0}, 2},
      {10, {8, 0}, 2}, {10, {10, 0}, 2},   {10, {0, -7}, 1},
  };
  const glm::vec2 p = hud->_zone_node("run")->rect().centre();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dt_ms) + "ms " + std::to_string(c.offset.x) + "," +
                 std::to_string(c.offset.y));
    hud->run_band = 0;
    g_now += 1000;
    hud->_press(p, 0);  // the touch
    g_now += c.dt_ms;
    hud->_press(p + c.offset, jz::MOUSE_POINTER);  // its emulated mouse twin
    EXPECT_EQ(hud->run_band, c.fires % 3);
  }
  eng::set_window_size(540, 960);
}

struct WindowTwinCase {
  glm::ivec2 window;
  float screen_px;  // distance between the two presses on the 960-pixel screen
  int fires;
};

TEST_F(InputHud, TwinRadiusIsMeasuredInWindowPixels) {
  // 10 screen pixels are 5.6 window pixels on a 540-pixel window and 11.25 on a 1080-pixel one.
  const WindowTwinCase cases[] = {
      {{540, 960}, 10, 1},   {{540, 960}, 14, 1},  {{540, 960}, 14.5f, 2},
      {{1080, 1920}, 10, 2}, {{1080, 1920}, 7, 1}, {{1080, 1920}, 7.2f, 2},
  };
  const glm::vec2 p = hud->_zone_node("run")->rect().centre();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.x) + " wide, " + std::to_string(c.screen_px) + " px");
    eng::set_window_size(c.window.x, c.window.y);
    hud->run_band = 0;
    g_now += 1000;
    hud->_press(p, 0);
    g_now += 10;
    hud->_press(p + glm::vec2(c.screen_px, 0), jz::MOUSE_POINTER);
    EXPECT_EQ(hud->run_band, c.fires);
  }
  eng::set_window_size(540, 960);
}

TEST_F(InputHud, PlayDispatchWithNoDialogOpen) {
  tap("shop");
  EXPECT_TRUE(hud->panels["shop"]->visible);
  tap("close_shop");
  EXPECT_FALSE(hud->panels["shop"]->visible);
  for (const char* id : {"settings", "tasks", "chat"}) {
    tap(id);
    EXPECT_TRUE(hud->panels[id]->visible) << id;
    hud->_close_all();
  }
  tap("menu");
  EXPECT_TRUE(hud->panels["settings"]->visible);
  hud->_close_all();
  tap("plus");
  EXPECT_EQ(hud->last_toast, "t_money");
  tap("run");
  EXPECT_EQ(hud->run_band, 1);
  // A slot or empty screen starts a look drag; an action button does not.
  g_now += 1000;
  hud->_press(hud->_zone_node("slot3")->rect().centre(), 1);
  EXPECT_EQ(hud->look_id, 1);
  g_now += 1000;
  hud->_press({480, 900}, 2);
  EXPECT_EQ(hud->look_id, 2);  // a new look press takes over
  hud->_release(1);
  EXPECT_EQ(hud->look_id, 2);
  hud->_release(2);
  EXPECT_EQ(hud->look_id, jz::NO);
}

TEST_F(InputHud, WithADialogOpenOnlyDialogIdsAct) {
  tap("shop");
  hud->sync_widgets_under_dialogs();
  // Top bar and empty screen do nothing, and no look drag starts.
  tap("tasks");
  EXPECT_FALSE(hud->panels["tasks"]->visible);
  g_now += 1000;
  hud->_press({480, 1500}, 3);
  EXPECT_EQ(hud->look_id, jz::NO);
  g_now += 1000;
  hud->_press(hud->_zone_node("slot3")->rect().centre(), 3);
  EXPECT_EQ(hud->look_id, jz::NO);
  EXPECT_TRUE(hud->panels["shop"]->visible);
  tap("tab_animals");
  EXPECT_TRUE(hud->shop_pages["animals"]->visible);
  EXPECT_FALSE(hud->shop_pages["weapons"]->visible);
  hud->money = 150;
  tap("animal_cow");
  EXPECT_EQ(hud->money, 0);
  EXPECT_EQ(hud->last_toast, "t_ok");
  tap("tab_dances");
  tap("emote1");
  EXPECT_FALSE(hud->dialog_open());
  // After closing, the same empty-screen press starts a look drag.
  g_now += 1000;
  hud->_press({480, 1500}, 3);
  EXPECT_EQ(hud->look_id, 3);
}

TEST_F(InputHud, OpeningADialogHidesOnlyThePlayControls) {
  hud->panels["chat"]->visible = true;
  hud->sync_widgets_under_dialogs();
  ASSERT_EQ(hud->hud_widgets.size(), 10u);  // five actions, the joystick, three emotes, the map
  for (eng::Control* w : hud->hud_widgets) EXPECT_FALSE(w->visible);
  for (const char* id : {"attack", "jump", "sit", "run", "sleep", "joy", "map"})
    EXPECT_FALSE(hud->_zone_node(id)->visible) << id;
  for (const char* id : {"menu", "tasks", "plus", "settings", "exit", "shop", "slot0"})
    EXPECT_TRUE(hud->_zone_node(id)->is_visible_in_tree()) << id;
  hud->_close_all();
  hud->sync_widgets_under_dialogs();
  EXPECT_TRUE(hud->_zone_node("attack")->visible);
}

TEST_F(InputHud, BodyPickerReturnsToSettings) {
  tap("settings");
  tap("cast_open");
  EXPECT_TRUE(hud->panels["cast"]->visible);
  EXPECT_FALSE(hud->panels["settings"]->visible);
  for (const char* id : {"close_cast"}) {
    // Both the back and the close button carry this id; each returns to settings.
    for (auto& z : hud->zones) {
      if (z.id != id) continue;
      hud->_close_all();
      hud->panels["cast"]->visible = true;
      g_now += 1000;
      hud->_press(z.node->rect().centre(), 0);
      EXPECT_TRUE(hud->panels["settings"]->visible);
      EXPECT_FALSE(hud->panels["cast"]->visible);
    }
  }
}

TEST_F(InputHud, RunBandCyclesThroughThreeBands) {
  const glm::vec4 tints[] = {
      {0.86f, 0.93f, 1.0f, 0.95f}, {1.0f, 0.88f, 0.62f, 1.0f}, {1.0f, 0.74f, 0.36f, 1.0f}};
  const bool run[] = {false, true, true}, sprint[] = {false, false, true};
  for (int i = 1; i <= 3; ++i) {
    hud->_cycle_band();
    EXPECT_EQ(hud->run_band, i % 3);
    EXPECT_EQ(hud->run_on, run[i % 3]);
    EXPECT_EQ(hud->sprint_on, sprint[i % 3]);
    EXPECT_EQ(hud->run_label->modulate, tints[i % 3]);
  }
}

TEST(Joystick, ScalesByTheHalfPadAndStopsTheKnobAt504Pixels) {
  const glm::vec2 c{150, 1304}, pad{200, 200};
  const jz::JoyStep half_way = jz::joystick_step(c + glm::vec2(36, 0), c, pad);
  EXPECT_FLOAT_EQ(half_way.d.x, 0.5f);
  EXPECT_FLOAT_EQ(half_way.knob_offsets.x, -34 + 0.5f * 72 * 0.7f);
  const jz::JoyStep far = jz::joystick_step(c + glm::vec2(0, -900), c, pad);
  EXPECT_FLOAT_EQ(far.d.y, -1.0f);
  EXPECT_NEAR(far.knob_offsets.y + 34, -50.4f, 1e-4);
  const jz::JoyStep diag = jz::joystick_step(c + glm::vec2(500, 500), c, pad);
  EXPECT_NEAR(glm::length(diag.d), 1.0f, 1e-6);
  const glm::vec2 knob_centre{(diag.knob_offsets.x + diag.knob_offsets.z) / 2,
                              (diag.knob_offsets.y + diag.knob_offsets.w) / 2};
  EXPECT_NEAR(glm::length(knob_centre), 50.4f, 1e-3);
}

TEST_F(InputHud, JoystickCaptureMovesTheKnobAndReleaseCentresIt) {
  eng::Control* knob = static_cast<eng::Control*>(hud->joy->find_child("Knob"));
  const glm::vec2 c = hud->joy->rect().centre();
  g_now += 1000;
  hud->_press(c + glm::vec2(300, 0), 4);  // outside the pad: not a joystick press
  EXPECT_EQ(hud->joy_id, jz::NO);
  hud->_release(4);
  g_now += 1000;
  hud->_press(c + glm::vec2(10, 0), 4);
  EXPECT_EQ(hud->joy_id, 4);
  hud->_drag(c + glm::vec2(400, 0), 4);
  EXPECT_NEAR(knob->offset_left, -34 + 50.4f, 1e-4);
  hud->_release(4);
  EXPECT_EQ(hud->joy_id, jz::NO);
  EXPECT_FLOAT_EQ(knob->offset_left, -34);
  EXPECT_FLOAT_EQ(knob->offset_bottom, 34);
}
