// The window's behaviour in the frame loop: a paused game holds physics and timers and lets
// go of what was held, and closing the window tells the scene before the loop ends with 0.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "engine/input/input.h"

using namespace eng;

namespace {

struct Watcher : Node {
  std::vector<InputEvent> seen;
  int frames = 0;
  int quit_after = -1;
  std::function<void(int frame)> on_frame;
  void input(InputEvent& ev) override { seen.push_back(ev); }
  void process(double) override {
    ++frames;
    if (on_frame) on_frame(frames);
    if (frames == quit_after) tree()->quit(7);
  }
  int count(InputEvent::Type t) const {
    return int(std::count_if(seen.begin(), seen.end(), [t](const InputEvent& e) { return e.type == t; }));
  }
};

SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

struct WindowApp : ::testing::Test {
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WindowConfig cfg;
    cfg.width = 64;
    cfg.height = 114;
    ASSERT_TRUE(app.open(cfg));
  }
  void TearDown() override { Input::release_all(); }
  App app;
};

TEST_F(WindowApp, FocusLossPausesHoldsTimeAndReleasesWhatWasHeld) {
  auto scene = std::make_unique<Watcher>();
  Watcher* w = scene.get();
  w->quit_after = 6;
  std::vector<double> times;
  std::vector<uint64_t> ticks;
  w->on_frame = [&](int frame) {
    times.push_back(app.tree().game_time());
    ticks.push_back(app.tree().physics_frame_count());
    if (frame != 1) return;
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.touchId = 3;
    down.tfinger.fingerId = 9;
    app.handle_event(down);
    Input::set_key_pressed(key::W, true);
    app.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  };
  EXPECT_EQ(app.run(std::move(scene)), 7);
  EXPECT_TRUE(app.paused());
  EXPECT_EQ(w->count(InputEvent::Type::TouchPress), 1);
  EXPECT_EQ(w->count(InputEvent::Type::TouchRelease), 1) << "the held finger is let go";
  EXPECT_FALSE(Input::is_key_pressed(key::W));
  EXPECT_EQ(app.input().fingers_down(), 0);
  // Frames 2 to 6 ran paused (about 50 ms each): no physics tick, no game time.
  ASSERT_EQ(times.size(), 6u);
  for (size_t f = 2; f < times.size(); ++f) {
    EXPECT_EQ(times[f], times[1]) << "frame " << f + 1;
    EXPECT_EQ(ticks[f], ticks[1]) << "frame " << f + 1;
  }
  app.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(app.paused());
}

// A scene swapped in is first drawn after its first step: a frame drawn in between would show
// it before any of it ran, its camera and bodies not yet placed.
TEST_F(WindowApp, ANewSceneIsDrawnOnlyAfterItsFirstStep) {
  auto first = std::make_unique<Watcher>();
  uint64_t drawn_at_change = 0, drawn_at_first_step = 0;
  first->on_frame = [&](int frame) {
    if (frame != 2) return;
    drawn_at_change = app.frames_drawn();
    auto next = std::make_unique<Watcher>();
    next->quit_after = 3;
    next->on_frame = [&](int f) {
      if (f == 1) drawn_at_first_step = app.frames_drawn();
    };
    app.tree().change_scene(std::move(next));
  };
  EXPECT_EQ(app.run(std::move(first)), 7);
  EXPECT_EQ(drawn_at_change, 1u);
  EXPECT_EQ(drawn_at_first_step, drawn_at_change);
}

TEST_F(WindowApp, MinimisedStaysPausedUntilRestoredAndFocused) {
  app.handle_event(window_event(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(app.paused());
  app.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  app.handle_event(window_event(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(app.paused()) << "restored but not yet focused";
  app.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(app.paused());
}

TEST_F(WindowApp, ClosingTellsTheSceneAndQuitsWithZero) {
  auto scene = std::make_unique<Watcher>();
  Watcher* w = scene.get();
  w->quit_after = 200;  // a safety net: the close must end the loop first
  w->on_frame = [](int frame) {
    if (frame != 2) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(app.run(std::move(scene)), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(w->count(InputEvent::Type::Close), 1);
  EXPECT_LT(w->frames, 5);
  EXPECT_NE(out.find("WINDOW closed"), std::string::npos) << out;
}

}  // namespace
