// Fixed widgets, zones in build order, dialogs hiding the play controls, per-frame readouts.
#include "engine/ui/screen.h"
#include "hud_fixture.h"

using jz::HUD;

// The whole metres are cut, not rounded: 999.6 reads 999, since rounding would show 1000 with the
// metre unit still beside it. From 1000 on, the value is divided by 1000 and shown with one
// decimal, so 1234 gives 1.2.
TEST(HudReadouts, DistanceTextKeepsTheWholeMetreAndSwitchesToKilometres) {
  struct Case {
    double d;
    const char* text;
    bool km;
  } cases[] = {{0, "0", false},
               {999.6, "999", false},
               {1000, "1.0", true},
               {1234, "1.2", true},
               {15049, "15.0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    const jz::DistanceText t = jz::distance_text(c.d);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.km, c.km);
  }
}

// The result is the fill's right offset, measured back from the background's right edge. With a
// background of 276 the travel is 272, so health 0 gives -274, 50 gives -138 and 100 gives -2.
// Health outside 0 to 100 is clamped first.
TEST(HudReadouts, HealthBarIsEmptyAtZeroAndFullAboveAHundred) {
  const float bg = 276;  // background width; the fill sits 2 px inside it
  EXPECT_FLOAT_EQ(jz::health_fill_right(0, bg), -2 - (bg - 4));
  EXPECT_FLOAT_EQ(jz::health_fill_right(-20, bg), -2 - (bg - 4));
  EXPECT_FLOAT_EQ(jz::health_fill_right(100, bg), -2);
  EXPECT_FLOAT_EQ(jz::health_fill_right(250, bg), -2);
  EXPECT_FLOAT_EQ(jz::health_fill_right(50, bg), -2 - 0.5f * (bg - 4));
  // A width of 2 would make the travel 2 - 4 = -2. It is held at 1 instead, so half health gives
  // -2.5 and the bar never runs backwards.
  EXPECT_FLOAT_EQ(jz::health_fill_right(50, 2), -2 - 0.5f);  // never less than one pixel of travel
}

TEST_F(HudTest, ZonesAreRegisteredInBuildOrder) {
  HUD hud;
  std::vector<std::string> ids;
  for (const auto& z : hud.zones) ids.push_back(z.id);
  // std::find stops at the first match, and an id that is not there gives ids.size(). The
  // ASSERT_LT below checks for that before the position is compared with the next one.
  auto pos = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  // The list is a sample in order, not the full set: other zones may stand between two neighbours
  // without failing the test.
  const char* order[] = {"menu",           "tasks",     "chat",         "plus",        "settings",
                         "exit",           "attack",    "jump",         "sit",         "run",
                         "sleep",          "shop",      "slot0",        "slot11",      "joy",
                         "emote0",         "emote2",    "close_shop",   "tab_weapons", "tab_dances",
                         "buy_knife",      "sell_wood", "animal_camel", "buy_car",     "skin1",
                         "close_settings", "cast_open", "close_cast",   "close_tasks", "say3"};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    SCOPED_TRACE(order[i]);
    ASSERT_LT(pos(order[i]), static_cast<long>(ids.size()));
    EXPECT_LT(pos(order[i]), pos(order[i + 1]));
  }
  EXPECT_EQ(hud.layer, 10);
}

