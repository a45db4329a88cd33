// The end-of-frame tone map: mid-tones pass unchanged, highlights roll off below white.
#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "tests/render/render_fixture.h"

namespace eng::test {
namespace {

class ToneMap : public RenderTest {
 protected:
  // Centre pixel (0..255, mean of the channels) of a white face lit head-on by a sun of energy e.
  float lit_face(float energy, bool tone_map) {
    tree = std::make_unique<SceneTree>();
    auto scene = std::make_unique<Node>("scene");
    root = scene.get();
    tree->change_scene(std::move(scene));
    add_camera({0, 0, 4}, {0, 0, 0});
    auto env = add_env();
    env->tone_map = tone_map;
    add_sun({0, 0, -1}, energy);
    auto white = std::make_shared<StandardMaterial>();
    white->specular = 0.0f;
    add_mesh(make_box({4, 4, 0.2f}), {0, 0, 0}, white);
    draw();
    return lum(W / 2, H / 2);
  }
};

TEST_F(ToneMap, MidTonesPassHighlightsRollOffBelowWhite) {
  struct Case {
    float energy;
  } mids[] = {{0.2f}, {0.4f}, {0.6f}};
  for (const Case& c : mids) {
    float off = lit_face(c.energy, false), on = lit_face(c.energy, true);
    EXPECT_LT(off, 230.0f) << c.energy;  // a mid-tone
    EXPECT_NEAR(on, off, 1.01f) << c.energy;
  }
  float last = 0.0f;
  for (float energy : {1.5f, 2.0f, 3.0f, 4.0f}) {
    float off = lit_face(energy, false), on = lit_face(energy, true);
    EXPECT_EQ(off, 255.0f) << energy;  // clipped without the tone map
    EXPECT_LT(on, 254.5f) << energy;
    EXPECT_GT(on, last) << energy;  // still brighter with more light
    last = on;
  }
}

}  // namespace
}  // namespace eng::test
