/*
 * Gives each test a fresh scene tree, drawn by one window and renderer that the whole process
 * shares. A test fills the scene through the add helpers, calls draw(), then reads pixels with
 * px() and lum(), which see the last drawn frame and not later scene changes. The tree owns the
 * nodes behind the returned raw pointers. A renderer setting changed by one test stays for the
 * next unless it is put back.
 */
#pragma once
// A small offscreen window and renderer shared by the render tests, and scene helpers.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/window.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/nodes.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/offscreen_gl.h"

namespace eng::test {

// Tests use fixed pixel offsets from the middle and project world points with this size, so
// changing it moves what they sample.
constexpr int W = 96, H = 96;

// The process's offscreen window and renderer, at the render tests' size.
inline jztest::OffscreenGl& gl() { return jztest::OffscreenGl::shared(W, H); }

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs with a null root.
    ASSERT_TRUE(gl().ok);
    tree = std::make_unique<SceneTree>();
    auto scene = std::make_unique<Node>("scene");
    // Taken before the move below, which leaves scene null.
    root = scene.get();
    tree->change_scene(std::move(scene));
  }
  Renderer& renderer() { return gl().renderer; }

  Camera* add_camera(glm::vec3 eye, glm::vec3 target) {
    auto* cam = root->add(std::make_unique<Camera>("cam"));
    cam->transform = Transform3D::looking_at(eye, target);
    cam->make_current();
    return cam;
  }
  // travel is the way the light goes, not the way to the sun: {0, -1, 0} shines straight down. It
  // must not be zero, as it sets the direction to look in.
  DirectionalLight* add_sun(glm::vec3 travel, float energy = 1.0f) {
    auto* sun = root->add(std::make_unique<DirectionalLight>("sun"));
    sun->transform = Transform3D::looking_at(glm::vec3(0), travel);
    sun->energy = energy;
    return sun;
  }
  // The holder keeps the same object that is returned, so a test can change it between draws.
  std::shared_ptr<Environment> add_env(glm::vec3 ambient = glm::vec3(0.0f)) {
    auto* holder = root->add(std::make_unique<EnvironmentHolder>("env"));
    holder->environment = std::make_shared<Environment>();
    holder->environment->background = Environment::Background::Color;
    holder->environment->ambient_color = ambient;
    return holder->environment;
  }
  MeshInstance* add_mesh(std::shared_ptr<Mesh> mesh, glm::vec3 pos, std::shared_ptr<Material> mat = nullptr) {
    auto* mi = root->add(std::make_unique<MeshInstance>("mesh"));
    mi->mesh = std::move(mesh);
    mi->material_override = std::move(mat);
    mi->set_position(pos);
    return mi;
  }
  // A 20 m plane under a straight-down sun with two-split shadows, seen from (0, 6, 6).
  struct ShadowedPlane {
    Camera* cam;
    DirectionalLight* sun;
  };
  ShadowedPlane add_shadowed_plane() {
    Camera* cam = add_camera({0, 6, 6}, {0, 0, 0});
    add_env(glm::vec3(0.15f));
    auto* sun = add_sun(glm::normalize(glm::vec3(0, -1, 0)), 1.2f);
    sun->shadow_enabled = true;
    sun->shadow_mode = DirectionalLight::ShadowMode::Parallel2Splits;
    sun->shadow_max_distance = 30;
    sun->shadow_bias = 0.05f;
    sun->split_1 = 0.3f;
    add_mesh(make_plane({20, 20}), {0, 0, 0});
    return {cam, sun};
  }
  // Pixel at (x, y) with y counted from the top of the frame, 0..255 channels.
  Image draw() {
    renderer().render(*tree, W, H);
    frame = renderer().read_frame();
    return frame;
  }
  // The read-back has its bottom row first, so y is flipped: y = 0 reads row 95 and y = 95 reads
  // row 0.
  glm::vec4 px(int x, int y) const { return frame.get_pixel(x, H - 1 - y) * 255.0f; }
  // A plain mean of the channels, not a perceptual weighting: pure red gives 85.
  float lum(int x, int y) const {
    glm::vec4 p = px(x, y);
    return (p.r + p.g + p.b) / 3.0f;
  }

  std::unique_ptr<SceneTree> tree;
  // Owned by tree, so it dangles once a test resets the tree.
  Node* root = nullptr;
  Image frame;
};

}  // namespace eng::test
