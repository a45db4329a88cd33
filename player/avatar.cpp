// The avatar body: loading and dressing a skinned body file, its culling bounds and material
// fixes, the scale rule, the bone-posing helpers, the finger curl and the procedural bone
// posing used when no clips are baked.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/gltf.h"
#include "engine/assets/scene_instance.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/skeleton_node.h"
#include "engine/render/texture.h"
#include "player/player.h"

namespace jz {

namespace {

constexpr const char* CAST_TEX_DIR = "assets/cast/tex/";
constexpr float DRESS_ROUGHNESS = 0.85f;
constexpr float CULL_MARGIN = 1.8f;
const eng::AABB BODY_BOX{{-0.85f, -1.05f, -0.95f}, {0.85f, 1.1f, 0.95f}};
constexpr float HEAD_HEIGHT = 1.72f;
// Keeps the scale division away from zero or tiny head heights.
constexpr float MIN_HEAD_OFFSET = 0.01f;
// Read only by the FINGERS log line, where 0.34 rad prints as 19 degrees; the bending itself uses
// the angles in FINGER_ROWS.
constexpr float PROXIMAL_CURL = 0.34f;

const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

glm::mat4 turn(glm::vec3 axis, float ang) { return glm::rotate(glm::mat4(1.0f), ang, axis); }

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative char values, which
  // non-ASCII bytes can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// JPEG carries no alpha channel, so such a picture can be drawn opaque.
bool opaque_picture(const std::string& path) {
  const std::string p = lower(path);
  return p.ends_with(".jpg") || p.ends_with(".jpeg");
}

// Each surface of every mesh instance under n with the material it is drawn with.
template <class F>
void each_surface(eng::Node* n, F&& f) {
  n->walk([&](eng::Node* c) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(c);
    // Nodes without a mesh are skipped. A mesh shared by two instances is visited once for each of
    // them.
    if (!mi || !mi->mesh) return;
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) f(*mi, s);
  });
}

// Depth first, testing the node itself before its children; null when the tree holds none.
eng::Skeleton3D* first_skeleton(eng::Node* n) {
  if (auto* sk = dynamic_cast<eng::Skeleton3D*>(n)) return sk;
  for (const auto& c : n->children())
    if (eng::Skeleton3D* sk = first_skeleton(c.get())) return sk;
  return nullptr;
}

// Finger bend axes (0, a, b·side) and the angles of the segments "", "1", "2".
struct FingerRow {
  float a, b, ang[3];
};
// The row is the digit after "Finger" in the bone name, and the index into ang is the segment
// along that finger.
constexpr FingerRow FINGER_ROWS[5] = {{0.995f, 0.095f, {0.2f, 0.28f, 0.18f}},
                                      {-0.05f, 0.999f, {0.34f, 0.52f, 0.3f}},
                                      {-0.327f, 0.945f, {0.34f, 0.52f, 0.3f}},
                                      {-0.345f, 0.939f, {0.34f, 0.52f, 0.3f}},
                                      {-0.503f, 0.864f, {0.38f, 0.55f, 0.32f}}};

}  // namespace

// Loads the new body before touching the old one, so a failed load leaves the current model in
// place and builds the procedural one only when there is none.
void Player::set_body(const std::string& path) {
  eng::log("SETBODY path=", path);
  std::optional<eng::GltfScene> scene = eng::load_gltf(eng::asset_path(path));
  if (!scene) {
    eng::log("AVATAR load failed ", path, " - KEEPING the current model rather than rebuilding primitives");
    if (!model) _build_model();
    return;
  }
  _release_model();
  // Finger poses hold bone indices of the old skeleton, so they must not survive into the new one.
  mocap_data.clear();
  finger_poses.clear();
  avatar_scale = 1.0f;

  auto holder = std::make_unique<eng::Object3D>("Model");
  holder->set_rotation({0.0f, float(M_PI), 0.0f});
  // The tree owns these nodes; avatar_body and model are plain pointers into it, which
  // _release_model has to null.
  avatar_body = holder->add(eng::instance_scene(*scene, std::filesystem::path(path).stem().string()));
  model = add(std::move(holder));
  // Copied so that the easing in _animate starts from the real rotation.
  model_rot = model->rotation();
  _prepare_avatar(path);
}

