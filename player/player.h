#pragma once
// The player character: a kinematic body stepped at the physics rate, with an orbit camera,
// the procedural body and its animation, and the contact shadows under its feet. The game
// root links it to the world after creation (the link may be missing); what the HUD must
// learn (hurts, landed hits) goes up through the world's event queue.
#include <algorithm>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/bodies.h"
#include "engine/render/nodes.h"
#include "player/weapons.h"
#include "terrain/events.h"

namespace eng {
class StandardMaterial;
class ShaderMaterial;
class Skeleton3D;
}  // namespace eng

namespace jz {

class World;

// The numbers are those the diagnostic logs print.
enum class Stance { standing, seated, lying, lowered };
enum class Emote { none = -1, dance, wave, clap };
inline constexpr int STANCE_COUNT = 4;
// Row of the per-stance tables; a number cast from outside the range takes the nearest row.
inline size_t stance_row(Stance s) { return size_t(std::clamp(static_cast<int>(s), 0, STANCE_COUNT - 1)); }

// Walk, run and sprint speeds (m/s) before the stance factor.
inline constexpr float WALK_SPEED = 1.295f;
inline constexpr float RUN_SPEED = 3.157f;
inline constexpr float SPRINT_SPEED = RUN_SPEED * 1.4f;
inline constexpr float SWIM_SPEED_FACTOR = 0.55f;
inline constexpr float GRAVITY = 24.0f;
inline constexpr float JUMP_SPEED = 8.6f;
inline constexpr float SWIM_JUMP_SPEED = 3.0f;
inline constexpr float SWIM_RISE_SPEED = 1.2f;
inline constexpr float FLOOR_MAX_ANGLE = 0.87f;  // 49.8 degrees
inline constexpr float SNAP_LENGTH = 0.7f;
inline constexpr int MAX_SLIDES = 4;
inline constexpr float FALL_DAMAGE_SPEED = 19.0f;  // landing faster than this hurts
inline constexpr float FALL_DAMAGE_PER_MS = 4.0f;
inline constexpr float RESPAWN_BELOW_Y = -70.0f;
inline constexpr float MAX_HP = 100.0f;
inline constexpr int SUNK_TICKS_RESPAWN = 120;

inline constexpr float CAPSULE_RADIUS = 0.42f;
inline constexpr float CAPSULE_MID_LENGTH = 2.0f;

inline constexpr float CAM_FOV_DEG = 68.0f;
inline constexpr float CAM_NEAR = 0.12f;
inline constexpr float CAM_FAR = 1600.0f;
inline constexpr float CAM_PITCH_MIN = -1.1f;
inline constexpr float CAM_PITCH_MAX = 0.55f;
inline constexpr float CAM_HOLD_SECONDS = 0.7f;
inline constexpr float CAM_SPHERE_RADIUS = 0.3f;  // the camera's own size against walls
inline constexpr float CAM_MIN_DIST = 0.35f;      // nearest pull-in, just behind the head
inline constexpr float CAM_EASE_OUT = 3.0f;       // per second, back out once the way is clear

inline constexpr double EMOTE_SECONDS = 6.0;
inline constexpr unsigned RAY_ALL_LAYERS = 2147483647u;

inline constexpr const char* DEFAULT_BODY = "assets/cast/Male_Adult_01.glb";

// Clip choice and pace from the commanded speed (m/s): "run" above 1.8, "walk" above 0.35,
// else "idle"; the rate makes a clip play at its own pace at the walk and run speeds.
std::string mocap_want(float speed);
float mocap_rate(const std::string& clip, float speed);
// Frame of a looping baked clip of n frames and length len at t seconds into it.
int mocap_frame_index(double t, float len, int n);
// Frames baked from a clip of length len at rate frames per second.
int mocap_frame_count(float len, float rate);

// A finger bone's curl: the turn by ang about axis composed onto its pose.
struct FingerPose {
  int i = -1;
  glm::vec3 axis{0.0f};
  float ang = 0.0f;
};

// A clip baked for one skeleton: per driven bone, its pose at every frame.
struct BakedClip {
  float len = 0.0f;
  int n = 0;
  std::vector<std::pair<int, std::vector<glm::mat4>>> bones;
};

// A limb pivot of the procedural body and its Euler rotation (x swing, z sideways).
struct Limb {
  eng::Object3D* node = nullptr;
  glm::vec3 rot{0.0f};
  explicit operator bool() const { return node != nullptr; }
  void apply();
};

class Player : public eng::CharacterBody {
 public:
  Player();
  ~Player() override;

