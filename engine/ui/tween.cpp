/*
 * Keeps a list of running animations, at most one per target and property as start() replaces the
 * old one, and moves them all on in step(). Values travel as vec4; the helpers at the end adapt
 * colours and single floats to that form.
 */
#include "engine/ui/tween.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/ui/control.h"

namespace eng {

float ease_value(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Slow at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 stays 0.5.
  if (ease == Ease::InOut) return t * t * (3.0f - 2.0f * t);
  return t;
}

void TweenSet::start(Node& target, const std::string& property, glm::vec4 from, glm::vec4 to, double duration,
                     Apply apply, Ease ease) {
  JZ_CHECK(duration >= 0.0, "a tween of ", property, " lasting ", duration, " s");
  stop(target, property);
  apply(target, from);
  tweens_.push_back({target.handle(), property, from, to, duration, 0.0, std::move(apply), ease});
}

void TweenSet::stop(Node& target, const std::string& property) {
  const Handle<Node> h = target.handle();
  std::erase_if(tweens_, [&](const Tween& t) { return t.target == h && t.property == property; });
}

bool TweenSet::running(Node& target, const std::string& property) const {
  const Handle<Node> h = target.handle();
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.target == h && t.property == property; });
}

void TweenSet::step(double dt) {
  // Appliers may start new tweens, so walk a moved-out list and merge back.
  std::vector<Tween> current = std::move(tweens_);
  // A moved-from vector has no guaranteed contents, so it is emptied before appliers can add to
  // it.
  tweens_.clear();
  std::vector<Tween> keep;
  for (Tween& t : current) {
    Node* n = t.target.get();
    // The target node is gone, so its tween is dropped without calling the applier.
    if (!n) continue;
    t.elapsed += dt;
    // A zero duration is done on the first step, which also keeps the division below from being 0
    // / 0.
    const bool done = t.elapsed >= t.duration;
    const float f = done ? 1.0f : ease_value(t.ease, static_cast<float>(t.elapsed / t.duration));
    t.apply(*n, t.from + (t.to - t.from) * f);
    if (!done) keep.push_back(std::move(t));
  }
  // A tween started during the step replaces an older one of the same property.
  for (Tween& t : keep) {
    const bool replaced = std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& n) {
      return n.target == t.target && n.property == t.property;
    });
    // Survivors are appended after tweens started during this step, so the list does not keep its
    // starting order.
    if (!replaced) tweens_.push_back(std::move(t));
  }
}

void tween_modulate(TweenSet& set, Control& c, glm::vec4 from, glm::vec4 to, double duration, Ease ease) {
  // The cast in the applier holds because the target passed here is a Control.
  set.start(
      c, "modulate", from, to, duration,
      [](Node& n, const glm::vec4& v) { static_cast<Control&>(n).modulate = v; }, ease);
}

void tween_float(TweenSet& set, Node& target, const std::string& property, float from, float to,
                 double duration, std::function<void(Node&, float)> apply, Ease ease) {
  // The float fills all four components and only x is read back.
  set.start(
      target, property, glm::vec4(from), glm::vec4(to), duration,
      [apply = std::move(apply)](Node& n, const glm::vec4& v) { apply(n, v.x); }, ease);
}

}  // namespace eng