// Works in order: replacement pictures, culling and material fixes, then scale, mocap and fingers,
// which need a skeleton. A body without one is still dressed but keeps scale 1.
void Player::_prepare_avatar(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  // Dressing from the replacement pictures.
  each_surface(avatar_body, [&](eng::MeshInstance& mi, size_t s) {
    auto* old = dynamic_cast<eng::StandardMaterial*>(mi.mesh->surface_material(s).get());
    if (!old || !old->albedo_texture) return;
    const std::string& tex = old->albedo_texture->path;
    // "_head" is tested first, so a path holding both marks counts as a head. Textures with
    // neither mark keep their material.
    const char* suffix = tex.find("_head") != std::string::npos   ? "_head"
                         : tex.find("_body") != std::string::npos ? "_body"
                                                                  : nullptr;
    if (!suffix) return;
    // A body file with stem "guard" and a "_head" texture looks for
    // assets/cast/tex/guard_head.jpg; if that is absent, the original surface stays.
    const std::string repl = CAST_TEX_DIR + stem + suffix + ".jpg";
    if (!std::filesystem::exists(eng::asset_path(repl))) return;
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo_texture = eng::load_texture(repl);
    m->roughness = DRESS_ROUGHNESS;
    m->transparency = old->transparency;
    m->alpha_scissor = old->alpha_scissor;
    // Logged before the swap because tex refers to a string held through the old material, which
    // the mesh may release when it is replaced.
    eng::log("DRESS surface ", s, " ", file_name(tex), " -> ", file_name(repl));
    mi.mesh->set_surface_material(s, std::move(m));
  });
  avatar_skel = first_skeleton(avatar_body);
  eng::log("SKEL found=", eng::boolword(avatar_skel != nullptr));
  // Fixed culling bounds, no shadow from the body, and the material fixes.
  avatar_body->walk([](eng::Node* n) {
    if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) {
      mi->extra_cull_margin = CULL_MARGIN;
      mi->custom_aabb = BODY_BOX;
      mi->cast_shadow = eng::ShadowCasting::Off;
    }
  });
  each_surface(avatar_body, [](eng::MeshInstance& mi, size_t s) {
    // An override is what actually gets drawn, so it is the one to fix when present.
    eng::Material* m = mi.material_override ? mi.material_override.get() : mi.mesh->surface_material(s).get();
    auto* sm = dynamic_cast<eng::StandardMaterial*>(m);
    if (!sm) return;
    // Comes after the dressing so that replacement materials are covered too. Surfaces become
    // cut-outs at alpha 0.5 with depth writing, then JPEG ones are turned back to opaque.
    sm->transparency = eng::Material::Transparency::AlphaScissor;
    sm->alpha_scissor = 0.5f;
    sm->depth_write = true;
    if (sm->albedo_texture && opaque_picture(sm->albedo_texture->path)) {
      sm->alpha_scissor = 0.0f;
      sm->transparency = eng::Material::Transparency::Opaque;
    }
  });
  if (!avatar_skel) {
    eng::log("AVATAR no skeleton ", path);
    return;
  }
  std::string names;
  for (int i = 0; i < avatar_skel->bone_count(); ++i) names += (i ? ", " : "") + avatar_skel->bone_name(i);
  eng::log("BONES ", names);
  const int head = _bone("Bip01 Head");
  // Column 3 of the rest matrix is its translation. A head at 0.86 gives a scale of 1.72 / 0.86 =
  // 2; a missing head bone gives 0 and leaves the scale alone.
  const float h = head >= 0 ? avatar_skel->bone_rest(head)[3].y : 0.0f;
  if (h > MIN_HEAD_OFFSET) {
    avatar_scale = HEAD_HEIGHT / h;
    model->set_scale(glm::vec3(avatar_scale));
    eng::log("AVATAR scale=", eng::fixed(avatar_scale, 3));
  }
  build_mocap();
  _build_finger_poses();
}

// Gives -1 without a skeleton; the posing helpers skip negative indices, so bodies lacking some
// bones still work.
int Player::_bone(const std::string& name) const { return avatar_skel ? avatar_skel->find_bone(name) : -1; }

// The handle is resolved at the time of the call, so a skeleton that has since gone is simply
// ignored.
void Player::_sbp(eng::Handle<eng::Skeleton3D> sk, int i, const glm::mat4& tr) {
  if (eng::Skeleton3D* s = sk.get()) s->set_bone_pose(i, tr);
}

