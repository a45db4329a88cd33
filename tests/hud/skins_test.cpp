// Buying and equipping skins, their rows, and the body picker grid.
#include "hud_fixture.h"

using jz::HUD;

// Skins are numbered 0 to 5, and _skin_tap buys one that is not owned, equips one that is, and
// ignores the one already worn. The owned set is saved as a comma list and read back when a HUD is
// built, so a test reads the save after a tap or writes one before making the HUD. The last tests
// measure the rows and cells as laid out.
TEST(SkinText, OwnedListRoundTrips) {
  EXPECT_EQ(jz::owned_text({true, false, true, false, false, true}), "0,2,5");
  EXPECT_EQ(jz::owned_text({}), "");
  const auto o = jz::parse_owned("2,4");
  EXPECT_EQ(o, (std::array<bool, 6>{false, false, true, false, true, false}));
  // Just the 0 is accepted: 6 and -1 lie outside 0 to 5, and "1 " with its trailing space and "x"
  // are not plain numbers.
  EXPECT_EQ(jz::parse_owned("0,6,-1,1 ,x"), (std::array<bool, 6>{true, false, false, false, false, false}));
}

TEST_F(HudTest, BuyingBlueWithExactly250) {
  HUD hud;
  hud.money = 250;
  hud._skin_tap(1);
  EXPECT_EQ(hud.money, 0);
  EXPECT_TRUE(hud.skins_owned[1]);
  EXPECT_EQ(hud.skin_equipped, 1);
  EXPECT_EQ(hud.last_toast, "t_ok");
  // Reading the file back shows that the tap itself saved. The list is "0,1" because a new player
  // already owns skin 0.
  eng::ConfigFile cfg = saved();
  EXPECT_EQ(cfg.get_string("player", "owned", ""), "0,1");
  EXPECT_EQ(cfg.get_int("player", "skin", -1), 1);
}

TEST_F(HudTest, OneShortOfWhiteChangesNothing) {
  HUD hud;
  hud.money = 1199;
  hud._skin_tap(5);
  EXPECT_EQ(hud.last_toast, "t_need");
  EXPECT_EQ(hud.money, 1199);
  EXPECT_FALSE(hud.skins_owned[5]);
  EXPECT_EQ(hud.skin_equipped, 0);
  EXPECT_FALSE(std::filesystem::exists(eng::save_file_path()));
}

TEST_F(HudTest, TappingTheEquippedSkinDoesNothingAndOwnedSkinsCostNothing) {
  HUD hud;
  hud._skin_tap(0);
  EXPECT_EQ(hud.last_toast, "");
  hud.money = 400;
  // Skin 2 takes all 400, so equipping it again at $0 further down works only because owned skins
  // are free.
  hud._skin_tap(2);
  hud._skin_tap(0);
  EXPECT_EQ(hud.skin_equipped, 0);
  hud._skin_tap(2);
  EXPECT_EQ(hud.money, 0);
  EXPECT_EQ(hud.skin_equipped, 2);
}

TEST_F(HudTest, SavedListWithoutSkinZeroShowsItsPriceAndBuysItForNothing) {
  // This must come before the HUD is made, because the HUD takes its skins from the save at
  // construction.
  write_save_text("[player]\nowned=\"2,4\"\nskin=4\n");
  HUD hud;
  EXPECT_FALSE(hud.skins_owned[0]);
  EXPECT_EQ(hud.skin_equipped, 4);
  // Row 0 has a "$0" price label and a buy button.
  bool price_shown = false;
  hud.skin_rows[0]->walk([&](eng::Node* n) {
    if (auto* l = dynamic_cast<eng::Label*>(n)) price_shown |= l->text == "$0";
  });
  EXPECT_TRUE(price_shown);
  EXPECT_NE(hud._zone_node("skin0"), nullptr);
  EXPECT_EQ(hud._zone_node("skin4"), nullptr);  // the equipped row has no button
  hud._skin_tap(0);
  EXPECT_TRUE(hud.skins_owned[0]);
  EXPECT_EQ(hud.money, 0);
  EXPECT_EQ(hud.skin_equipped, 0);
}

TEST_F(HudTest, SkinRowsAreTwoPerLineWithAGoldBorderOnTheEquippedOne) {
  HUD hud;
  ASSERT_EQ(hud.skin_rows.size(), 6u);
  const eng::Rect r0 = hud.skin_rows[0]->rect(), r1 = hud.skin_rows[1]->rect(), r2 = hud.skin_rows[2]->rect();
  EXPECT_FLOAT_EQ(r0.position.y, r1.position.y);
  EXPECT_LT(r0.position.x, r1.position.x);
  EXPECT_GT(r2.position.y, r0.position.y);
  auto* eq = static_cast<eng::Panel*>(hud.skin_rows[0]);
  auto* other = static_cast<eng::Panel*>(hud.skin_rows[3]);
  EXPECT_GT(eq->border_color.a, 0.9f);
  EXPECT_LT(other->border_color.a, 0.5f);
}

TEST_F(HudTest, CastGridColumnsFollowTheBodyCount) {
  HUD hud;
  struct Case {
    int n, cols, rows;
  } cases[] = {{7, 4, 2}, {6, 3, 2}, {1, 3, 1}, {13, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // The cells of the previous case must go, or the new grid's count would include them.
    for (eng::Panel* cell : hud.cast_cells) cell->queue_free();
    hud.cast_cells.clear();
    hud.body_list.clear();
    for (int i = 0; i < c.n; ++i) hud.body_list.push_back("assets/cast/b" + std::to_string(i) + ".glb");
    hud._build_cast_grid();
    ASSERT_EQ(static_cast<int>(hud.cast_cells.size()), c.n);
    // Distinct x and y positions count the columns and rows in use: 13 bodies in 4 columns fill 4
    // rows, as 4 + 4 + 4 + 1, and a single body uses one column of its 3.
    std::set<float> xs, ys;
    for (eng::Panel* cell : hud.cast_cells) {
      xs.insert(cell->rect().position.x);
      ys.insert(cell->rect().position.y);
      EXPECT_FLOAT_EQ(cell->rect().size.x, 138);
    }
    EXPECT_EQ(static_cast<int>(xs.size()), std::min(c.n, c.cols));
    EXPECT_EQ(static_cast<int>(ys.size()), c.rows);
    // 1 % n picks cell 0 again when there is one body, giving 0. Otherwise neighbours are 150
    // apart, a 138 wide cell and a gap of 12.
    EXPECT_FLOAT_EQ(hud.cast_cells[1 % c.n]->rect().position.x - hud.cast_cells[0]->rect().position.x,
                    c.n > 1 ? 150 : 0);
  }
}
