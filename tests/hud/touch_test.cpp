// Touch, mouse and gamepad as the window delivers them: SDL events through the same
// translation the frame loop uses, into a HUD driving a real player.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/app/sdl_input.h"
#include "engine/audio/mixer.h"
#include "engine/ui/screen.h"
#include "hud/hud.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// TouchRig builds SDL events by hand in window pixels, passes them through SdlInput::translate and
// dispatches the results to the scene tree, where the HUD turns them into move_in, look_in and
// button presses on a real player. The window is 0.5625 times the size of the HUD's screen, so
// distances grow on the way: 45 window pixels become 80 screen pixels. A touch arrives twice,
// first as an emulated mouse event and then as the finger's own, and the tests check that the
// finger wins. The HUD and the input translator both remember held pointers, so events must come
// in the order down, motion, up, except where a test breaks it on purpose.
constexpr int WIN_W = 540, WIN_H = 960;
constexpr SDL_TouchID DEVICE = 7;

// The HUD is wired to the rig's player and world before land() runs, so each test starts with the
// player settled on the ground.
struct TouchRig : PlayerRig {
  HUD* hud = nullptr;
  eng::SdlInput input;

  TouchRig() {
    eng::set_window_size(WIN_W, WIN_H);
    hud = scene->add(std::make_unique<HUD>());
    hud->player = player;
    hud->world = world;
    land();
  }
  ~TouchRig() { eng::set_window_size(WIN_W, WIN_H); }

  void send(const SDL_Event& e) {
    // One SDL event can become several input events, and they are dispatched in the order given.
    for (eng::InputEvent& ev : input.translate(e, WIN_W, WIN_H)) tree.dispatch_input(ev);
  }
  void deliver(std::vector<eng::InputEvent> events) {
    for (eng::InputEvent& ev : events) tree.dispatch_input(ev);
  }
  // The id must name a zone that exists at this moment, so a panel's button can be looked up once
  // the panel is shown.
  glm::vec2 window_pos_of(const std::string& id) const {
    return eng::screen_to_window(hud->_zone_node(id)->rect().centre());
  }

  void finger(Uint32 type, SDL_FingerID id, glm::vec2 win, glm::vec2 delta = {0, 0}) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = DEVICE;
    e.tfinger.fingerId = id;
    // SDL gives finger positions and movements as fractions of the window, so x = 270 is sent as
    // 270 / 540 = 0.5.
    e.tfinger.x = win.x / WIN_W;
    e.tfinger.y = win.y / WIN_H;
    e.tfinger.dx = delta.x / WIN_W;
    e.tfinger.dy = delta.y / WIN_H;
    send(e);
  }
  void mouse_button(bool down, glm::vec2 win, Uint32 which) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // The source id tells a real mouse, sent as 0 by these tests, from the mouse that SDL emulates
    // for a touch.
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(win.x);
    e.button.y = int(win.y);
    send(e);
  }
  void mouse_motion(glm::vec2 win, glm::vec2 rel, Uint32 which) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = int(win.x);
    e.motion.y = int(win.y);
    e.motion.xrel = int(rel.x);
    e.motion.yrel = int(rel.y);
    send(e);
  }
  // A touch as SDL delivers it: the emulated mouse event first, then the finger's own.
  void touch_down(SDL_FingerID id, glm::vec2 win) {
    mouse_button(true, win, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, id, win);
  }
  void touch_move(SDL_FingerID id, glm::vec2 from, glm::vec2 to) {
    mouse_motion(to, to - from, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERMOTION, id, to, to - from);
  }
  void touch_up(SDL_FingerID id, glm::vec2 win) {
    mouse_button(false, win, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, id, win);
  }
  float walked_from(glm::vec3 start) const {
    // Height is left out, so a fall or a step up does not count as walking.
    return glm::length(glm::vec2(pos().x - start.x, pos().z - start.z));
  }
};

