#pragma once
// A HUD built against a private save folder, with every picture present (a blank image of a
// known size), so toasts and labels behave as in the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/image.h"
#include "engine/core/paths.h"
#include "engine/core/settings.h"
#include "engine/render/texture.h"
#include "hud/hud.h"

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("hud_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    jz::HUD::image_loader = [](const std::string& key) {
      if (key == "unit_km")
        return eng::Texture::from_image(eng::Image::create(48, 26, eng::Image::Format::RGBA8));
      return eng::Texture::from_image(eng::Image::create(40, 26, eng::Image::Format::RGBA8));
    };
  }
  void TearDown() override {
    jz::HUD::image_loader = nullptr;
    std::filesystem::remove_all(dir_);
  }
  void write_save_text(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(eng::save_file_path()).parent_path());
    std::ofstream(eng::save_file_path()) << text;
  }
  eng::ConfigFile saved() {
    eng::ConfigFile cfg;
    EXPECT_TRUE(cfg.load(eng::save_file_path()));
    return cfg;
  }
  std::filesystem::path dir_;
};
