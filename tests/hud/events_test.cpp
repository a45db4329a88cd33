// The HUD takes what happened below it from the world's queue, first thing every frame.
#include "hud_fixture.h"
#include "tests/support/game_scene.h"

using jz::HUD;

namespace {

// Places a HUD in a stepped game scene. Posting only fills the world's queue; the HUD reacts when
// frame() steps the tree.
struct EventsHud : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    game = std::make_unique<jz::test::GameScene>();
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);  // the HUD's saved state stays in this test's folder
    hud = game->scene->add(std::make_unique<HUD>());
    hud->world = game->world;
  }
  // The default of zero seconds runs a frame's work without letting time pass, so timed effects do
  // not advance.
  void frame(double dt = 0.0) { game->tree.step(dt); }
  std::unique_ptr<jz::test::GameScene> game;
  // Borrowed: the scene owns the HUD, so this pointer is valid only while game lives.
  HUD* hud = nullptr;
};

TEST_F(EventsHud, CollectedDropsCountIntoTheirSlots) {
  game->world->events.post(jz::Collected{"wood", 3});
  game->world->events.post(jz::Collected{"stone", 2});
  game->world->events.post(jz::Collected{"wood", 1});
  EXPECT_EQ(hud->wood, 0) << "nothing counts before the HUD's frame";
  frame();
  EXPECT_EQ(hud->wood, 4);
  EXPECT_EQ(hud->stone, 2);
  // Slot 0 shows wood and slot 1 stone. The two wood events, 3 and 1, must add up to "4" in both
  // the slot and the separate label.
  EXPECT_EQ(hud->slot_counts[0]->text, "4");
  EXPECT_TRUE(hud->slot_icons[1]->visible);
  EXPECT_EQ(hud->lbl_wood->text, "4");
  EXPECT_TRUE(game->world->events.empty());
  frame();
  EXPECT_EQ(hud->wood, 4) << "each event counts once";
}

TEST_F(EventsHud, AnUnknownKindIsLoggedAndCountsNothing) {
  game->world->events.post(jz::Collected{"gold", 9});
  // Capturing starts after the setup, so the search sees only what this frame prints.
  testing::internal::CaptureStdout();
  frame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("HUD collected unknown kind=gold amount=9"), std::string::npos) << out;
  EXPECT_EQ(hud->wood + hud->stone + hud->money, 0);
}

TEST_F(EventsHud, AHurtFlashesAndAFellingHitToasts) {
  game->world->events.post(jz::Hurt{12.0f});
  frame(0.25);
  EXPECT_NEAR(hud->flash->modulate.a, 0.21f, 1e-5) << "the flash starts in the frame and fades with it";
  // The two hits get separate frames, so that the first can be seen to leave the toast empty
  // before the second sets it.
  game->world->events.post(jz::HitLanded{true});
  frame();
  EXPECT_EQ(hud->last_toast, "");
  game->world->events.post(jz::HitLanded{false});
  frame();
  EXPECT_EQ(hud->last_toast, "t_fell");
}

TEST_F(EventsHud, OtherResultsPassWithoutChangingTheCounters) {
  game->world->events.post(jz::Felled{{1, 2, 3}});
  game->world->events.post(jz::RockBroken{{4, 5, 6}});
  game->world->events.post(jz::AnimalKilled{"cow"});
  game->world->events.post(jz::Bought{"car", 500});
  frame();
  // An empty queue shows that the events were consumed, not left waiting, so the unchanged
  // counters below mean something. The 500 in the Bought event, for one, must not reach money.
  EXPECT_TRUE(game->world->events.empty());
  EXPECT_EQ(hud->wood + hud->stone + hud->money, 0);
  EXPECT_EQ(hud->last_toast, "");
}

}  // namespace
