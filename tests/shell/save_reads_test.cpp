// The game scene's set-up reads the saved state once, and every reader gets its keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/paths.h"
#include "engine/core/settings.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "shell/main_scene.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

TEST(GameSceneSetUp, ReadsTheSaveOnceForEveryReader) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path data = fs::temp_directory_path() / ("jz_save_reads_" + std::to_string(::getpid()));
  fs::remove_all(data);
  // Set before the save path is asked for and before the scene is built, so that the file written
  // here is the one the game reads.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  fs::create_directories(fs::path(eng::save_file_path()).parent_path());
  // The stream is a temporary: it closes at the end of this statement, so the whole file is on
  // disk before the scene is made. It would not create a missing folder, hence the line above.
  std::ofstream(eng::save_file_path())
      << "[player]\nwood=7\nstone=3\nmoney=40\nowned=\"0,2\"\nskin=2\nbody=0\n"
         "[world]\nmap=\"desert\"\n[settings]\nlook=125\nfps=1\n";
  const uint64_t before = eng::config_file_reads();
  eng::SceneTree tree;
  // On a new tree this sets the scene up at once, so all its reads fall between the two counter
  // readings without a step.
  tree.change_scene(std::make_unique<jz::Main>(eng::Args{}));
  auto* main = dynamic_cast<jz::Main*>(tree.current_scene());
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->hud, nullptr);
  EXPECT_EQ(eng::config_file_reads() - before, 1u) << "one reading shared by the world and the HUD";
  EXPECT_NE(main->world->start_xz, glm::dvec2(0.0)) << "the world read map=desert";
  EXPECT_EQ(main->hud->wood, 7);
  EXPECT_EQ(main->hud->stone, 3);
  EXPECT_EQ(main->hud->money, 40);
  EXPECT_EQ(main->hud->skin_equipped, 2);
  EXPECT_EQ(main->hud->body_sel, 0);
  EXPECT_EQ(main->hud->look_percent, 125);
  EXPECT_TRUE(main->hud->show_fps);
  fs::remove_all(data);
}

}  // namespace