  // Set by the game root after creation; null in the lobby's hero figure.
  World* world = nullptr;

  // Controller state.
  glm::vec3 vel{0.0f};
  glm::vec2 move_in{0.0f};  // x right, y forward
  glm::vec2 look_in{0.0f};  // yaw and pitch turns since the last tick
  bool jump_q = false;
  bool run_on = false;  // the HUD's run band; the keys add to it
  bool sprint_on = false;
  float cam_yaw = 0.0f;
  float cam_pitch = -0.22f;
  float cam_dist = 5.6f;
  float cam_hold = 0.0f;
  float cam_dist_now = -1.0f;  // distance after the pull-in, eased back out; < 0 before the first frame
  float facing_y = 0.0f;
  float walk_phase = 0.0f;
  float hp = MAX_HP;
  Stance stance = Stance::standing;
  glm::vec3 spawn_pos{0.0f, 40.0f, 0.0f};
  bool started = false;
  bool swimming = false;
  float move_speed_now = 0.0f;
  int sunk_frames = 0;
  int hard_floor_fixes = 0;
  eng::Camera* cam = nullptr;

  void set_move(float x, float y);
  void jump();
  void set_stance(Stance n);
  void set_run(bool run, bool sprint);
  void respawn();
  void _update_camera(double delta);
  float _camera_room(glm::vec3 head, glm::vec3 back) const;
  void _fix_sinking();
  void _hard_floor();
  float _ground_y(const glm::vec3& p) const;

  // Body and animation.
  int skin_id = 0;
  eng::Object3D* model = nullptr;
  eng::Object3D* avatar_body = nullptr;  // the avatar scene when one is shown; null with the procedural body
  eng::Skeleton3D* avatar_skel = nullptr;  // its skeleton, or null
  float avatar_scale = 1.0f;
  std::vector<FingerPose> finger_poses;
  bool finger_applied_once = false;
  Limb arm_r, arm_l, elb_r, elb_l, hand, hand_l, leg_r, leg_l, knee_r, knee_l, foot_r, foot_l;
  eng::Object3D* weapon_node = nullptr;
  double anim_t = 0.0;
  float body_lean = 0.0f;
  float body_drop = 0.0f;
  Emote emote = Emote::none;
  double emote_t = 0.0;
  bool model_null_warned = false;
  glm::vec3 model_rot{0.0f};  // the model's Euler angles, eased by the animation step

  void set_skin(int idx);

  // Avatar body: loads and shows the body file at a project path; a file that does not load
  // leaves the body shown before.
  void set_body(const std::string& path);
  // Drops the avatar for the procedural body (studies and benchmarks compare the two).
  void show_procedural_body();
  int _bone(const std::string& name) const;
  void _pose_bone(const std::string& name, glm::vec3 axis, float ang);
  void _pose_bone2(const std::string& name, glm::vec3 ax1, float a1, glm::vec3 ax2, float a2);
  static void _sbp(eng::Handle<eng::Skeleton3D> sk, int i, const glm::mat4& tr);
  void _build_finger_poses();
  void _apply_fingers();
  void _avatar_pose(float amp);