// Replaces the whole bone pose with a pure rotation, discarding any earlier rotation or offset.
void Player::_pose_bone(const std::string& name, glm::vec3 axis, float ang) {
  const int i = _bone(name);
  if (i >= 0) avatar_skel->set_bone_pose(i, turn(axis, ang));
}

void Player::_pose_bone2(const std::string& name, glm::vec3 ax1, float a1, glm::vec3 ax2, float a2) {
  // The right-hand factor acts first: the bone turns by a2 about ax2, then by a1 about ax1.
  const int i = _bone(name);
  if (i >= 0) avatar_skel->set_bone_pose(i, turn(ax1, a1) * turn(ax2, a2));
}

void Player::_build_finger_poses() {
  finger_poses.clear();
  // The sign s mirrors the sideways part of the bend axis between the hands.
  for (const auto& [side, s] : {std::pair{"L", 1.0f}, std::pair{"R", -1.0f}})
    for (int f = 0; f < 5; ++f)
      for (int k = 0; k < 3; ++k) {
        // The first segment has no number of its own: finger 2 on the left is "Bip01 L Finger2",
        // then "Bip01 L Finger21" and "Bip01 L Finger22".
        const std::string name =
            std::string("Bip01 ") + side + " Finger" + std::to_string(f) + (k ? std::to_string(k) : "");
        const int i = _bone(name);
        if (i < 0) continue;
        const FingerRow& r = FINGER_ROWS[f];
        finger_poses.push_back({i, glm::normalize(glm::vec3(0.0f, r.a, r.b * s)), r.ang[k]});
      }
  eng::log("FINGERS bones=", finger_poses.size(),
           " curl_deg_proximal=", static_cast<int>(PROXIMAL_CURL * 180.0f / float(M_PI)));
}

// Adds the curl on top of the current pose, so calling it twice without a reset in between would
// bend the fingers twice as far.
void Player::_apply_fingers() {
  if (!avatar_skel || finger_poses.empty()) return;
  if (!finger_applied_once) {
    finger_applied_once = true;
    eng::log("FINGERS applied first time, entries=", finger_poses.size());
  }
  for (const FingerPose& fp : finger_poses) {
    const glm::mat4 pose = avatar_skel->bone_pose(fp.i);
    // Only the rotation part is turned; the offset is put back unchanged, as turning it too would
    // swing the segment away from its joint.
    glm::mat4 curled = turn(fp.axis, fp.ang) * glm::mat4(glm::mat3(pose));
    curled[3] = pose[3];
    avatar_skel->set_bone_pose(fp.i, curled);
  }
}

// Fallback gait driven by the same walk_phase and amp as the procedural limbs. The -1.18 on the
// upper arms is a constant offset, with the swing added about Y in opposite directions.
void Player::_avatar_pose(float amp) {
  const float sw = std::sin(walk_phase), cs = std::cos(walk_phase);
  _pose_bone2("Bip01 L UpperArm", Z, -1.18f, Y, -0.42f * sw * amp);
  _pose_bone2("Bip01 R UpperArm", Z, -1.18f, Y, 0.42f * sw * amp);
  _pose_bone("Bip01 Spine1", X, 0.02f * (1.0f - amp) * float(std::sin(1.6 * anim_t)));
  _pose_bone("Bip01 L Thigh", Y, 0.5f * sw * amp);
  _pose_bone("Bip01 R Thigh", Y, -0.5f * sw * amp);
  // The calves take turns: at phase pi with amp 1 the left is at -1.1 and the right at -0.05.
  _pose_bone("Bip01 L Calf", Y, -0.05f - 1.05f * std::max(0.0f, -cs) * amp);
  _pose_bone("Bip01 R Calf", Y, -0.05f - 1.05f * std::max(0.0f, cs) * amp);
  for (const char* fore : {"Bip01 L Forearm", "Bip01 R Forearm"}) _pose_bone(fore, Z, -0.2f - 0.3f * amp);
}

void Player::_animate_skeleton(double delta, float amp) {
  // Finger bones start each step from rest, so the curl is composed once per step even on
  // bones that no clip drives.
  for (const FingerPose& fp : finger_poses) avatar_skel->set_bone_pose(fp.i, glm::mat4(1.0f));
  // Clips are used only when switched on and actually loaded; they receive the commanded speed
  // from this tick, not the measured one.
  if (mocap_on && !mocap_data.empty())
    _mocap_apply(delta, move_speed_now);
  else
    _avatar_pose(amp);
  _apply_fingers();
}

}  // namespace jz
