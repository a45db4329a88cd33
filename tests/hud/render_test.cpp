// The HUD drawn headless (SDL offscreen on llvmpipe) at two window sizes; pictures go to
// $TMPDIR (default /tmp) as hud_<name>.png for a look.
#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include "engine/app/window.h"
#include "engine/render/gl.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/draw_ui.h"
#include "engine/ui/image_rect.h"
#include "engine/ui/panel.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layer.h"
#include "hud_fixture.h"

namespace {

struct Frame {
  int w, h;
  std::vector<uint8_t> rgba;  // top row first
  int draws = 0;
  glm::u8vec4 at(glm::vec2 window_px) const {
    const int x = static_cast<int>(window_px.x), y = static_cast<int>(window_px.y);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Draws into an offscreen colour buffer of exactly w x h (the offscreen driver keeps its
// first window size), reads it back and writes the picture.
Frame draw(eng::SceneTree& tree, int w, int h, const std::string& name) {
  GLuint fbo = 0, rb = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
  glViewport(0, 0, w, h);
  glClearColor(0.35f, 0.55f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const int draws = eng::draw_ui(tree, w, h);
  Frame f{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4), draws};
  std::vector<uint8_t> raw(f.rgba.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &rb);
  for (int y = 0; y < h; ++y)
    std::copy_n(&raw[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &f.rgba[static_cast<size_t>(y) * w * 4]);
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/hud_" + name + ".png";
  stbi_write_png(path.c_str(), w, h, 4, f.rgba.data(), w * 4);
  return f;
}

// A picture of w x h texels of one colour.
std::shared_ptr<eng::Texture> solid_texture(glm::u8vec4 c, int w, int h) {
  eng::Image img = eng::Image::create(w, h, eng::Image::Format::RGBA8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, glm::vec4(c) / 255.0f);
  return eng::Texture::from_image(img);
}

bool is_background(glm::u8vec4 c) {
  return std::abs(c.r - 89) < 6 && std::abs(c.g - 140) < 6 && std::abs(c.b - 191) < 6;
}

}  // namespace

TEST_F(HudTest, DrawsTheFixedWidgetsAndADialogAtTwoWindowSizes) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Window window;
  if (!window.open({.title = "hud", .width = 540, .height = 960, .resizable = true}))
    GTEST_SKIP() << "no GL context";
  eng::set_gl_available(true);
  jz::HUD::image_loader = nullptr;  // the real pictures, where the asset step has made them
  eng::SceneTree tree;
  auto owned = std::make_unique<jz::HUD>();
  jz::HUD* hud = owned.get();
  tree.change_scene(std::move(owned));
  hud->add_money(1234);
  hud->add_wood(3);
  hud->dist_override = 1234;

  const struct { int w, h; } sizes[] = {{540, 960}, {800, 600}};
  for (const auto& sz : sizes) {
    SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
    const int w = sz.w, h = sz.h;
    hud->_close_all();
    hud->sync_widgets_under_dialogs();
    const Frame play = draw(tree, w, h, "play_" + std::to_string(w) + "x" + std::to_string(h));
    const eng::ScreenTransform xf = eng::screen_transform(w, h);
    // Panels show over the cleared background where the layout puts them, nowhere else.
    for (const char* id : {"attack", "run", "shop", "tasks", "joy", "slot0"})
      EXPECT_FALSE(is_background(play.at(xf.screen_to_window(hud->_zone_node(id)->rect().centre())))) << id;
    EXPECT_TRUE(is_background(play.at(xf.screen_to_window({480, 700}))));
    // The whole screen's quads share one stream and every picture one atlas: one draw per kind
    // of quad (panels, pictures, glyphs) for the some forty pictures of the play screen, not
    // one per texture change; the shop's panels over its labels take a few more.
    EXPECT_EQ(play.draws, 3);
    hud->_show_panel("shop");
    hud->sync_widgets_under_dialogs();
    const Frame shop = draw(tree, w, h, "shop_" + std::to_string(w) + "x" + std::to_string(h));
    EXPECT_FALSE(is_background(shop.at(xf.screen_to_window({480, 700}))));
    EXPECT_LE(shop.draws, 6);
    hud->_close_all();
    hud->_show_panel("tasks");
    draw(tree, w, h, "tasks_" + std::to_string(w) + "x" + std::to_string(h));
  }
}

TEST_F(HudTest, PicturesOfManyTexturesShowTheirOwnColoursInOneDraw) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Window window;
  if (!window.open({.title = "atlas", .width = 540, .height = 960, .resizable = true}))
    GTEST_SKIP() << "no GL context";
  eng::set_gl_available(true);
  eng::SceneTree tree;
  auto layer = std::make_unique<eng::UiLayer>("layer");
  constexpr int N = 24;  // more than the sixteen texture units of a draw
  std::vector<glm::u8vec4> colours;
  for (int i = 0; i < N; ++i) {
    const glm::u8vec4 c(40 + 9 * i, 230 - 8 * i, (i * 97) % 256, 255);
    colours.push_back(c);
    auto* pic = layer->add(std::make_unique<eng::ImageRect>("pic"));
    pic->texture = solid_texture(c, 8 + i, 6 + 2 * i);
    pic->fit = eng::ImageFit::Stretch;
    const float x = 40.0f + 220.0f * (i % 4), y = 40.0f + 260.0f * (i / 4);
    pic->place(0, 0, 0, 0, x, y, x + 180.0f, y + 220.0f);
  }
  tree.change_scene(std::move(layer));
  const Frame f = draw(tree, 540, 960, "atlas");
  EXPECT_EQ(f.draws, 1);
  const eng::ScreenTransform xf = eng::screen_transform(540, 960);
  for (int i = 0; i < N; ++i) {
    SCOPED_TRACE(i);
    const glm::vec2 centre(40.0f + 220.0f * (i % 4) + 90.0f, 40.0f + 260.0f * (i / 4) + 110.0f);
    const glm::u8vec4 got = f.at(xf.screen_to_window(centre));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], colours[i][k], 3) << "channel " << k;
  }
}