  // Clip playback and the limp.
  std::map<std::string, BakedClip> mocap_data;
  bool mocap_on = true;
  std::string mocap_state = "idle";
  double mocap_t = 0.0;
  float mocap_playback = 1.0f;
  std::map<std::string, float> limb_hp{
      {"head", 100.0f}, {"arm_r", 100.0f}, {"leg_l", 100.0f}, {"torso", 100.0f}};

  void build_mocap();
  void _mocap_apply(double delta, float speed);
  void limp_post(const std::vector<std::pair<int, std::vector<glm::mat4>>>& bones);
  float limb_damage(const std::string& name) const;
  std::string state_word() const;
  static glm::mat4 _skel_chain_global(const eng::Skeleton3D& skel, int bi);
  void play_emote(Emote e);
  // The animation step: poses the body from the controller's state and the swing's.
  void _animate(double delta);
  void _emote_anim(double t);

  // Weapons and attacks.
  // An arrow in flight: decoration only, it never hits anything.
  struct Arrow {
    eng::Handle<eng::MeshInstance> node;
    glm::vec3 dir{0.0f};
    double age = 0.0;
  };
  std::string weapon;  // "" bare hands, else a base with an optional "_w" / "_s" variant
  bool attacking = false;
  double attack_t = 0.0;     // seconds into the swing
  bool attack_done = false;  // this swing has hit
  std::vector<Arrow> arrows;

  void equip(const std::string& w);
  // Starts a swing, first turning toward a target within reach and AUTO_FACE_DEG.
  void attack();
  // Where and which way the swing strikes (what the world's aim and chop take).
  glm::vec3 swing_origin() const;
  glm::vec3 swing_dir() const;
  void _do_hit();
  const WeaponStats& _weapon_stats() const;
  std::string_view _weapon_base() const;

  // Contact shadows.
  eng::MeshInstance* contact = nullptr;
  eng::MeshInstance* shadow_proxy = nullptr;
  eng::MeshInstance* shadow_blob = nullptr;
  float dirt = 0.0f;
  std::vector<std::shared_ptr<eng::ShaderMaterial>> dirt_mats;

  void _update_contact();
  void set_dirt(float v);
  void _setup_dirt();
  // Horizontal direction of the sunlight, and whether a light has been found for it.
  glm::vec3 sun_ground() const { return _sun_ground; }
  bool sun_ready() const { return _sun_ready; }

 protected:
  void ready() override;
  void physics_process(double delta) override;

 private:
  void _first_spawn();
  // Results for the layers above, through the world's queue; dropped without a world.
  void _post(GameEvent e);
  // Tells the world which way the body and its model face.
  void _share_focus();

  void _build_model();
  void _release_model();
  void _clear_limbs();
  void _log_model_counts() const;
  void _animate_limbs(double delta, float amp, float sw, float cs);
  void _carry_right_arm(double delta, float amp, float sw);
  // The avatar's bones for this step: the clip (or the procedural posing), then the fingers.
  void _animate_skeleton(double delta, float amp);
  void _prepare_avatar(const std::string& path);
  bool _bake_clip(const std::string& name, float rate);
  // True while an emote is shown through the coming animation step; it holds a swing back.
  bool _emote_holds(double delta) const;

  // The swing's clock, its single hit and its end, once per physics tick.
  void _advance_swing(double delta);
  void _pose_swing(double p);
  void _equip_mesh(const std::string& w);
  void _spawn_arrow(glm::vec3 o, glm::vec3 d);
  void _tick_arrows(double delta);
  std::optional<double> swing_pose_;  // the progress the swing reached this tick, for the pose

  void _make_contact();
  void _make_blob();
  void _place_blob();
  glm::vec3 _sun_ground{0.0f, 0.0f, 1.0f};
  bool _sun_ready = false;
};

// Directional lights under n, depth first, each node before its descendants.
void _find_lights(eng::Node* n, std::vector<eng::DirectionalLight*>& out);

}  // namespace jz
