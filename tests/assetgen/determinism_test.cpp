// The generator writes the same bytes on every run: a fresh run into an empty folder
// matches the files the build wrote into the project.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/assetgen/image_io.h"
#include "tools/assetgen/asset_table.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps every byte as stored. A file that cannot be opened yields an empty string, so
// a file the rerun failed to write shows up as a difference from the project's non-empty one.
std::string bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(Generator, SecondRunWritesTheSameBytes) {
  fs::path tool = fs::path(JAZIRA_BUILD_DIR) / "jazira-assetgen";
  ASSERT_TRUE(fs::exists(tool));
  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("assetgen_rerun_" + std::to_string(::getpid()));
  // copy_file does not create folders, so this one must exist before the font is copied.
  fs::create_directories(root / "ui");
  fs::copy_file(assetgen_test::project_path(std::string(jz::assetgen::FONT_PATH)),
                root / jz::assetgen::FONT_PATH);
  // system waits for the tool to finish, so the outputs are complete before they are compared.
  // Only standard output is discarded; errors still reach the test log.
  ASSERT_EQ(std::system((tool.string() + " --root " + root.string() + " > /dev/null").c_str()), 0);
  for (const jz::assetgen::AssetSpec& a : jz::assetgen::all_assets())
    EXPECT_EQ(bytes(root / a.path), bytes(assetgen_test::project_path(a.path))) << a.path << " differs";
  fs::remove_all(root);
}

TEST(Generator, MissingFontStopsWithTheFileNamed) {
  fs::path tool = fs::path(JAZIRA_BUILD_DIR) / "jazira-assetgen";
  fs::path root = fs::temp_directory_path() / ("assetgen_nofont_" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::string out = (root / "log.txt").string();
  // The log receives standard output alone, so the font's name is searched for there.
  int rc = std::system((tool.string() + " --root " + root.string() + " > " + out).c_str());
  EXPECT_NE(rc, 0);
  EXPECT_NE(bytes(out).find("IBMPlexSansArabic-Bold.ttf"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "ui/sky.hdr")) << "nothing is written without the font";
  fs::remove_all(root);
}
