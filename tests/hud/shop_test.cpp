// Prices, recipes, selling, buying, crafting and the toasts of each outcome.
#include "hud_fixture.h"

using jz::HUD;

// The tests drive a HUD directly: they set money or wood, call an action such as _buy or
// craft_weapon, then read last_toast as the outcome and the balances as proof. Calls within a test
// build on the state left by earlier ones, so their order matters. A refused action must leave
// money and wood as they were.
TEST_F(HudTest, EveryWeaponPriceBuysAtExactlyThePriceAndNotOneLess) {
  const std::pair<const char*, int> prices[] = {
      {"spear", 30},   {"sword", 25},   {"pickaxe", 35}, {"sword_w", 25}, {"sword_s", 60},
      {"spear_w", 30}, {"spear_s", 70}, {"axe_w", 35},   {"axe_s", 80},   {"knife", 40},
      {"mace", 90},    {"bow", 120},    {"hammer", 50},
  };
  for (const auto& [key, cost] : prices) {
    SCOPED_TRACE(key);
    HUD hud;
    // Both sides of the limit run on one HUD: with $29 the spear is refused and the $29 stays,
    // with $30 it is sold and $0 is left.
    hud.money = cost - 1;
    hud._buy(key);
    EXPECT_EQ(hud.last_toast, "t_money");
    EXPECT_EQ(hud.money, cost - 1);
    EXPECT_FALSE(hud.owned[key]);
    hud.money = cost;
    hud._buy(key);
    EXPECT_EQ(hud.last_toast, "t_ok");
    EXPECT_EQ(hud.money, 0);
    EXPECT_EQ(hud.lbl_money->text, "$0");
    EXPECT_TRUE(hud.owned[key]);
  }
}

TEST_F(HudTest, BuyingAnOwnedWeaponChargesNothing) {
  HUD hud;
  hud.money = 200;
  hud._buy("axe_w");
  // The two axes are owned separately, so both are charged and 85 remains; the repeat below must
  // keep that 85.
  hud._buy("axe_s");
  EXPECT_EQ(hud.money, 200 - 35 - 80);
  hud._buy("axe_w");
  EXPECT_EQ(hud.last_toast, "t_owned");
  EXPECT_EQ(hud.money, 200 - 35 - 80);
}

TEST_F(HudTest, SellingWoodOneAtATime) {
  HUD hud;
  hud.wood = 3;
  for (int i = 0; i < 3; ++i) {
    hud._sell_wood();
    EXPECT_EQ(hud.last_toast, "t_sell");
  }
  EXPECT_EQ(hud.wood, 0);
  EXPECT_EQ(hud.money, 15);
  EXPECT_EQ(hud.lbl_money->text, "$15");
  // With no wood left the fourth sale is refused, so the money stays at 3 * 5 = 15.
  hud._sell_wood();
  EXPECT_EQ(hud.last_toast, "t_need");
  EXPECT_EQ(hud.money, 15);
}

TEST_F(HudTest, CraftingUsesTheRecipeAndNamesTheMadeWeapon) {
  struct Case {
    const char* key;
    int wood;
    const char* toast;
  } cases[] = {{"sword", 5, "made_sword"}, {"spear", 6, "made_spear"}, {"pickaxe", 7, "made_pick"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::filesystem::remove(eng::save_file_path());  // each case starts with nothing saved
    HUD hud;
    hud.add_wood(c.wood - 1);
    hud.craft_weapon(c.key);
    EXPECT_EQ(hud.last_toast, "t_need");
    EXPECT_EQ(hud.wood, c.wood - 1);
    hud.add_wood(1);
    hud.craft_weapon(c.key);
    EXPECT_EQ(hud.last_toast, c.toast);
    EXPECT_EQ(hud.wood, 0);
    EXPECT_TRUE(hud.owned[c.key]);
    // 20 wood covers each recipe in the table, so this refusal comes from ownership and not from a
    // shortage.
    hud.add_wood(20);
    hud.craft_weapon(c.key);
    EXPECT_EQ(hud.last_toast, "t_owned");
    EXPECT_EQ(hud.wood, 20);
  }
}

TEST_F(HudTest, EquipNeedsOwnershipExceptBareHands) {
  HUD hud;
  hud.equip("bow");
  EXPECT_EQ(hud.last_toast, "t_no");
  // Without this the bow's t_no would still be there, and the check that bare hands raise no toast
  // would fail.
  hud.last_toast.clear();
  hud.equip("");
  EXPECT_EQ(hud.last_toast, "");
}

TEST_F(HudTest, AnimalsAndTheCarTakeTheMoneyEvenWithNoWorld) {
  HUD hud;
  hud.money = 149;
  hud._buy_animal("goat");
  EXPECT_EQ(hud.last_toast, "t_money");
  // The goat costs 150, so 650 leaves 500, exactly the price of the car.
  hud.money = 650;
  hud._buy_animal("goat");
  EXPECT_EQ(hud.money, 500);
  hud._buy_car();
  EXPECT_EQ(hud.money, 0);
  EXPECT_EQ(hud.last_toast, "t_ok");
  hud._buy_car();
  EXPECT_EQ(hud.last_toast, "t_money");
}

TEST_F(HudTest, SlotsShowCountsOnlyWhileAboveZero) {
  HUD hud;
  EXPECT_FALSE(hud.slot_icons[0]->visible);
  hud.add_wood(2);
  hud.add_stone(1);
  EXPECT_TRUE(hud.slot_icons[0]->visible);
  EXPECT_EQ(hud.slot_counts[0]->text, "2");
  EXPECT_TRUE(hud.slot_counts[1]->visible);
  hud.set_wood(0);
  EXPECT_FALSE(hud.slot_icons[0]->visible);
  EXPECT_FALSE(hud.slot_counts[0]->visible);
  EXPECT_EQ(hud.lbl_wood->text, "0");
  // From slot 2 on, an empty slot keeps its icon, faded to 0.3, where the empty wood slot hides
  // it.
  for (int i = 2; i < jz::SLOT_COUNT; ++i) {
    EXPECT_TRUE(hud.slot_icons[i]->visible);
    EXPECT_FLOAT_EQ(hud.slot_icons[i]->modulate.a, 0.3f);
    EXPECT_FALSE(hud.slot_counts[i]->visible);
  }
}

TEST_F(HudTest, ChatPhrasesCloseTheDialogAndToastThemselves) {
  HUD hud;
  const std::pair<const char*, const char*> says[] = {
      {"say1", "chat1"}, {"say2", "chat2"}, {"say3", "chat3"}, {"say9", "chat1"}};
  for (const auto& [id, key] : says) {
    // Reopened for each phrase, since the previous one closed the dialog and the check below would
    // hold without _say doing anything.
    hud.panels["chat"]->visible = true;
    hud._say(id);
    EXPECT_EQ(hud.last_toast, key);
    EXPECT_FALSE(hud.panels["chat"]->visible);
  }
  hud.hit_feedback(true);
  EXPECT_EQ(hud.last_toast, "chat1");
  hud.hit_feedback(false);
  EXPECT_EQ(hud.last_toast, "t_fell");
}