TEST_F(HudTest, QuadsOfDifferentKindsStackInTheOrderTheyWereDrawn) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Window window;
  if (!window.open({.title = "stack", .width = 540, .height = 960, .resizable = true}))
    GTEST_SKIP() << "no GL context";
  eng::set_gl_available(true);
  eng::SceneTree tree;
  auto layer = std::make_unique<eng::UiLayer>("layer");
  auto picture = [&](glm::u8vec4 c, float x0, float y0, float x1, float y1) {
    auto* pic = layer->add(std::make_unique<eng::ImageRect>("pic"));
    pic->texture = solid_texture(c, 4, 4);
    pic->fit = eng::ImageFit::Stretch;
    pic->place(0, 0, 0, 0, x0, y0, x1, y1);
  };
  auto panel = [&](glm::vec4 fill, float x0, float y0, float x1, float y1) {
    auto* p = layer->add(std::make_unique<eng::Panel>("panel"));
    p->fill = fill;
    p->place(0, 0, 0, 0, x0, y0, x1, y1);
  };
  // A picture, a panel over half of it, a second picture over half of the panel, and a panel
  // clear of them all, drawn after them: the stack must show in that order.
  picture({220, 30, 30, 255}, 100, 100, 500, 300);
  panel({0.1f, 0.8f, 0.1f, 1.0f}, 300, 100, 700, 300);
  picture({30, 30, 220, 255}, 500, 100, 900, 300);
  panel({0.9f, 0.9f, 0.1f, 1.0f}, 100, 600, 300, 800);
  tree.change_scene(std::move(layer));
  const Frame f = draw(tree, 540, 960, "stack");
  const eng::ScreenTransform xf = eng::screen_transform(540, 960);
  const struct {
    glm::vec2 at;
    glm::u8vec4 colour;
    const char* what;
  } expect[] = {{{200, 200}, {220, 30, 30, 255}, "the first picture alone"},
                {{400, 200}, {26, 204, 26, 255}, "the panel over the first picture"},
                {{600, 200}, {30, 30, 220, 255}, "the second picture over the panel"},
                {{800, 200}, {30, 30, 220, 255}, "the second picture alone"},
                {{200, 700}, {230, 230, 26, 255}, "the panel clear of the stack"}};
  for (const auto& e : expect) {
    SCOPED_TRACE(e.what);
    const glm::u8vec4 got = f.at(xf.screen_to_window(e.at));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], e.colour[k], 3) << "channel " << k;
  }
  EXPECT_EQ(f.draws, 4);  // pictures, panels, pictures again: the clear panel joins the first panels
}
