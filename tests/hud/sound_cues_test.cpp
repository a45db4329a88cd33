// The game's sound cues: which sound each drained result plays, how far sounds carry, the
// step sound by ground, and the ambience by biome.
#include "hud/sound_cues.h"

#include "engine/audio/mixer.h"
#include "hud_fixture.h"
#include "player/player.h"
#include "tests/support/game_scene.h"

using jz::HUD;

namespace {

// The fixture puts a HUD into a game scene and hands it the world, so an event posted to the
// world's queue is drained on a tree step and turned into a voice in the mixer, whose names and
// gains the tests read. The mixer is shared by the whole process, so it is stopped before and
// after each test. The remaining tests call the distance and step sound functions directly.
struct CueHud : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    eng::mixer().stop_all();
    game = std::make_unique<jz::test::GameScene>();
    // Set after the scene and before the HUD, so the HUD is built with the fixture's own directory
    // as its data home.
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    hud = game->scene->add(std::make_unique<HUD>());
    hud->world = game->world;
  }
  void TearDown() override {
    eng::mixer().stop_all();
    HudTest::TearDown();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (auto& [name, gain] : eng::mixer().voices()) n.push_back(name);
    return n;
  }
  std::unique_ptr<jz::test::GameScene> game;
  HUD* hud = nullptr;
};

TEST_F(CueHud, EachResultPlaysItsSound) {
  struct Case {
    jz::GameEvent event;
    const char* sound;
  };
  const Case cases[] = {
      {jz::HitLanded{true}, "chop"},
      {jz::Felled{{0, 0, 0}}, "fell"},
      {jz::RockBroken{{0, 0, 0}}, "rock_break"},
      {jz::Collected{"wood", 1}, "collect"},
      {jz::Hurt{5.0f}, "hurt"},
      {jz::AnimalKilled{"cow"}, "call_cow"},
      {jz::Bought{"axe", 50}, "coins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    eng::mixer().stop_all();
    game->world->events.post(c.event);
    // A step of zero seconds is enough to drain the queue.
    game->tree.step(0.0);
    EXPECT_EQ(names(), std::vector<std::string>{c.sound});
  }
}

TEST(SoundCues, DistanceGainIsFullNearAndGoneFar) {
  // Full gain up to 4, then 4/d times (60 - d)/56: at 8 that is 0.5 * 52/56 = 0.464, and at 60 it
  // reaches zero.
  const std::pair<float, float> cases[] = {{0, 1},  {4, 1},  {8, 0.5f * 0.9286f}, {30, 0.1333f * 0.5357f},
                                           {60, 0}, {500, 0}};
  for (auto [d, g] : cases) EXPECT_NEAR(jz::distance_gain(d), g, 1e-3) << d;
  for (float d = 1; d < 70; d += 1) EXPECT_LE(jz::distance_gain(d + 1), jz::distance_gain(d)) << d;
}

TEST(SoundCues, StepsSoundByTheGroundUnderThem) {
  EXPECT_EQ(jz::step_sound(jz::B_FOREST, false), "step_grass");
  EXPECT_EQ(jz::step_sound(jz::B_PLAINS, false), "step_grass");
  EXPECT_EQ(jz::step_sound(jz::B_DESERT, false), "step_sand");
  EXPECT_EQ(jz::step_sound(jz::B_SNOW, false), "step_snow");
  // The second argument overrides the biome, so snow gives the wood step here.
  EXPECT_EQ(jz::step_sound(jz::B_SNOW, true), "step_wood");
}

TEST_F(CueHud, AFarFellingIsQuieterAndOneOutOfRangeIsSilent) {
  auto player = std::make_unique<jz::Player>();
  jz::Player* p = game->scene->add(std::move(player));
  p->set_global_position({0, 10, 0});
  hud->sound.background = false;
  // All heights are 10, so the distances are 2, 20 and 100. The last is past 60 and must add no
  // voice at all, which is why two are expected.
  hud->sound.on_event(jz::Felled{{0, 10, 2}}, p);
  hud->sound.on_event(jz::Felled{{20, 10, 0}}, p);
  hud->sound.on_event(jz::Felled{{100, 10, 0}}, p);
  const auto v = eng::mixer().voices();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0].second, 1.0f);
  EXPECT_NEAR(v[1].second, jz::distance_gain(20), 1e-5);
}

}  // namespace
