// Beast models: part counts, the fallback box, legs standing on the ground, tails leaning back.
#include "models/beasts.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "tests/models/model_test_util.h"

namespace jz {
namespace {

struct BeastCase {
  const char* kind;
  int nodes;
  float leg_length;
  bool tail_narrow_end_up;  // boar: narrow end back and up; wolf, fox: wide end back and down
};

class BeastKinds : public testing::TestWithParam<BeastCase> {};

TEST_P(BeastKinds, PartsLegsAndTail) {
  const BeastCase& c = GetParam();
  auto root = Beasts::build(c.kind);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), std::string("beast_") + c.kind);
  EXPECT_EQ(models::draw_calls(*root), c.nodes);
  EXPECT_EQ(root->child_count(), size_t(c.nodes));  // every part directly under the root
  EXPECT_EQ(std::get<std::string>(root->get_meta("arabic")), Beasts::arabic(c.kind));

  auto legs = jztest::parts_named(*root, "leg");
  ASSERT_EQ(legs.size(), 4u);
  for (size_t i = 0; i < legs.size(); ++i) {
    eng::AABB b = jztest::bounds_in_model(*legs[i]);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4) << i;
    EXPECT_NEAR(b.max.y, c.leg_length, 1e-4) << i;
  }
  // Order: x negative then positive, and for each x, z negative then positive.
  EXPECT_LT(legs[0]->position().x, 0.0f);
  EXPECT_LT(legs[0]->position().z, 0.0f);
  EXPECT_LT(legs[1]->position().x, 0.0f);
  EXPECT_GT(legs[1]->position().z, 0.0f);
  EXPECT_GT(legs[2]->position().x, 0.0f);
  EXPECT_LT(legs[2]->position().z, 0.0f);

  auto tails = jztest::parts_named(*root, "tail");
  ASSERT_EQ(tails.size(), 1u);
  // The narrow end is the cylinder's top (+y); the wide end its bottom.
  glm::vec3 top = tails[0]->transform.basis * glm::vec3(0, 1, 0);
  glm::vec3 end = c.tail_narrow_end_up ? top : -top;
  EXPECT_GT(end.z, 0.2f);  // back
  if (c.tail_narrow_end_up)
    EXPECT_GT(end.y, 0.2f);
  else
    EXPECT_LT(end.y, -0.2f);
  // The head lies toward -z, ahead of the body.
  EXPECT_LT(jztest::parts_named(*root, "head")[0]->position().z, -0.2f);
}

INSTANTIATE_TEST_SUITE_P(All, BeastKinds,
                         testing::Values(BeastCase{"boar", 13, 0.46f, true},
                                         BeastCase{"wolf", 13, 0.52f, false},
                                         BeastCase{"fox", 12, 0.3f, false}));

TEST(Beasts, UnknownKindGivesOneGreyBox) {
  for (const char* kind : {"", "bear", "Boar", "wolf "}) {
    auto root = Beasts::build(kind);
    ASSERT_TRUE(root) << kind;
    ASSERT_EQ(models::draw_calls(*root), 1) << kind;
    auto* box = dynamic_cast<eng::MeshInstance*>(root->child(0));
    ASSERT_TRUE(box && box->mesh);
    glm::vec3 size = box->mesh->aabb().size();
    EXPECT_NEAR(size.x, 0.3f, 1e-5);
    EXPECT_NEAR(size.y, 0.3f, 1e-5);
    EXPECT_NEAR(size.z, 0.6f, 1e-5);
    EXPECT_NEAR(box->position().y, 0.4f, 1e-6);
    auto* mat = dynamic_cast<eng::StandardMaterial*>(box->material_override.get());
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->albedo_color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Beasts::arabic(kind), "");
  }
}

TEST(Beasts, BoarTusksAreShinyAndFurIsRough) {
  auto root = Beasts::build("boar");
  auto tusk = jztest::parts_named(*root, "tusk_l");
  auto body = jztest::parts_named(*root, "body");
  ASSERT_EQ(tusk.size(), 1u);
  ASSERT_EQ(body.size(), 1u);
  auto* tm = dynamic_cast<eng::StandardMaterial*>(tusk[0]->material_override.get());
  auto* bm = dynamic_cast<eng::StandardMaterial*>(body[0]->material_override.get());
  ASSERT_TRUE(tm && bm);
  EXPECT_FLOAT_EQ(tm->roughness, 0.5f);
  EXPECT_FLOAT_EQ(bm->roughness, 0.92f);
  EXPECT_NEAR(bm->albedo_color.r, 0.24f, 1e-6);
}

}  // namespace
}  // namespace jz
