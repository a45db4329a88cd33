// The saved-state file: each writer's own keys, other writers' keys kept, damaged files.
#include "engine/input/input_event.h"
#include "engine/scene/scene_tree.h"
#include "hud_fixture.h"
#include "player/player.h"

using jz::HUD;

TEST_F(HudTest, AFreshFileHoldsOnlyTheWritersOwnSection) {
  {
    HUD hud;
    // These are the values of a HUD that found no save: no goods, skin 0 owned and equipped, and
    // -1 for no chosen body.
    EXPECT_EQ(hud.wood + hud.stone + hud.money, 0);
    EXPECT_EQ(hud.skin_equipped, 0);
    EXPECT_TRUE(hud.skins_owned[0]);
    EXPECT_EQ(hud.body_sel, -1);
    hud.set_wood(7);
  }
  eng::ConfigFile cfg = saved();
  EXPECT_EQ(cfg.sections(), std::vector<std::string>{"player"});
  // A change of wood writes the whole group of goods and weapons in this order. Skin, body and
  // settings keys are absent because nothing has changed them yet.
  EXPECT_EQ(cfg.keys("player"), (std::vector<std::string>{"wood", "stone", "money", "weapons", "weapon"}));
}

TEST_F(HudTest, PersistRoundTripAndLastWriteWinsForAllThree) {
  {
    HUD hud;
    hud.set_wood(7);
    hud.set_stone(3);
    // A plain assignment does not write, so save_state() below is what brings the 42 to disk.
    hud.money = 42;
    hud.save_state();
  }
  HUD again;
  EXPECT_EQ(again.wood, 7);
  EXPECT_EQ(again.stone, 3);
  EXPECT_EQ(again.money, 42);
  EXPECT_EQ(again.lbl_money->text, "$42");
  EXPECT_TRUE(again.slot_icons[1]->visible);
}

TEST_F(HudTest, OtherWritersKeysSurvive) {
  // The map and the coins are not the HUD's own keys. It has to carry them through its rewrites
  // unchanged.
  write_save_text("[world]\nmap=\"desert\"\n[player]\ncoins=99\nskin=0\n");
  {
    HUD hud;
    hud.add_money(10);
    // Exactly the price of skin 1, so the tap leaves 0. The default of -1 in the check below tells
    // a saved 0 from a missing key.
    hud.money = 250;
    hud._skin_tap(1);
  }
  eng::ConfigFile cfg = saved();
  EXPECT_EQ(cfg.get_string("world", "map", ""), "desert");
  EXPECT_EQ(cfg.get_int("player", "coins", 0), 99);
  EXPECT_EQ(cfg.get_int("player", "money", -1), 0);  // the skin's price is spent for good
  EXPECT_EQ(cfg.get_string("player", "owned", ""), "0,1");
  EXPECT_EQ(cfg.get_int("player", "skin", -1), 1);
}

TEST_F(HudTest, EmptyOwnedListOwnsNothingYetEquipsSkinZero) {
  write_save_text("[player]\nowned=\"\"\nskin=0\n");
  HUD hud;
  for (bool o : hud.skins_owned) EXPECT_FALSE(o);
  EXPECT_EQ(hud.skin_equipped, 0);
}

TEST_F(HudTest, OutOfRangeOrUnownedSavedSkinLeavesSkinZero) {
  // In turn: an index past the end, a skin that is not owned, and a negative index. In the last
  // file the entry " 3" has a leading blank and does not count as 3, so skin 3 is not owned there
  // either.
  const char* files[] = {"[player]\nowned=\"0,3\"\nskin=7\n", "[player]\nowned=\"0,2\"\nskin=3\n",
                         "[player]\nowned=\"0,3\"\nskin=-1\n", "[player]\nowned=\"0, 3,x,12\"\nskin=3\n"};
  for (const char* f : files) {
    SCOPED_TRACE(f);
    write_save_text(f);
    HUD hud;
    EXPECT_EQ(hud.skin_equipped, 0);
  }
  // The counterpart with a well-formed list: skin 3 is accepted, so the zeros above come from the
  // rejected values and not from a HUD that ignores the key.
  write_save_text("[player]\nowned=\"0,3\"\nskin=3\n");
  HUD ok;
  EXPECT_EQ(ok.skin_equipped, 3);
}

TEST_F(HudTest, ADamagedFileIsSalvagedAndKeptAsideBeforeARewrite) {
  // The bad line stands between two good ones, so the reader has to go on after it: wood comes
  // from before it and coins from after it.
  write_save_text("[player]\nwood=5\nthis line is garbage\ncoins=9\n");
  HUD hud;
  EXPECT_EQ(hud.wood, 5);
  // This change causes the rewrite. The repaired file replaces the damaged one, whose copy must
  // then be found under the .bad name.
  hud.set_stone(2);
  eng::ConfigFile cfg = saved();
  EXPECT_EQ(cfg.get_int("player", "stone", 0), 2);
  EXPECT_EQ(cfg.get_int("player", "wood", 0), 5);
  EXPECT_EQ(cfg.get_int("player", "coins", 0), 9);
  EXPECT_TRUE(std::filesystem::exists(eng::save_file_path() + ".bad"));
}

