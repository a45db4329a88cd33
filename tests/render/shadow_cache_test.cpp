// The cached shadow map: casters that hold still join the static map, a caster that moves
// (a mesh node or a multimesh instance) leaves no shadow behind, and a window frame drawn at
// a render scale fills the whole window with the same picture.
#include <cmath>

#include "engine/render/profiler.h"
#include "render_fixture.h"

namespace eng::test {

namespace {
constexpr int SETTLE = 15;  // more frames than a caster needs to join the static map
}  // namespace

class ShadowCacheTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    cam = add_shadowed_plane().cam;
  }
  float lum_at(glm::vec3 world) {
    glm::vec3 p = cam->unproject_position(world, {W, H});
    return lum(int(p.x), int(p.y));
  }
  // The spot under x = -2 and under x = 2, the box's two places.
  void expect_shadow_at(float x, const char* when) {
    const float here = lum_at({x, 0, 0}), there = lum_at({-x, 0, 0});
    EXPECT_LT(here, there * 0.6f) << when << ": under the box " << here << " elsewhere " << there;
  }
  Camera* cam = nullptr;
};

TEST_F(ShadowCacheTest, AMovedCasterLeavesNoShadowBehind) {
  struct Case {
    const char* what;
    bool multimesh;
  };
  for (const Case c : {Case{"mesh node", false}, Case{"multimesh instance", true}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    MeshInstance* box = nullptr;
    std::shared_ptr<MultiMesh> mm;
    if (c.multimesh) {
      auto* mmi = root->add(std::make_unique<MultiMeshInstance>("boxes"));
      mm = std::make_shared<MultiMesh>();
      mm->mesh = make_box({1, 1, 1});
      mm->set_instance_count(1);
      mm->set_instance_transform(0, Transform3D{glm::mat3(1.0f), {2, 2, 0}});
      mmi->multimesh = mm;
    } else {
      box = add_mesh(make_box({1, 1, 1}), {2, 2, 0});
    }
    auto move_to = [&](float x) {
      if (mm)
        mm->set_instance_transform(0, Transform3D{glm::mat3(1.0f), {x, 2, 0}});
      else
        box->set_position({x, 2, 0});
    };
    for (int i = 0; i < SETTLE; ++i) draw();
    expect_shadow_at(2, "settled");
    const Image settled = frame;
    move_to(-2);
    draw();
    expect_shadow_at(-2, "the frame it moved");
    for (int i = 0; i < SETTLE; ++i) draw();
    expect_shadow_at(-2, "settled again");
    move_to(2);
    for (int i = 0; i < SETTLE; ++i) draw();
    double diff = 0.0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        glm::vec4 a = settled.get_pixel(x, y), b = frame.get_pixel(x, y);
        diff += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
      }
    EXPECT_LT(diff / (W * H * 3), 0.002) << "back in place, the frame is the first one again";
  }
}

TEST_F(ShadowCacheTest, ACasterStandingBetweenWalksLeavesTheStaticMapAlone) {
  // A static caster of many triangles: a frame that re-draws the static map draws them.
  add_mesh(make_plane({4, 4}, 24, 24), {-6, 0.5f, 0});
  MeshInstance* box = add_mesh(make_box({1, 1, 1}), {2, 2, 0});
  auto shadow_triangles = [&] {
    frame_profiler().begin_frame();
    draw();
    frame_profiler().end_frame();
    return frame_profiler().last()[Pass::Shadow].triangles;
  };
  for (int i = 0; i < SETTLE; ++i) shadow_triangles();
  int redraws = 0;
  for (int walk = 0; walk < 3; ++walk) {
    SCOPED_TRACE(walk);
    for (int i = 0; i < 5; ++i) {
      box->set_position({2.0f - 0.1f * i, 2, 0});
      redraws += shadow_triangles() > 1000;
    }
    for (int i = 0; i < 3 * SETTLE; ++i) redraws += shadow_triangles() > 1000;
    expect_shadow_at(1.6f, "standing");
  }
  EXPECT_EQ(redraws, 1) << "only its first step takes it out of the static map";
}

TEST_F(ShadowCacheTest, AScaledFrameFillsTheWindow) {
  add_mesh(make_box({1, 1, 1}), {2, 2, 0});
  renderer().render_scale().set_fixed(1.0f);
  for (int i = 0; i < SETTLE; ++i) draw();
  const Image full = frame;
  renderer().render_scale().set_fixed(0.5f);
  draw();
  renderer().render_scale().set_fixed(1.0f);
  ASSERT_EQ(frame.width(), W);
  ASSERT_EQ(frame.height(), H);
  double diff = 0.0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) diff += std::fabs(full.get_pixel(x, y).g - frame.get_pixel(x, y).g);
  EXPECT_LT(diff / (W * H), 0.03) << "the half-size frame is the same picture, softer";
  expect_shadow_at(2, "half size");
  renderer().hold_full_scale(true);
  renderer().render_scale().set_fixed(0.5f);
  draw();
  renderer().render_scale().set_fixed(1.0f);
  renderer().hold_full_scale(false);
  double held = 0.0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) held += std::fabs(full.get_pixel(x, y).g - frame.get_pixel(x, y).g);
  EXPECT_LT(held / (W * H), 1e-4) << "held at full size, the scale is not used";
}

}  // namespace eng::test