TEST_F(HudTest, FixedWidgetsSitWhereTheLayoutPutsThem) {
  HUD hud;
  // The node is dereferenced at once, so the id must belong to a zone that has one.
  auto centre = [&](const char* id) { return hud._zone_node(id)->rect().centre(); };
  EXPECT_EQ(hud._zone_at({90, 36}), "tasks");
  EXPECT_LT(centre("menu").x, centre("tasks").x);
  EXPECT_LT(centre("tasks").x, centre("chat").x);
  // Right side: plus right of the money pill, settings and exit below it.
  EXPECT_GT(centre("plus").x, eng::SCREEN_W - 100);
  EXPECT_LT(centre("plus").y, centre("settings").y);
  EXPECT_LT(centre("settings").y, centre("exit").y);
  // Action cluster around the attack button.
  const glm::vec2 a = centre("attack");
  // The sizes explain the spacing of 128: half of 136 plus half of 100 is 118, which leaves a gap
  // of 10 between attack and run.
  EXPECT_FLOAT_EQ(hud._zone_node("attack")->rect().size.x, 136);
  EXPECT_FLOAT_EQ(hud._zone_node("run")->rect().size.x, 100);
  EXPECT_NEAR(glm::distance(centre("jump"), a + glm::vec2(0, -128)), 0, 1e-3);
  EXPECT_NEAR(glm::distance(centre("sit"), a + glm::vec2(0, 128)), 0, 1e-3);
  EXPECT_NEAR(glm::distance(centre("run"), a + glm::vec2(-128, 0)), 0, 1e-3);
  EXPECT_NEAR(glm::distance(centre("sleep"), a + glm::vec2(128, 0)), 0, 1e-3);
  // Sleep lies furthest right in the cluster, so it is the button that would leave the screen
  // first if attack were moved.
  EXPECT_LT(hud._zone_node("sleep")->rect().end().x, eng::SCREEN_W);
  // Slots centred at the bottom, joystick lower left and 200 across.
  EXPECT_NEAR((centre("slot0").x + centre("slot11").x) / 2, eng::SCREEN_W / 2, 1e-3);
  EXPECT_GT(centre("slot5").y, eng::SCREEN_H - 100);
  EXPECT_FLOAT_EQ(hud.joy->rect().size.x, 200);
  EXPECT_LT(centre("joy").x, eng::SCREEN_W / 2);
  EXPECT_GT(centre("joy").y, eng::SCREEN_H / 2);
  EXPECT_LT(centre("shop").x, 200);
  // Toast strip: full width, 52 high, top at 11.5 % of the screen.
  EXPECT_NEAR(hud.toast_img->rect().position.y, 0.115f * eng::SCREEN_H, 1e-3);
  EXPECT_FLOAT_EQ(hud.toast_img->rect().size.y, 52);
  EXPECT_FLOAT_EQ(hud.toast_img->rect().size.x, eng::SCREEN_W);
  // Unit slot as wide as the wider unit image.
  EXPECT_FLOAT_EQ(hud.dist_unit->rect().size.x, 48);
  EXPECT_FLOAT_EQ(hud.dist_unit->rect().size.y, 26);
}

TEST_F(HudTest, UnitSlotFallsBackTo34PixelsWithoutTheUnitImages) {
  // Set before the HUD is built, because the slot's width is already fixed after construction.
  // Every other key gets a picture 60 wide, so a result of 34 shows that a single missing unit
  // image is enough for the fallback.
  HUD::image_loader = [](const std::string& key) -> std::shared_ptr<eng::Texture> {
    if (key == "unit_km") return nullptr;
    return eng::Texture::from_image(eng::Image::create(60, 26, eng::Image::Format::RGBA8));
  };
  HUD hud;
  EXPECT_FLOAT_EQ(hud.dist_unit->rect().size.x, 34);
}

TEST_F(HudTest, DialogsStartHiddenAndTheSmallOnesAreCentred) {
  HUD hud;
  for (const char* id : {"shop", "settings", "cast", "tasks", "chat"}) {
    // Asserted before the lookup below, because operator[] would insert a null panel for an
    // unknown id and the test would then dereference it.
    ASSERT_TRUE(hud.panels.count(id)) << id;
    EXPECT_FALSE(hud.panels[id]->visible) << id;
  }
  const eng::Rect t = hud.panels["tasks"]->rect();
  EXPECT_FLOAT_EQ(t.size.x, 520);
  EXPECT_FLOAT_EQ(t.size.y, 380);
  EXPECT_NEAR(t.centre().x, eng::SCREEN_W / 2, 1e-3);
  EXPECT_FLOAT_EQ(hud.panels["chat"]->rect().size.y, 340);
  EXPECT_FLOAT_EQ(hud.panels["shop"]->rect().size.y, eng::SCREEN_H);
}

