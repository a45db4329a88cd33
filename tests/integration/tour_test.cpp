#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/run_game.h"

namespace {

// The screenshot tour takes its 31 captures in order, ends with the sink test, and leaves
// the resources and weapons of its end in the saved state: the crafts' leftover wood (and
// what the axe felled), the stone, the money after the twelve purchases, and every weapon.
TEST(Tour, TakesEveryCaptureAndSavesTheResourcesOfItsEnd) {
  auto dir = jztest::scratch_dir("tour");
  jztest::GameRun run = jztest::run_game("--shots", dir, 850, jztest::SMALL_WINDOW);
  ASSERT_TRUE(run.has_line("SHOTS_DONE")) << run.out;
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> order = {
      "01_spawn_forest", "02_character",     "03_chopping",       "04_tree_falling",   "05_wood_drops",
      "15_animals",      "17_shop_building", "18_shop_panel",     "19_settings",       "16_animal_lineup",
      "23_slots_items",  "06_craft_panel",   "07_sword_equipped", "08_spear_equipped", "09_pickaxe_equipped",
      "27_axe_equipped", "28_stone_sword",   "29_knife_equipped", "30_mace_equipped",  "31a_bow_idle",
      "31_bow_shot",     "35_shop_weapons2", "36_shop_dances",    "32_dance",          "33_wave",
      "34_clap",         "10_desert",        "11_snow_mountains", "12_plains",         "13_sea",
      "14_world_aerial"};
  std::vector<std::string> shots;
  for (const std::string& l : run.with_prefix("SHOT ")) shots.push_back(l.substr(5, l.find(' ', 5) - 5));
  EXPECT_EQ(shots, order);
  for (const std::string& n : order) EXPECT_TRUE(std::filesystem::exists(dir / "shots" / (n + ".png"))) << n;
  // The chop pictures are taken beside a tree that the swings fell.
  auto chop = run.with_prefix("TOUR chop swings=");
  ASSERT_EQ(chop.size(), 1u) << run.out;
  EXPECT_NE(chop[0].find(" felled=True"), std::string::npos) << chop[0];

  std::ifstream log(dir / "clip_out.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("CLIP_TEST ok=True"), std::string::npos) << text;
  EXPECT_NE(text.find("BOW reach=34.00 arrows=1"), std::string::npos) << text;

  std::ifstream save(dir / "data" / "jazira" / "save.cfg");
  std::string saved((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
  const size_t wood_at = saved.find("wood=");
  ASSERT_NE(wood_at, std::string::npos) << saved;
  EXPECT_GE(std::stoi(saved.substr(wood_at + 5)), 6) << saved;
  EXPECT_NE(saved.find("stone=4\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("money=650\n"), std::string::npos) << saved;
  EXPECT_NE(
      saved.find(
          "weapons=\"axe_s,axe_w,bow,knife,mace,pickaxe,spear,spear_s,spear_w,sword,sword_s,sword_w\"\n"),
      std::string::npos)
      << saved;
}

}  // namespace