TEST_F(HudTest, SavedNumbersOutsideTheirRangeTakeTheirDefaults) {
  // 2147483648 is one more than a 32-bit int holds, and 4294967297 would turn into 1, a believable
  // body, if it were cut to 32 bits. The range must therefore be tested before narrowing. Money
  // shows that a bad neighbour does not spoil a good value.
  write_save_text("[player]\nwood=2147483648\nstone=-3\nmoney=77\nbody=4294967297\n");
  HUD hud;
  EXPECT_EQ(hud.wood, 0);
  EXPECT_EQ(hud.stone, 0);
  EXPECT_EQ(hud.money, 77);
  EXPECT_EQ(hud.body_sel, -1);
}

TEST_F(HudTest, SavedBodyOutOfRangeGivesTheDefaultBody) {
  write_save_text("[player]\nbody=12\n");
  HUD hud;
  // The number is loaded as it stands. Its range is checked against the list only when the path is
  // asked for.
  EXPECT_EQ(hud.body_sel, 12);
  // The list's size is the first index past its end, the case an off-by-one check would let
  // through.
  for (int sel : {12, -1, -5, static_cast<int>(hud.body_list.size())}) {
    hud.body_sel = sel;
    EXPECT_EQ(hud._body_path(), jz::DEFAULT_BODY) << sel;
  }
}

TEST_F(HudTest, ClosingTheWindowSavesWhatWasCollected) {
  {
    eng::SceneTree tree;
    tree.change_scene(std::make_unique<HUD>());
    auto* hud = static_cast<HUD*>(tree.current_scene());
    hud->wood = 9;  // collected drops count without a write
    hud->stone = 4;
    // A second HUD reads the file while the first still holds its 9 wood, and the 0 it finds
    // proves that nothing was written before the Close event.
    HUD before_close;
    EXPECT_EQ(before_close.wood, 0);
    eng::InputEvent close;
    close.type = eng::InputEvent::Type::Close;
    tree.dispatch_input(close);
  }
  HUD again;
  EXPECT_EQ(again.wood, 9);
  EXPECT_EQ(again.stone, 4);
}

TEST_F(HudTest, TheVolumeIsSavedWithTheSettingsAndABadOneReadsAsFull) {
  {
    HUD hud;
    hud.sound.set_volume(0.3f);
    // Clamping applies to calls as well as to loaded values: -2 becomes 0. The next call puts back
    // the 0.3 that the reload expects.
    hud.sound.set_volume(-2.0f);  // clamped
    EXPECT_EQ(hud.sound.volume(), 0.0f);
    hud.sound.set_volume(0.3f);
  }
  {
    HUD again;
    EXPECT_NEAR(again.sound.volume(), 0.3f, 1e-6);
    // The stored type is checked too, so that the volume is written as a number and not as a
    // quoted text.
    EXPECT_TRUE(std::holds_alternative<double>(saved().get_value("settings", "volume", "")));
  }
  // A value of the wrong type and a number above the range both end at full volume, so a damaged
  // setting does not leave the game silent.
  for (const char* bad : {"volume=\"loud\"", "volume=7.5"}) {
    SCOPED_TRACE(bad);
    write_save_text(std::string("[settings]\n") + bad + "\n");
    HUD hud;
    EXPECT_EQ(hud.sound.volume(), 1.0f);
  }
}

namespace {

// The clock is a plain function with no state of its own, so its time lives here. SetUp resets it,
// or one test's time would leak into the next.
int64_t fake_ms = 0;
int64_t fake_clock() { return fake_ms; }

// A HUD inside a running tree, on a clock the test moves.
struct TreeHud : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    fake_ms = 100000;
    tree.change_scene(std::make_unique<eng::Node>("Main"));
    hud = tree.current_scene()->add(std::make_unique<HUD>());
    hud->clock_ms = fake_clock;
  }
  // Takes milliseconds since the start of the test, not since the last call, and runs one frame so
  // that a waiting write can happen. The frame's 0.016 s does not move this clock.
  void at(int64_t ms) {
    fake_ms = 100000 + ms;
    tree.step(0.016);
  }
  int64_t saved_wood() { return saved().get_int("player", "wood", -1); }
  eng::SceneTree tree;
  // The tree owns the HUD. The pointer is only borrowed and must not be used once the scene has
  // been changed.
  HUD* hud = nullptr;
};

}  // namespace

