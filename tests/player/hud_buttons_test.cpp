// The HUD's buttons and keys drive the player directly: each zone runs its own action.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hud/hud.h"
#include "terrain/heightfield.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// Taps and drags reach the HUD at its controls' own positions, and the tests read the effect off
// the player, the panels and the scene tree. The rig adds a HUD to the player's scene, ties it to
// the same player and world, and lands the body before a test starts. Keys take another path,
// through the tree's input dispatch. Steps within a test share one rig, so their order matters:
// each starts from the state the last one left.
struct ButtonRig : PlayerRig {
  HUD* hud = nullptr;

  ButtonRig() {
    hud = scene->add(std::make_unique<HUD>());
    hud->player = player;
    hud->world = world;
    land();
  }
  // A tap on the shown control of the zone (the dances rows share the emote buttons' ids),
  // far enough from the last tap in time to pass the twin filter.
  void tap(const std::string& id) {
    // Static, so the lambda below can read it without a capture, and time keeps rising across taps
    // and rigs.
    static int64_t clock = 0;
    clock += 1000;
    hud->clock_ms = [] { return clock; };
    const eng::Control* shown = nullptr;
    // Hidden controls with the same id are passed over; if several are visible, the last one wins.
    for (const Zone& z : hud->zones)
      if (z.id == id && z.node && z.node->is_visible_in_tree()) shown = z.node.get();
    // A fatal assertion leaves only tap, which must therefore return void; the calling test
    // carries on without the press.
    ASSERT_NE(shown, nullptr) << id;
    hud->_press(shown->rect().centre(), 0);
    hud->_release(0);
  }
};

TEST(HudButtons, EachPlayButtonDrivesThePlayer) {
  struct Case {
    const char* id;
    std::function<bool(const Player&)> done;
  };
  // No tick runs between a tap and its check, so the jump shows as a queued jump_q. Three taps on
  // "run" cycle through run, sprint and off.
  const Case cases[] = {
      {"sit", [](const Player& p) { return p.stance == Stance::seated; }},
      {"sleep", [](const Player& p) { return p.stance == Stance::lying; }},
      {"sleep", [](const Player& p) { return p.stance == Stance::standing; }},  // the same button stands up
      {"jump", [](const Player& p) { return p.jump_q; }},
      {"emote1", [](const Player& p) { return p.emote == Emote::wave; }},
      {"emote2", [](const Player& p) { return p.emote == Emote::clap; }},
      {"attack", [](const Player& p) { return p.attacking; }},
      {"run", [](const Player& p) { return p.run_on && !p.sprint_on; }},
      {"run", [](const Player& p) { return p.run_on && p.sprint_on; }},
      {"run", [](const Player& p) { return !p.run_on && !p.sprint_on; }},
  };
  ButtonRig r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    r.tap(c.id);
    EXPECT_TRUE(c.done(*r.player));
  }
}

TEST(HudButtons, TheDancesRowClosesTheShopAndDances) {
  ButtonRig r;
  r.tap("shop");
  r.tap("tab_dances");
  r.tap("emote0");
  EXPECT_EQ(r.player->emote, Emote::dance);
  EXPECT_FALSE(r.hud->dialog_open());
}

TEST(HudButtons, JoystickSteersAndTheLookDragTurns) {
  ButtonRig r;
  const glm::vec2 c = r.hud->joy->rect().centre();
  r.hud->_press(c, 1);
  // Screen y grows downward, so -36 comes out as +0.5 in move_in.y.
  r.hud->_drag(c + glm::vec2(0, -36), 1);  // half-way up the pad: half speed forward
  EXPECT_NEAR(r.player->move_in.y, 0.5f, 1e-5);
  EXPECT_NEAR(r.player->move_in.x, 0.0f, 1e-5);
  r.hud->_press({480, 700}, 2);  // the other thumb looks around
  r.hud->_drag({480 + 100, 700}, 2);
  EXPECT_NEAR(r.player->look_in.x, 100 * LOOK_RAD_PER_PX, 1e-6);
  // Releases are told apart by pointer index: 2 ends the look while 1 still holds the pad.
  r.hud->_release(2);
  EXPECT_NEAR(r.player->move_in.y, 0.5f, 1e-5) << "the look's release leaves the walk alone";
  r.hud->_release(1);
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
}

TEST(HudButtons, EscapeAndTheBackGestureCloseADialogOrPauseTheGame) {
  ButtonRig r;
  auto key = [&](int k) {
    eng::InputEvent down = eng::key_event(k, true);
    r.tree.dispatch_input(down);
    eng::InputEvent up = eng::key_event(k, false);
    r.tree.dispatch_input(up);
    r.tick();
    r.tree.step(0.0);
  };
  r.tap("shop");
  key(eng::key::ESCAPE);
  EXPECT_FALSE(r.hud->dialog_open());
  key(eng::key::AC_BACK);
  EXPECT_TRUE(r.hud->panels["pause"]->visible);
  EXPECT_TRUE(r.tree.paused);
  // Still set after the resume, so the same request that is held here moves the player later.
  r.player->set_move(0.0f, 1.0f);
  const glm::vec3 held = r.pos();
  for (int i = 0; i < 20; ++i) r.tree.step(1.0 / 60.0);
  EXPECT_EQ(r.pos(), held) << "the held game does not move the player";
  r.tap("pause_resume");
  r.tree.step(0.0);
  EXPECT_FALSE(r.tree.paused);
  for (int i = 0; i < 20; ++i) r.tree.step(1.0 / 60.0);
  EXPECT_NE(r.pos(), held);
  // Pauses again, since tap needs "pause_quit" to be visible.
  key(eng::key::ESCAPE);
  r.tap("pause_quit");
  EXPECT_TRUE(r.tree.quit_requested());
}

TEST(HudButtons, TheMapIsDrawnOnceAndFollowsThePlayer) {
  ButtonRig r;
  r.tree.step(0.0);
  // Holding a reference keeps this texture's address from being reused, so equal pointers later
  // prove there was no redraw.
  const std::shared_ptr<eng::Texture> drawn = r.hud->map_texture;
  ASSERT_NE(drawn, nullptr);
  EXPECT_GT(r.hud->map_build_ms, 0.0);
  const eng::Rect ring = static_cast<eng::Control*>(r.hud->mini_map.image->parent())->rect();
  const glm::vec2 before = r.hud->mini_map.me->rect().centre();
  EXPECT_TRUE(ring.has_point(before)) << "the player's mark lies on the map";
  r.place(r.pos().x + 200.0f, r.pos().z, 1.0f);
  r.tree.step(0.0);
  EXPECT_EQ(r.hud->map_texture, drawn) << "drawn once, not every frame";
  const glm::vec2 after = r.hud->mini_map.me->rect().centre();
  // The mark moves by the same fraction of the ring's width as 200 is of the map's full width, 2 *
  // MAP_HALF.
  EXPECT_NEAR(after.x - before.x, 200.0f * ring.size.x / float(2.0 * MAP_HALF), 0.5f)
      << "east is to the right";
  EXPECT_NEAR(after.y, before.y, 0.5f);
  r.tap("map");
  EXPECT_TRUE(r.hud->panels["map"]->visible);
  EXPECT_EQ(r.hud->full_map.image->texture, drawn);
}

}  // namespace
}  // namespace jz::test
