// Property animation over the layer's frame time.
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_layer.h"

using namespace eng;

TEST(Tween, MovesLinearlyAndEndsOnTheTarget) {
  Control c;
  TweenSet set;
  tween_modulate(set, c, {1, 0, 0, 0.42f}, {1, 0, 0, 0}, 0.5);
  EXPECT_FLOAT_EQ(c.modulate.a, 0.42f);  // applied at once
  set.step(0.25);
  EXPECT_NEAR(c.modulate.a, 0.21f, 1e-6);
  // The total of 0.55 s overshoots the 0.5 s: the value stops at the target and the finished tween
  // leaves the set.
  set.step(0.3);
  EXPECT_FLOAT_EQ(c.modulate.a, 0.0f);
  EXPECT_EQ(set.size(), 0u);
}

TEST(Tween, ASecondStartRestartsTheSameProperty) {
  Control c;
  TweenSet set;
  tween_modulate(set, c, glm::vec4(1), glm::vec4(0), 1.0);
  set.step(0.9);
  // Same target and property, so this replaces the running tween. Had the old clock gone on, the
  // next step would reach 1.4 s and alpha 0 instead of 0.5.
  tween_modulate(set, c, glm::vec4(1), glm::vec4(0), 1.0);
  EXPECT_EQ(set.size(), 1u);
  set.step(0.5);
  EXPECT_NEAR(c.modulate.a, 0.5f, 1e-6);
}

TEST(Tween, DifferentPropertiesRunSideBySide) {
  Control c;
  TweenSet set;
  // The name "left" tells this property apart from modulate on the same control. The setter gets a
  // plain Node, so its cast holds only for a Control target.
  tween_float(set, c, "left", 0, 100, 1.0,
              [](Node& n, float v) { static_cast<Control&>(n).offset_left = v; });
  tween_modulate(set, c, glm::vec4(0), glm::vec4(1), 2.0, Ease::InOut);
  set.step(0.5);
  EXPECT_FLOAT_EQ(c.offset_left, 50);
  EXPECT_NEAR(c.modulate.a, ease_value(Ease::InOut, 0.25f), 1e-6);
  EXPECT_LT(c.modulate.a, 0.25f);  // eased start is slower than linear
}

TEST(Tween, StopsWhenItsTargetIsFreed) {
  TweenSet set;
  auto c = std::make_unique<Control>();
  tween_modulate(set, *c, glm::vec4(0), glm::vec4(1), 1.0);
  c.reset();
  // The step notices that the target is gone and drops the tween without calling its setter.
  set.step(0.1);  // must not touch the freed control
  EXPECT_EQ(set.size(), 0u);
}

TEST(Tween, LayerStepsItsTweensOnTheTreeClock) {
  SceneTree tree;
  auto layer = std::make_unique<UiLayer>();
  UiLayer* l = layer.get();
  tree.change_scene(std::move(layer));
  auto* c = l->add(std::make_unique<Control>());
  tween_modulate(l->tweens, *c, glm::vec4(1), glm::vec4(0), 0.5);
  // 15 frames are 0.25 s, half the tween; the 20 after them reach 0.58 s, past its end.
  for (int i = 0; i < 15; ++i) tree.step(1.0 / 60.0);
  EXPECT_NEAR(c->modulate.a, 0.5f, 1e-3);
  for (int i = 0; i < 20; ++i) tree.step(1.0 / 60.0);
  EXPECT_FLOAT_EQ(c->modulate.a, 0.0f);
}

TEST(Tween, ANegativeDurationFailsTheCheck) {
  Control c;
  TweenSet set;
  // The death test runs its statement in a child process, so this set is still empty afterwards.
  EXPECT_DEATH(tween_modulate(set, c, {1, 1, 1, 1}, {1, 1, 1, 0}, -0.5),
               "CHECK failed .*tween.cpp:[0-9]+: .*a tween of modulate lasting -0.5 s");
  tween_modulate(set, c, {1, 1, 1, 1}, {1, 1, 1, 0}, 0.0);  // no time at all is fine: it ends at once
  set.step(0.0);
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FLOAT_EQ(c.modulate.a, 0.0f);
}
