// The main of the game's tests: the game's own file names, as the game sets them at start-up.
#include <gtest/gtest.h>

#include "engine/core/paths.h"
#include "shell/app_paths.h"

int main(int argc, char** argv) {
  eng::set_app_paths(jz::APP_PATHS);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