TEST(TouchOrder, SdlsEmulatedMouseFirstStillWalksThePlayer) {
  TouchRig r;
  const glm::vec2 c = r.window_pos_of("joy");
  glm::vec3 start = r.pos();
  r.tick(60);
  EXPECT_LT(r.walked_from(start), 0.05f) << "standing still without input";
  start = r.pos();
  r.touch_down(41, c);
  // Fingers get small indices in the order they land, whatever their SDL id: 41 becomes 0 here,
  // and in the next test 100 becomes 0 and 200 becomes 1.
  EXPECT_EQ(r.hud->joy_id, 0) << "the finger holds the joystick, not the emulated mouse";
  r.touch_move(41, c, c + glm::vec2(30, 0));
  r.touch_move(41, c + glm::vec2(30, 0), c + glm::vec2(70, 0));
  // 70 window pixels are 124 screen pixels at this size: past the pad's 72-pixel half.
  EXPECT_NEAR(r.player->move_in.x, 1.0f, 1e-4);
  EXPECT_NEAR(r.player->move_in.y, 0.0f, 1e-4);
  r.touch_move(41, c + glm::vec2(70, 0), c + glm::vec2(0, -70));
  // Screen y grows downward while move_in.y grows forward, so dragging up by 70 gives +1.
  EXPECT_NEAR(r.player->move_in.y, 1.0f, 1e-4);
  r.tick(60);
  EXPECT_GT(r.walked_from(start), 1.0f) << "a second of walking, speeding up from rest";
  r.touch_up(41, c + glm::vec2(0, -70));
  EXPECT_EQ(r.hud->joy_id, NO);
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
}

TEST(TouchOrder, TwoThumbsWalkAndLookWhileAThirdFingerJumps) {
  TouchRig r;
  const glm::vec2 c = r.window_pos_of("joy");
  const glm::vec2 look = eng::screen_to_window({480, 700});
  r.touch_down(100, c);
  r.touch_down(200, look);
  EXPECT_EQ(r.hud->joy_id, 0);
  EXPECT_EQ(r.hud->look_id, 1);
  r.touch_move(100, c, c + glm::vec2(0, -20));  // 35.6 screen pixels up: about half speed
  r.touch_move(200, look, look + glm::vec2(45, 0));
  // 20 / 0.5625 = 35.6 screen pixels, and 35.6 / 72 gives a push of 0.494.
  EXPECT_NEAR(r.player->move_in.y, 20 / 0.5625f / 72, 1e-3);
  EXPECT_NEAR(r.player->look_in.x, 45 / 0.5625f * LOOK_RAD_PER_PX, 1e-4);
  const glm::vec2 jump = r.window_pos_of("jump");
  r.touch_down(300, jump);
  EXPECT_TRUE(r.player->jump_q);
  r.touch_up(300, jump);
  EXPECT_EQ(r.hud->joy_id, 0) << "the tap leaves the thumbs alone";
  EXPECT_EQ(r.hud->look_id, 1);
  r.touch_up(200, look + glm::vec2(45, 0));
  EXPECT_GT(r.player->move_in.y, 0.4f) << "lifting the look thumb keeps the walk";
  // The thumb is now 70 left and 20 up from the centre. Scaled to length 1 that is 70 / 72.8 =
  // 0.96 to the left, which clears the 0.9 limit.
  r.touch_move(100, c + glm::vec2(0, -20), c + glm::vec2(-70, -20));
  EXPECT_LT(r.player->move_in.x, -0.9f);
}

TEST(TouchOrder, AToastShownOverTheShopGoesBackToTheTopWhenTheShopCloses) {
  TouchRig r;
  r.hud->_close_all();
  r.hud->_show_panel("shop");
  r.hud->_sell_wood();  // nothing to sell: a toast below the rows
  const float low = r.hud->toast_img->rect().position.y;
  EXPECT_GT(low, eng::SCREEN_H * 0.8f);
  const glm::vec2 close = r.window_pos_of("close_shop");
  r.mouse_button(true, close, 0);
  r.mouse_button(false, close, 0);
  ASSERT_FALSE(r.hud->dialog_open());
  // The toast is placed anew during a frame, so one step is needed after closing. toast_t above
  // zero then shows that the toast moved while still on view and had not run out.
  r.tree.step(0.016);
  EXPECT_GT(r.hud->toast_t, 0.0f);
  EXPECT_LT(r.hud->toast_img->rect().position.y, eng::SCREEN_H * 0.2f) << "in play the toast sits at the top";
}

