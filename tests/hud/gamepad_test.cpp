// A gamepad plugged in through SDL's virtual joystick: its events pass the same translation
// the frame loop uses into a HUD driving a real player.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/app/sdl_input.h"
#include "engine/input/input.h"
#include "hud/hud.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// Adds a HUD and one virtual controller to the player rig. plug(), unplug(), axis() and button()
// change the device and then pump, so the resulting events have been dispatched into the tree when
// the call returns.
struct PadRig : PlayerRig {
  HUD* hud = nullptr;
  eng::SdlInput input;
  SDL_Joystick* stick = nullptr;
  int device = -1;

  PadRig() {
    hud = scene->add(std::make_unique<HUD>());
    hud->player = player;
    hud->world = world;
    land();
  }
  ~PadRig() {
    // Comes before the subsystem closes, because detaching still needs SDL. The events it pumps
    // reach a live tree, as the base class is destroyed after this body.
    unplug();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  bool plug() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    // Zero-filling leaves the optional callbacks null. SDL refuses the descriptor unless its
    // version field is set.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) return false;
    stick = SDL_JoystickOpen(device);
    // Delivers the device-added event, so the pad is already known to the input translator when
    // plug() returns.
    pump();
    return stick != nullptr;
  }
  void unplug() {
    // Makes a second call harmless: a test may unplug by itself and the destructor will call this
    // again.
    if (!stick) return;
    SDL_JoystickClose(stick);
    stick = nullptr;
    SDL_JoystickDetachVirtual(device);
    pump();
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      for (eng::InputEvent& ev : input.translate(e, 540, 960)) tree.dispatch_input(ev);
  }
  void axis(SDL_GameControllerAxis a, float v) {
    // SDL axes are signed 16-bit, so v must stay within -1 to 1; -0.15 becomes -4915.
    SDL_JoystickSetVirtualAxis(stick, a, Sint16(v * 32767));
    pump();
  }
  void button(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick, b, 1);
    // SDL reads the virtual state when it polls. Without this pump the release would overwrite the
    // press and no button event would appear.
    pump();
    SDL_JoystickSetVirtualButton(stick, b, 0);
    pump();
  }
};

TEST(Gamepad, LeftStickWalksWithADeadZoneAndUnpluggingStops) {
  PadRig r;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(r.plug()) << SDL_GetError();
  EXPECT_EQ(r.input.gamepads(), 1);
  r.axis(SDL_CONTROLLER_AXIS_LEFTY, -0.15f);  // a resting stick's drift
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
  const glm::vec3 start = r.pos();
  r.axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // pushed forward
  // SDL reports a stick pushed forward as negative Y, while move_in.y is positive for forward, so
  // the sign flips on the way.
  EXPECT_NEAR(r.player->move_in.y, 1.0f, 1e-3);
  EXPECT_NEAR(r.player->move_in.x, 0.0f, 1e-3);
  r.tick(60);
  EXPECT_GT(glm::length(glm::vec2(r.pos().x - start.x, r.pos().z - start.z)), 1.0f);
  r.unplug();  // mid-press
  // The stick was still held at -1, so the unplugging itself has to stop the walk.
  EXPECT_EQ(r.player->move_in, glm::vec2(0.0f));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("GAMEPAD connected"), std::string::npos) << out;
  EXPECT_NE(out.find("GAMEPAD disconnected"), std::string::npos) << out;
  EXPECT_EQ(r.input.gamepads(), 0);
}

TEST(Gamepad, RightStickLooksAndButtonsAct) {
  PadRig r;
  ASSERT_TRUE(r.plug()) << SDL_GetError();
  r.axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
  // Cleared so that the value read after the step can come only from the held stick.
  r.player->look_in = glm::vec2(0.0f);
  r.tree.step(0.1);  // the HUD turns the look by the stick every frame
  EXPECT_GT(r.player->look_in.x, 0.1f);
  r.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
  r.button(SDL_CONTROLLER_BUTTON_A);
  // No step runs after the button press, so the queued jump is still there to be read.
  EXPECT_TRUE(r.player->jump_q);
  r.button(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(r.hud->run_band, 1);
  r.button(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(r.player->attacking);
  r.button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(r.player->emote, Emote::wave);
}

TEST(Gamepad, DpadWalksTheShopRowsAndAPressesTheFocusedOne) {
  PadRig r;
  ASSERT_TRUE(r.plug()) << SDL_GetError();
  r.button(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(r.hud->panels["shop"]->visible);
  r.tree.step(0.0);
  // Walk down until the focus reaches the animals tab, then press it.
  bool reached = false;
  // The limit of 80 presses turns a focus that never arrives into a failed ASSERT instead of an
  // endless loop.
  for (int i = 0; i < 80 && !reached; ++i) {
    r.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    reached = r.hud->pad_focus.get() == r.hud->_zone_node("tab_animals");
  }
  ASSERT_TRUE(reached);
  // A zero-length frame lets the HUD update its focus ring before the check without advancing
  // time.
  r.tree.step(0.0);
  EXPECT_TRUE(r.hud->pad_ring->visible);
  r.button(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(r.hud->shop_pages["animals"]->visible);
  r.button(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(r.hud->dialog_open());
  r.tree.step(0.0);
  EXPECT_FALSE(r.hud->pad_ring->visible);
}

}  // namespace
}  // namespace jz::test
