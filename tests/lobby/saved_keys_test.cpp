// The lobby's keys in the saved state survive the game's own writers, and the lobby reads
// what the game wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/paths.h"
#include "engine/core/settings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "lobby/menu.h"

namespace jz {
namespace {

// Checks that the HUD and the lobby can share one save file. The test writes lobby keys by hand,
// lets the HUD save its own, and confirms that both sets are there. It then stores a skin as the
// game would and opens a Menu on the same file to see every value arrive. Both classes load
// pictures through static hooks, which are replaced in SetUp and cleared in TearDown.
class SavedKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lobby_keys_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    // The save's own folder is made here because the test writes the file with a plain ofstream,
    // which cannot create it.
    std::filesystem::create_directories(dir_ / "jazira");
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    auto blank = [](const std::string&) {
      return eng::Texture::from_image(eng::Image::create(40, 26, eng::Image::Format::RGBA8));
    };
    HUD::image_loader = blank;
    Menu::image_loader = blank;
  }
  void TearDown() override {
    HUD::image_loader = nullptr;
    Menu::image_loader = nullptr;
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(SavedKeys, TheGamesWritersKeepTheLobbysKeys) {
  std::ofstream(eng::save_file_path()) << "[player]\ncoins=321\ngems=12\n[world]\nmap=\"desert\"\n";
  HUD hud;
  // These calls go through the HUD's own saving, which must update the file and not start it
  // afresh.
  hud.set_wood(4);
  hud._skin_tap(0);
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(eng::save_file_path()));
  EXPECT_EQ(cfg.get_int("player", "coins", 0), 321);
  EXPECT_EQ(cfg.get_int("player", "gems", 0), 12);
  EXPECT_EQ(cfg.get_string("world", "map", ""), "desert");
  EXPECT_EQ(cfg.get_int("player", "wood", 0), 4);

  // The next lobby shows them, with the skin the game equipped.
  cfg.set_value("player", "skin", int64_t(2));
  ASSERT_TRUE(cfg.save(eng::save_file_path()));
  eng::SceneTree tree;
  // An empty Wiring has no game factory, which is enough here because nothing presses start.
  tree.change_scene(std::make_unique<Menu>(eng::Args(std::vector<std::string>{"jazira"}), Menu::Wiring{}));
  auto* m = dynamic_cast<Menu*>(tree.current_scene());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->coins, 321);
  EXPECT_EQ(m->gems, 12);
  EXPECT_EQ(m->skin_sel, 2);
  EXPECT_EQ(m->map_sel, "desert");
}

}  // namespace
}  // namespace jz