TEST(TouchOrder, MouseAndKeysKeepWorking) {
  TouchRig r;
  const glm::vec2 c = r.window_pos_of("joy");
  r.mouse_button(true, c, 0);
  // The mouse holds the joystick under its own id, apart from the finger indices that start at 0.
  EXPECT_EQ(r.hud->joy_id, MOUSE_POINTER);
  r.mouse_motion(c + glm::vec2(0, -70), {0, -70}, 0);
  EXPECT_NEAR(r.player->move_in.y, 1.0f, 1e-4) << "a held mouse drags the joystick";
  r.mouse_button(false, c + glm::vec2(0, -70), 0);
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
  const glm::vec2 look = eng::screen_to_window({480, 700});
  r.mouse_button(true, look, 0);
  r.mouse_motion(look + glm::vec2(30, 0), {30, 0}, 0);
  EXPECT_GT(r.player->look_in.x, 0.0f);
  r.mouse_button(false, look + glm::vec2(30, 0), 0);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_r;
  r.send(key);
  EXPECT_EQ(r.hud->run_band, 1);
}

TEST(TouchOrder, AFingerWhoseUpIsLostLetsGoAtTheNextFrame) {
  TouchRig r;
  const glm::vec2 c = r.window_pos_of("joy");
  r.touch_down(5, c);
  r.touch_move(5, c, c + glm::vec2(0, -70));
  ASSERT_GT(r.player->move_in.y, 0.9f);
  // Another device reporting nothing does not touch this device's finger.
  r.deliver(r.input.lost_fingers({{DEVICE + 1, {}}}));
  EXPECT_EQ(r.hud->joy_id, 0);
  // lost_fingers takes, for each device, the fingers it still reports. Finger 5 is listed here, so
  // it stays held.
  r.deliver(r.input.lost_fingers({{DEVICE, {5}}}));
  EXPECT_EQ(r.hud->joy_id, 0);
  r.deliver(r.input.lost_fingers({{DEVICE, {}}}));  // the device no longer has it: its up was lost
  EXPECT_EQ(r.hud->joy_id, NO);
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
  // Events of a finger already let go must not bring it back, or the player would start walking
  // again with nothing touching the pad.
  r.finger(SDL_FINGERMOTION, 5, c + glm::vec2(50, 0));  // stray motion and up of the lost finger
  r.finger(SDL_FINGERUP, 5, c);
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
  EXPECT_EQ(r.input.fingers_down(), 0);
}

TEST(TouchOrder, AThousandEventsInOneFrameLeaveNothingHeld) {
  TouchRig r;
  const glm::vec2 c = r.window_pos_of("joy");
  for (int i = 0; i < 1000; ++i) {
    const SDL_FingerID id = 1000 + i % 7;
    const glm::vec2 p = c + glm::vec2(float(i % 50), -float(i % 30));
    // Downs and ups do not pair: i = 0 presses id 1000 while i = 9 lifts id 1002. Some fingers
    // therefore move without a down and others stay held until release_all.
    if (i % 10 == 0) r.touch_down(id, p);
    r.touch_move(id, p, p + glm::vec2(3, 1));
    if (i % 10 == 9) r.touch_up(id, p);
  }
  r.deliver(r.input.release_all());
  EXPECT_EQ(r.input.fingers_down(), 0);
  EXPECT_EQ(r.hud->joy_id, NO);
  EXPECT_EQ(r.hud->look_id, NO);
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

TEST(TouchOrder, WalkingOnTheGroundPlaysStepsOfItsBiome) {
  TouchRig r;
  r.hud->sound.background = false;
  eng::mixer().stop_all();
  r.walk_toward_plus_x();
  std::vector<std::string> heard;
  for (int f = 0; f < 90; ++f) {
    r.tick();
    r.tree.step(1.0 / 60.0);
    // Voices are gathered on every frame because a short step sound may be over before the walk
    // ends.
    for (auto& [name, gain] : eng::mixer().voices())
      if (std::find(heard.begin(), heard.end(), name) == heard.end()) heard.push_back(name);
  }
  const glm::vec3 p = r.pos();
  const std::string want = step_sound(r.world->biome_at(p.x, p.z), false);
  EXPECT_NE(std::find(heard.begin(), heard.end(), want), heard.end()) << want;
  // The mixer outlives the rig, so its voices are stopped here and do not leak into a later test.
  eng::mixer().stop_all();
}

}  // namespace
}  // namespace jz::test