TEST_F(TreeHud, ChangesAreWrittenAtMostOnceASecondAndNoneIsLost) {
  hud->add_wood(1);
  EXPECT_EQ(hud->save_writes, 1) << "the first change after a quiet second is written at once";
  EXPECT_EQ(saved_wood(), 1);
  struct Step {
    int64_t ms;
    int add;
    int writes;
    int64_t on_disk;
  };
  // The write at 0 opens a one-second window. Wood grows to 2 and then 4 inside it, and at 1000 a
  // single write stores the 4. The change at 1100 waits until 2000 and stores 5. At 5000 nothing
  // is waiting, so nothing is written.
  const Step steps[] = {{200, 1, 1, 1},  {500, 2, 1, 1},  {999, 0, 1, 1}, {1000, 0, 2, 4},
                        {1100, 1, 2, 4}, {2000, 0, 3, 5}, {5000, 0, 3, 5}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.ms);
    // The clock moves before the wood is added, so that the change itself carries this step's
    // time.
    fake_ms = 100000 + st.ms;
    if (st.add) hud->add_wood(st.add);
    at(st.ms);
    EXPECT_EQ(hud->save_writes, st.writes);
    EXPECT_EQ(saved_wood(), st.on_disk);
  }
}

TEST_F(TreeHud, FocusLossAndLeavingTheTreeWriteAWaitingChange) {
  hud->add_money(5);
  fake_ms += 100;
  // Only 100 ms after the first write, so the total of 12 stays in memory until the focus is lost.
  hud->add_money(7);
  EXPECT_EQ(saved().get_int("player", "money", -1), 5);
  eng::InputEvent lost{.type = eng::InputEvent::Type::FocusLost};
  tree.dispatch_input(lost);
  EXPECT_EQ(saved().get_int("player", "money", -1), 12);
  fake_ms += 100;
  hud->add_stone(3);
  // Reads 0 and not -1, because the earlier writes already stored the stone key. The 3 are still
  // waiting.
  EXPECT_EQ(saved().get_int("player", "stone", -1), 0);
  // The clock stays at 200 ms in the frame that follows, too early for the timed write, so it must
  // be leaving the tree that saves the stone.
  tree.change_scene(std::make_unique<eng::Node>("Next"));
  at(200);  // the scene change takes the HUD out of the tree
  EXPECT_EQ(saved().get_int("player", "stone", -1), 3);
}

TEST_F(HudTest, WeaponsBoughtAndCraftedComeBackWithTheEquippedOne) {
  {
    HUD hud;
    hud.add_money(100);
    // Enough for the spear's cost and the one piece sold: 20 - 6 - 1 leaves 13.
    hud.wood = 20;
    hud._buy("sword_w");
    hud.craft_weapon("spear");
    hud._sell_wood();
  }
  eng::ConfigFile cfg = saved();
  // The list follows the order of the keys, not of the purchases: the sword was bought first but
  // stands second. The spear, obtained last, is the one equipped.
  EXPECT_EQ(cfg.get_string("player", "weapons", ""), "spear,sword_w");
  EXPECT_EQ(cfg.get_string("player", "weapon", "?"), "spear");
  HUD again;
  EXPECT_EQ(again.wood, 20 - HUD::recipe.at("spear") - 1);
  EXPECT_EQ(again.money, 100 - HUD::tool_price.at("sword_w") + jz::WOOD_SELL_PRICE);
  EXPECT_TRUE(again.owned["sword_w"]);
  EXPECT_TRUE(again.owned["spear"]);
  EXPECT_FALSE(again.owned["sword"]);
  EXPECT_EQ(again.weapon_equipped, "spear");
}

TEST_F(HudTest, SavedWeaponsOfUnknownKeysOrAnUnownedEquipAreDropped) {
  struct Case {
    const char* file;
    std::vector<std::string> owned;
    std::string weapon;
  };
  // An unknown or blank entry is dropped without losing the good ones around it, and numbers in
  // place of texts count as no weapons at all.
  const Case cases[] = {
      {"[player]\nweapons=\"spear,laser,,sword_w\"\nweapon=\"sword_w\"\n", {"spear", "sword_w"}, "sword_w"},
      {"[player]\nweapons=\"knife\"\nweapon=\"mace\"\n", {"knife"}, ""},
      {"[player]\nweapons=\"\"\nweapon=\"laser\"\n", {}, ""},
      {"[player]\nweapons=7\nweapon=3\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_save_text(c.file);
    HUD hud;
    // Keys with a false value are left out, and the map's order is kept, so the expected lists
    // must be sorted.
    std::vector<std::string> owned;
    for (const auto& [k, has] : hud.owned)
      if (has) owned.push_back(k);
    EXPECT_EQ(owned, c.owned);
    EXPECT_EQ(hud.weapon_equipped, c.weapon);
  }
}