TEST_F(HudTest, ToastsReplaceEachOtherAtFullOpacityAndFade) {
  HUD hud;
  hud.show_toast("t_ok");
  EXPECT_FLOAT_EQ(hud.toast_t, 2.4f);
  // Puts the first toast in the middle of its fade. Without this the time and opacity checks below
  // would pass on values left over from the first call.
  hud.toast_t = 0.5f;
  hud.toast_img->modulate.a = 0.5f;
  // Holding this pointer keeps the first texture alive, so the second cannot be created at the
  // same address and look equal.
  auto first = hud.toast_img->texture;
  hud.show_toast("t_sell");
  EXPECT_EQ(hud.last_toast, "t_sell");
  EXPECT_FLOAT_EQ(hud.toast_t, 2.4f);
  EXPECT_FLOAT_EQ(hud.toast_img->modulate.a, 1.0f);
  EXPECT_NE(hud.toast_img->texture, first);
}

TEST_F(HudTest, AMissingToastImageLeavesTheCurrentToast) {
  HUD hud;
  hud.show_toast("t_ok");
  auto shown = hud.toast_img->texture;
  // A value other than 2.4 shows whether the failed call restarted the timer.
  hud.toast_t = 1.0f;
  HUD::image_loader = [](const std::string&) { return std::shared_ptr<eng::Texture>(); };
  hud.show_toast("t_gone");
  EXPECT_EQ(hud.toast_img->texture, shown);
  EXPECT_FLOAT_EQ(hud.toast_t, 1.0f);
}

TEST_F(HudTest, FlashStartsAt042AndRestarts) {
  HUD hud;
  EXPECT_FLOAT_EQ(hud.flash->modulate.a, 0.0f);
  hud.flash_damage();
  EXPECT_FLOAT_EQ(hud.flash->modulate.a, 0.42f);
  // Half of 0.42 is left after 0.25 s, which fits an even fade over 0.5 s. The later step of 0.6 s
  // goes past the end and must stop at exactly 0.
  hud.tweens.step(0.25);
  EXPECT_NEAR(hud.flash->modulate.a, 0.21f, 1e-5);
  // Called while the first fade is still running: the new flash must start from full strength, not
  // from the 0.21 that is left.
  hud.flash_damage();
  EXPECT_FLOAT_EQ(hud.flash->modulate.a, 0.42f);
  hud.tweens.step(0.6);
  EXPECT_FLOAT_EQ(hud.flash->modulate.a, 0.0f);
}

TEST_F(HudTest, NoTwoButtonsOfAnOpenDialogOverlap) {
  HUD hud;
  // The larger of the two starts and the smaller of the two ends bound the shared area. The
  // comparison is strict, so buttons that only touch are allowed: spans 0 to 10 and 10 to 20 give
  // 10 and 10, no overlap.
  auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
    const glm::vec2 lo = glm::max(a.position, b.position), hi = glm::min(a.end(), b.end());
    return hi.x > lo.x && hi.y > lo.y;
  };
  std::vector<std::pair<std::string, std::string>> views;  // a panel and, for the shop, its page
  for (const auto& [id, p] : hud.panels)
    if (id != "shop") views.push_back({id, ""});
  // The shop is visited once per page, since buttons on different pages are not shown together and
  // may use the same place.
  for (const auto& [page, g] : hud.shop_pages) views.push_back({"shop", page});
  for (const auto& [id, page] : views) {
    SCOPED_TRACE(id + " " + page);
    // The previous view must be closed first, or its buttons would be gathered along with the new
    // ones.
    hud._close_all();
    hud._show_panel(id);
    if (!page.empty()) hud._show_tab(page);
    std::vector<const jz::Zone*> shown;
    for (const jz::Zone& z : hud.zones)
      if (z.node && z.node->is_visible_in_tree() && z.acts(true)) shown.push_back(&z);
    // Guards against an empty pass: with fewer than two buttons the pair loop below would compare
    // nothing and succeed.
    EXPECT_GE(shown.size(), 2u);
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(overlap(shown[i]->node->rect(), shown[j]->node->rect()))
            << shown[i]->id << " over " << shown[j]->id;
  }
}
