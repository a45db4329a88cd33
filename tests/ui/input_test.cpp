// Key state, injected events and text measuring.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"

using namespace eng;

namespace {
// Stores a copy of each event before marking it handled, so a consuming recorder still logs what
// it stopped.
struct Recorder : Node {
  std::vector<InputEvent> seen;
  bool consume = false;
  void input(InputEvent& ev) override {
    seen.push_back(ev);
    if (consume) ev.handled = true;
  }
};
}  // namespace

TEST(Input, InjectedKeysUpdateThePolledStateAndReachNodesInTreeOrder) {
  // The key state is static and outlives a test, so keys left down elsewhere are let go first.
  Input::release_all();
  SceneTree tree;
  auto scene = std::make_unique<Node>();
  Node* s = scene.get();
  tree.change_scene(std::move(scene));
  auto* first = s->add(std::make_unique<Recorder>());
  auto* second = s->add(std::make_unique<Recorder>());

  inject(tree, key_event(key::F, true));
  EXPECT_TRUE(Input::is_key_pressed(key::F));
  ASSERT_EQ(first->seen.size(), 1u);
  EXPECT_TRUE(first->seen[0].synthetic);
  EXPECT_EQ(second->seen.size(), 1u);

  first->consume = true;
  inject(tree, key_event(key::F, false));
  // The polled state changes even though a node consumes the event.
  EXPECT_FALSE(Input::is_key_pressed(key::F));
  EXPECT_EQ(second->seen.size(), 1u);  // handled by the first node
}

TEST(Input, EventBuildersFillTheirFields) {
  const InputEvent t = touch_event(1, {10, 20}, true);
  EXPECT_EQ(t.type, InputEvent::Type::TouchPress);
  EXPECT_EQ(t.index, 1);
  EXPECT_TRUE(t.pressed);
  const InputEvent r = touch_event(1, {10, 20}, false);
  EXPECT_EQ(r.type, InputEvent::Type::TouchRelease);
  const InputEvent m = mouse_button_event(1, {5, 6}, true);
  EXPECT_EQ(m.type, InputEvent::Type::MouseButton);
  EXPECT_EQ(m.button, 1);
  EXPECT_TRUE(key_event(key::R, true, true).echo);
}

TEST(Font, DecodesUtf8AndMarksBrokenBytes) {
  EXPECT_EQ(decode_utf8("$12"), (std::vector<uint32_t>{'$', '1', '2'}));
  // The low five bits of D8 give 0x18, shifted by six 0x600; the low six bits of B9 add 0x39.
  EXPECT_EQ(decode_utf8("\xd8\xb9"), (std::vector<uint32_t>{0x0639}));
  // The literal is split because "\xffb" would be read as one hex escape.
  EXPECT_EQ(decode_utf8("a\xff"
                        "b"),
            (std::vector<uint32_t>{'a', 0xFFFD, 'b'}));
  // Two bytes of a three-byte sequence: each one left over yields its own U+FFFD.
  EXPECT_EQ(decode_utf8("\xe2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));  // cut short
}

TEST(Font, AMissingFileGivesNoFont) { EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr); }

TEST(Font, MeasuresTextAndAlignsLabels) {
  std::shared_ptr<Font> f = Font::default_font();
  if (!f) GTEST_SKIP() << "no DejaVu font on this machine";
  const float w1 = f->text_width("1", 26), w4 = f->text_width("1111", 26);
  EXPECT_GT(w1, 5.0f);
  // Four equal digits are four times as wide as one, so the advances simply add up.
  EXPECT_NEAR(w4, 4 * w1, 1e-3);
  // Double the size should give about double the width; 1.8 leaves room for rounding.
  EXPECT_GT(f->text_width("8", 52), 1.8f * f->text_width("8", 26));
  const Glyph &plain = f->glyph('8', 26), &outlined = f->glyph('8', 26, 2);
  EXPECT_GT(outlined.width, plain.width);  // the stroke widens the bitmap

  Label l;
  l.text = "42";
  l.font_size = 26;
  l.h_align = Align::Centre;
  const Rect r{{100, 0}, {200, 40}};
  const glm::vec2 o = l.text_origin(r);
  // The rectangle spans x 100 to 300: centring puts half of the free width on the left, while End
  // makes the text finish at 300.
  EXPECT_NEAR(o.x, 100 + (200 - f->text_width("42", 26)) / 2, 1e-3);
  l.h_align = Align::End;
  EXPECT_NEAR(l.text_origin(r).x, 300 - f->text_width("42", 26), 1e-3);
}
