// Body picker portraits (--busts): each body file of the HUD's list, alone before a flat
// background and lit by the ambient light only, as a 96 x 96 head-and-shoulders picture.
#include <algorithm>
#include <cmath>

#include "diagnostics/modes_lobby.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/assets/gltf.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_layer.h"
#include "hud/hud.h"
#include "player/player.h"
#include "shell/main_scene.h"

namespace jz {

namespace {

constexpr glm::vec3 BUST_BACKGROUND{0.62f, 0.66f, 0.7f};
// Added in world axes to the point where the body is put: eye height is 1.62 and the camera stands
// 0.62 out along +Z. The camera is moved but given no rotation, so a change here shifts the
// framing and cannot tilt it.
constexpr glm::vec3 BUST_EYE{0.0f, 1.62f, 0.62f};
constexpr int BUST_SIZE = 96;
constexpr float BUST_CROP = 0.45f;

// The body's meshes in their rest pose, each surface with its base colour and picture.
std::unique_ptr<eng::Object3D> body_instance(const eng::GltfScene& scene) {
  // Builds an unparented tree that the caller owns until it is added to a scene. Each surface gets
  // a material of its own, so nothing is shared between two bodies.
  auto root = std::make_unique<eng::Object3D>("BustBody");
  for (const eng::GltfMesh& m : scene.meshes) {
    auto mesh = std::make_shared<eng::Mesh>();
    for (const eng::GltfSurface& s : m.surfaces) {
      auto mat = std::make_shared<eng::StandardMaterial>();
      mat->albedo_color = s.base_color;
      if (s.base_color_image) mat->albedo_texture = eng::Texture::from_image(*s.base_color_image);
      // Only masked surfaces change the transparency mode; the cutoff is copied for the others as
      // well, and they keep the material's default mode.
      if (s.alpha_mode == eng::GltfAlphaMode::Mask)
        mat->transparency = eng::Material::Transparency::AlphaScissor;
      mat->alpha_scissor = s.alpha_cutoff;
      if (s.double_sided) mat->cull = eng::Material::Cull::Disabled;
      mesh->add_surface(s.arrays, mat);
    }
    auto mi = std::make_unique<eng::MeshInstance>(m.name);
    mi->mesh = mesh;
    // In glTF the joints place a skinned mesh and its node transform is ignored, so the transform
    // is applied to unskinned meshes alone. The first surface decides for the whole mesh.
    if (!m.surfaces.empty() && !m.surfaces[0].skin) mi->transform = eng::Transform3D::from_mat4(m.transform);
    root->add(std::move(mi));
  }
  return root;
}

// The centred square of a top-down frame, BUST_CROP of its smaller side, scaled bilinearly.
eng::Image bust_crop(const eng::Image& frame) {
  // For a 1280 x 720 frame the side is 0.45 * 720 = 324 pixels and the origin is (478, 198), so
  // one output pixel spans 3.375 frame pixels.
  const float side = BUST_CROP * float(std::min(frame.width(), frame.height()));
  const glm::vec2 origin = glm::vec2(frame.width(), frame.height()) * 0.5f - side * 0.5f;
  eng::Image out = eng::Image::create(BUST_SIZE, BUST_SIZE, eng::Image::Format::RGB8);
  for (int y = 0; y < BUST_SIZE; ++y)
    for (int x = 0; x < BUST_SIZE; ++x) {
      // The two halves convert between pixel centres and pixel indices. In the 1280 x 720 example,
      // output column 0 samples 478 + 0.5 * 3.375 - 0.5 = 479.1875: column 479 mixed with 0.1875
      // of column 480.
      const glm::vec2 p = origin + (glm::vec2(x, y) + 0.5f) * (side / BUST_SIZE) - 0.5f;
      const int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
      const float fx = p.x - x0, fy = p.y - y0;
      auto at = [&](int xx, int yy) {
        return frame.get_pixel(std::clamp(xx, 0, frame.width() - 1), std::clamp(yy, 0, frame.height() - 1));
      };
      const glm::vec4 top = glm::mix(at(x0, y0), at(x0 + 1, y0), fx);
      const glm::vec4 bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
      out.set_pixel(x, y, glm::mix(top, bottom, fy));
    }
  return out;
}

// Leaves only the player, the environment and the HUD shown under the root, with a flat
// background; the HUD and the player's own body are hidden too.
void clear_stage(Main& root, Player& p, HUD& hud) {
  // Looks at the root's direct children only. It runs once before the loop, so the bodies and
  // cameras added later stay visible.
  for (const auto& c : root.children()) {
    eng::Node* n = c.get();
    if (auto* env = dynamic_cast<eng::EnvironmentHolder*>(n)) {
      if (env->environment) {
        env->environment->background = eng::Environment::Background::Color;
        env->environment->background_color = BUST_BACKGROUND;
      }
      continue;
    }
    // The player node itself stays shown, because its position anchors each portrait; its model
    // and shadow blob are hidden one by one below.
    if (n == &p || n == &hud) continue;
    if (dynamic_cast<eng::Object3D*>(n) || dynamic_cast<eng::UiLayer*>(n)) n->visible = false;
  }
  hud.visible = false;
  if (p.model) p.model->visible = false;
  if (p.shadow_blob) p.shadow_blob->visible = false;
}

}  // namespace

eng::Task<> run_busts(Shots& s) {
  const Cast cast = co_await s.open("BUSTS", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  co_await s._teleport(520.0, 380.0);
  co_await s._w(1.0);
  clear_stage(*s.main, *cast.player, *cast.hud);
  const std::string dir = eng::workspace_dir() + "/game/ui";
  if (!eng::ensure_dir(dir)) eng::log("BUSTS unwritable ", dir);
  int made = 0;
  for (const std::string& body : cast.hud->body_list) {
    std::optional<eng::GltfScene> scene = eng::load_gltf(eng::asset_path(body));
    // A body that cannot be loaded is skipped without using up a picture number: made counts the
    // bodies loaded so far.
    if (!scene) continue;
    const glm::vec3 at = cast.player->global_position();
    eng::Object3D* inst = s.main->add(body_instance(*scene));
    // Placed after being added, since a global position depends on the parent.
    inst->set_global_position(at);
    auto c = std::make_unique<eng::Camera>("BustCamera");
    c->fov_deg = 40.0f;
    eng::Camera* cam = s.main->add(std::move(c));
    cam->set_global_position(at + BUST_EYE);
    cam->make_current();
    co_await s._w(0.25);
    eng::App* app = eng::App::instance();
    if (!app) {
      s.end_missing("BUSTS no window");
      co_return;
    }
    // The capture has to be requested before the awaited frame is drawn and collected after it.
    app->request_capture();
    co_await eng::frame_drawn();
    eng::Image frame = app->take_capture();
    const std::string path = dir + "/cast_bust_" + std::to_string(made) + ".png";
    if (frame.empty()) {
      eng::log("SHOT_FAILED ", path, " no_frame");
    } else {
      // bust_crop works on a top-down frame, so the rows are turned over first.
      frame.flip_y();
      if (!bust_crop(frame).save_png(path)) eng::log("BUST unwritable ", path);
    }
    eng::log("BUST ", made, " ", path);
    ++made;
    // Both are released before the next body is added at the same spot; otherwise the portraits
    // would overlap.
    cam->queue_free();
    inst->queue_free();
  }
  eng::log("BUSTS_DONE ", made);
  s.end();
}

}  // namespace jz
