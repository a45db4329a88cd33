// The character studies: the avatar seen close up, its clips played and measured, the limp,
// the dirt, and the body picker check.
#include "diagnostics/modes_avatar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "diagnostics/shots.h"
#include "diagnostics/studies.h"
#include "engine/app/app.h"
#include "engine/assets/gltf.h"
#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/skeleton_node.h"
#include "engine/ui/control.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr float PI = float(M_PI);
constexpr double HOLD = 1000.0;  // seconds: the camera keeps the yaw a study gives it

std::string f2(double v) { return eng::fixed(v, 2); }
std::string f3(double v) { return eng::fixed(v, 3); }

// Camera-relative move input for a world direction (x, z).
glm::vec2 move_toward(const Player& p, glm::vec2 world_dir) {
  float y = p.cam_yaw;
  // Turns the direction into the camera's axes without changing its length. With cam_yaw 0, the
  // world direction (0, -1) gives (0, 1), so a positive second component pushes away from the
  // camera. With cam_yaw PI/2 the same direction gives (1, 0), a push to the right.
  return {world_dir.x * std::cos(y) - world_dir.y * std::sin(y),
          -world_dir.x * std::sin(y) - world_dir.y * std::cos(y)};
}

// The camera at yaw, pitch and distance about the character, held there.
void frame(Player& p, float yaw, float pitch, float dist) {
  p.cam_yaw = yaw;
  p.cam_pitch = pitch;
  p.cam_dist = dist;
  // Renewed by each call, so a study that moves the camera again also restarts the hold.
  p.cam_hold = float(HOLD);
}

// Facing f: the camera in front of the face is at yaw f + pi, beside the left at f + pi/2.
float front_of(const Player& p) { return p.facing_y + PI; }
float side_of(const Player& p) { return p.facing_y + PI / 2.0f; }

// Walks (or runs) toward the facing while the camera stays where it is.
void stride(Player& p, bool run, bool sprint = false) {
  // The input is worked out once, from the facing and camera yaw at the moment of the call. Place
  // the camera with frame() first: the input is relative to the camera, so a later change of yaw
  // would send the same input in another world direction.
  p.set_run(run, sprint);
  // Facing 0 gives (0, -1), which is -z, the direction stage() turns the character to.
  const glm::vec2 dir(-std::sin(p.facing_y), -std::cos(p.facing_y));
  glm::vec2 in = move_toward(p, dir);
  p.set_move(in.x, in.y);
}

// Undoes both halves of stride: the move input, and the run and sprint flags.
void halt(Player& p) {
  p.set_move(0.0f, 0.0f);
  p.set_run(false, false);
}

// A bone's world position, or the player's when there is no such bone.
glm::vec3 bone_world(const Player& p, const std::string& name) {
  const int i = p._bone(name);
  if (i < 0) return p.global_position();
  // Column 3 of the bone's matrix is its origin in the skeleton's space; the skeleton's own
  // transform then carries it into the world. The early return above means avatar_skel is not
  // touched when the bone is not found.
  return glm::vec3(p.avatar_skel->global_transform().to_mat4() * p.avatar_skel->bone_global(i)[3]);
}

// Opening shared by the studies: the plains start, standing still, facing -z.
eng::Task<bool> stage(Shots& s, const Cast& cast) {
  // The result says whether there is a skeleton to measure. Studies that read avatar_skel directly
  // test it first; those that go through bone_world can ignore it, since that falls back to the
  // player's position.
  const glm::dvec2 at = cast.world->start_for("plains");
  co_await s._teleport(at.x, at.y);
  Player& p = *cast.player;
  halt(p);
  // Set before the camera is placed, because front_of reads the facing: 0 here puts the camera at
  // yaw PI.
  p.facing_y = 0.0f;
  frame(p, front_of(p), -0.12f, 3.6f);
  co_await s._w(0.8);
  if (!p.avatar_skel) eng::log("STUDY no avatar skeleton: the procedural body is shown");
  co_return p.avatar_skel != nullptr;
}

// The state of the playback at this instant, in one wording for all the clip studies: the clip's
// name, its playback rate and the current move speed.
std::string clip_text(const Player& p) {
  return "clip=" + p.mocap_state + " rate=" + f3(p.mocap_playback) + " speed=" + f3(p.move_speed_now);
}

// The last step of a study: the closing line goes to the log before the run is ended.
void done(Shots& s, const std::string& line) {
  eng::log(line);
  s.end();
}

// ---- offline measures of the baked clips ----

struct Slide {
  double slide_cm = 0.0;  // largest travel of a grounded sole point over one stride
  double sink_cm = 0.0;   // deepest sole point below its rest height
  int contact = 0;        // frames counted as grounded
};

// The largest travel over the ground during one contact: each run of frames below `down`
// counts apart, and a run that goes on past the clip's end carries on at its start, one
// cycle further along the ground. The last frame repeats the first and is left out.
double longest_grounded_travel(const std::vector<glm::vec2>& track, float down, float cycle_ground) {
  // A track of 31 frames has n = 30, so the repeated frame 30 is never visited. With one frame or
  // none there is no stride to measure and the result is 0.
  const int n = static_cast<int>(track.size()) - 1;
  if (n < 1) return 0.0;
  int start = 0;  // a frame in the air, so that no run is cut by the loop
  while (start < n && track[start].y < down) ++start;
  // Reached when each frame is below the limit, so there is no frame in the air to start from. The
  // travel is then taken from the first frame to the last one that is not a repeat.
  if (start == n) return double(track[n - 1].x - track[0].x);  // never lifted: it all slides
  double longest = 0.0;
  float lo = 0.0f, hi = 0.0f;
  bool in_run = false;
  // Visits the n frames once around, ending on the airborne start frame. With n = 30 and start =
  // 12, k = 1 reads frame 13, k = 18 wraps to frame 0 and k = 30 reads frame 12.
  for (int k = 1; k <= n; ++k) {
    const int f = (start + k) % n;
    // A frame past the wrap belongs to the next cycle, when the body is one cycle further on.
    // Without this term a contact that spans the loop would seem to jump back by a whole cycle,
    // and hi - lo would report that jump as sliding.
    const float x = track[f].x + (start + k >= n ? cycle_ground : 0.0f);
    if (track[f].y >= down) {
      in_run = false;
      continue;
    }
    // The first grounded frame after one in the air opens a new run, so the ground covered while
    // the foot swings forward is not counted.
    if (!in_run) lo = hi = x;
    in_run = true;
    lo = std::min(lo, x), hi = std::max(hi, x);
    // The spread between the extremes is used, not last minus first, so a foot that slips forward
    // and then back still counts for its widest travel.
    longest = std::max(longest, double(hi - lo));
  }
  return longest;
}

// Plays a baked clip frame by frame while the body moves forward at speed, and measures how
// far the left heel and toe travel over the ground while each is down.
Slide measure_slide(Player& p, const BakedClip& clip, float speed) {
  eng::Skeleton3D& sk = *p.avatar_skel;
  const int heel = p._bone("Bip01 L Foot"), toe = p._bone("Bip01 L Toe0");
  Slide out;
  // Two frames are the least that work: the time below divides by clip.n - 1. This returns before
  // a pose has been changed, so there is nothing to restore.
  if (heel < 0 || clip.n < 2) return out;
  // The measure poses the player's live skeleton, so its current bone poses are kept here and put
  // back at the end.
  std::vector<glm::mat4> keep;
  for (int i = 0; i < sk.bone_count(); ++i) keep.push_back(sk.bone_pose(i));
  // Needed twice over: the rest heights are read from this pose, and bones the clip does not drive
  // stay at rest while its frames are applied.
  sk.reset_poses();
  // A missing toe is allowed. Its rest height of 0 is not used, because its track stays empty and
  // is skipped below.
  const float rest_y[2] = {sk.bone_global(heel)[3].y, toe >= 0 ? sk.bone_global(toe)[3].y : 0.0f};
  std::vector<glm::vec2> track[2];  // (forward over the ground, height) per frame
  for (int f = 0; f < clip.n; ++f) {
    for (const auto& [bi, frames] : clip.bones) sk.set_bone_pose(bi, frames[f]);
    // Spreads the frames evenly from 0 to the clip's full length. With 31 frames over 1 second,
    // frame 15 falls at 0.5 and frame 30 at 1.0.
    const float t = clip.len * float(f) / float(clip.n - 1);
    for (int k = 0; k < 2; ++k) {
      const int b = k == 0 ? heel : toe;
      if (b < 0) continue;
      // Taken in the skeleton's own frame and scaled by avatar_scale, so where the player stands
      // and how the ground slopes do not enter the measure.
      glm::vec3 q = glm::vec3(sk.bone_global(b)[3]) * p.avatar_scale;
      // A foot that stays planted moves back under the body as fast as the body advances, so the
      // sum stays constant. At 1.5 m/s over 0.1 s the body gains 0.15; a foot going from z = 0.30
      // to 0.15 stays at 0.30 on the ground and has not slid.
      track[k].push_back({speed * t + q.z, q.y});  // the body walks toward +z in its own frame
    }
  }
  for (int k = 0; k < 2; ++k) {
    if (track[k].empty()) continue;
    float lo = std::numeric_limits<float>::max();
    for (glm::vec2 v : track[k]) lo = std::min(lo, v.y);
    // How far the lowest point of the clip lies under the rest height, in centimetres. A point
    // that stays above its rest height gives a negative value, which the maximum with the starting
    // 0 discards.
    out.sink_cm = std::max(out.sink_cm, double(rest_y[k] * p.avatar_scale - lo) * 100.0);
    // Grounded means within 2 cm of this point's own lowest height in the clip: with a lowest
    // height of 0.03 the limit is 0.05. The heel and toe are measured apart, and the worse of the
    // two is kept.
    out.slide_cm =
        std::max(out.slide_cm, 100.0 * longest_grounded_travel(track[k], lo + 0.02f, speed * clip.len));
    // Adds up over heel and toe and includes the repeated last frame, so the count can reach twice
    // clip.n.
    for (glm::vec2 v : track[k]) out.contact += v.y < lo + 0.02f;
  }
  // Restores the poses saved above, so that the animation goes on from where it was.
  for (int i = 0; i < sk.bone_count(); ++i) sk.set_bone_pose(i, keep[i]);
  return out;
}

// What measure_body finds in one file: the extents of its vertices and the height of its thigh
// joint.
struct Measures {
  float height = 0, span = 0, leg = 0;
};

// Height, arm span and leg length of a body file at rest (its T pose), in metres.
std::optional<Measures> measure_body(const std::string& path) {
  // Reads the file itself and leaves the player's body alone, so bodies can be measured without
  // being put on. A file that does not load or has no skeleton gives nullopt, which run_measure
  // logs as unreadable.
  std::optional<eng::GltfScene> scene = eng::load_gltf(eng::asset_path(path));
  if (!scene || !scene->skeleton) return std::nullopt;
  eng::AABB box;
  for (const eng::GltfMesh& m : scene->meshes)
    for (const eng::GltfSurface& s : m.surfaces)
      for (const glm::vec3& v : s.arrays.positions) box.expand(v);
  const eng::Skeleton& sk = *scene->skeleton;
  // Global matrices of the rest pose, so that a joint's height can be compared with the vertex
  // box.
  const std::vector<glm::mat4> g = sk.global_matrices(sk.rest_pose());
  const int thigh = sk.find_bone("Bip01 L Thigh"), foot = sk.find_bone("Bip01 L Foot");
  Measures out;
  // Height is the extent along y. The extent along x is the arm span because in the T pose the
  // arms reach out sideways.
  out.height = box.size().y;
  out.span = box.size().x;
  // Measured from the thigh joint down to the lowest vertex, so the part below the ankle is
  // included. The foot bone only has to exist; without either bone the leg stays 0.
  if (thigh >= 0 && foot >= 0) out.leg = g[thigh][3].y - box.min.y;
  return out;
}

}  // namespace

// ---- clips ----

eng::Task<> run_mocaptest(Shots& s) {
  const Cast cast = co_await s.open("MOCAPTEST", {.world = true, .player = true});
  if (!cast) co_return;
  const bool ok = co_await stage(s, cast);
  Player& p = *cast.player;
  // Done only with a skeleton present, and before the loop below, so that the loop reports the
  // clips just built.
  if (ok) p.build_mocap();  // prints the axis test and the three clip lines again
  for (const char* name : {"idle", "walk", "run"}) {
    auto it = p.mocap_data.find(name);
    eng::log("MOCAPTEST ", name,
             it == p.mocap_data.end()
                 ? std::string(" missing")
                 : " len=" + f2(it->second.len) + " frames=" + std::to_string(it->second.n));
  }
  // The side view is set before the first stride, which works out its input from this yaw.
  frame(p, side_of(p), -0.1f, 4.2f);
  co_await s._w(0.6);
  co_await s.shot("mocaptest_idle");
  stride(p, false);
  co_await s._w(1.2);
  eng::log("MOCAPTEST walk ", clip_text(p));
  co_await s.shot("mocaptest_walk");
  stride(p, true);
  co_await s._w(1.2);
  eng::log("MOCAPTEST run ", clip_text(p));
  co_await s.shot("mocaptest_run");
  halt(p);
  done(s, "MOCAP_DONE");
}

// Samples the feet during the walk and then the run. Six samples 0.12 s apart cover about 0.7 s of
// each, after a second for the gait to settle.
eng::Task<> run_gait(Shots& s) {
  const Cast cast = co_await s.open("GAIT", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  frame(p, side_of(p), -0.05f, 4.4f);
  for (bool run : {false, true}) {
    stride(p, run);
    co_await s._w(1.0);
    for (int i = 0; i < 6; ++i) {
      // The player's own height is subtracted from the feet, so the figures can be compared as the
      // character crosses uneven ground.
      const glm::vec3 base = p.global_position();
      const glm::vec3 l = bone_world(p, "Bip01 L Foot"), r = bone_world(p, "Bip01 R Foot");
      eng::log("GAIT ", run ? "run " : "walk ", clip_text(p), " t=", f3(p.mocap_t),
               " lfoot_y=", f3(l.y - base.y), " rfoot_y=", f3(r.y - base.y),
               " feet_apart=", f3(glm::distance(l, r)));
      co_await s._w(0.12);
    }
    co_await s.shot(run ? "gait_run" : "gait_walk");
  }
  halt(p);
  done(s, "GAIT_DONE");
}

// One study under two names: without --limp30 a single healthy pass, with it a second pass on a
// damaged left leg and a joined picture of both.
eng::Task<> run_gait30(Shots& s) {
  const bool limp = s.args().has("--limp30");
  const Cast cast = co_await s.open(limp ? "LIMP30" : "GAIT30", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  frame(p, side_of(p), -0.05f, 4.0f);
  // The healthy walk first, then (for the limp) the same walk with the left leg at 30.
  std::vector<std::string> shots;
  for (int pass = 0; pass < (limp ? 2 : 1); ++pass) {
    const bool hurt = pass == 1;
    // Set in the healthy pass too, so that pass starts from a full leg whatever its state was
    // before.
    p.limb_hp["leg_l"] = hurt ? 30.0f : 100.0f;
    eng::log("GAIT30 pass=", hurt ? "limp" : "healthy", " state=", p.state_word(),
             " leg_l_damage=", f2(p.limb_damage("leg_l")));
    stride(p, false);
    co_await s._w(1.0);
    // Starting values beyond any real height, so the first sample replaces them all.
    double low_l = 1e9, low_r = 1e9, pelvis_lo = 1e9, pelvis_hi = -1e9;
    // Thirty samples 1/30 s apart, about one second of walking. Lowest foot heights and the
    // pelvis's range are gathered across the samples, since one instant would depend on the phase
    // of the stride.
    for (int i = 0; i < 30; ++i) {
      co_await s._w(1.0 / 30.0);
      const glm::vec3 base = p.global_position();
      low_l = std::min(low_l, double(bone_world(p, "Bip01 L Foot").y - base.y));
      low_r = std::min(low_r, double(bone_world(p, "Bip01 R Foot").y - base.y));
      const double py = bone_world(p, "Bip01 Pelvis").y - base.y;
      pelvis_lo = std::min(pelvis_lo, py), pelvis_hi = std::max(pelvis_hi, py);
    }
    eng::log("GAIT30 ", hurt ? "limp" : "healthy", " ", clip_text(p), " lfoot_low=", f3(low_l),
             " rfoot_low=", f3(low_r), " pelvis_bob=", f3(pelvis_hi - pelvis_lo));
    const std::string name = limp ? (hurt ? "limp30_limp" : "limp30_healthy") : "gait30_walk";
    co_await s.shot(name);
    shots.push_back(name);
    // Standing still for a moment between passes lets the second walk start from rest like the
    // first.
    halt(p);
    co_await s._w(0.6);
  }
  // Two names are present only after a limp run. The pictures are read back from the files that
  // the shots above were saved to.
  if (shots.size() == 2) {  // the two side by side
    std::optional<eng::Image> a = eng::Image::load(s.shot_dir + "/" + shots[0] + ".png");
    std::optional<eng::Image> b = eng::Image::load(s.shot_dir + "/" + shots[1] + ".png");
    // Rows are copied one for one, so the heights must match; the widths may differ.
    if (a && b && a->height() == b->height()) {
      eng::Image both = eng::Image::create(a->width() + b->width(), a->height(), eng::Image::Format::RGBA8);
      for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) both.set_pixel(x, y, a->get_pixel(x, y));
        // The second picture begins where the first ends: with a first width of 270, its column 0
        // lands in column 270.
        for (int x = 0; x < b->width(); ++x) both.set_pixel(a->width() + x, y, b->get_pixel(x, y));
      }
      both.save_png(s.shot_dir + "/limp30_side_by_side.png");
    }
  }
  // Heals the leg, so the limp does not outlast the study.
  p.limb_hp["leg_l"] = 100.0f;
  done(s, "GAIT30 done");
}

// Checks that running and sprinting both play the run clip, and that the playback rate follows the
// speed.
eng::Task<> run_runcheck(Shots& s) {
  const Cast cast = co_await s.open("RUNCHK", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  frame(p, side_of(p), -0.05f, 4.6f);
  for (bool sprint : {false, true}) {
    stride(p, true, sprint);
    co_await s._w(1.2);
    // The rate in use is compared with the one mocap_rate gives for the speed at this instant. The
    // small tolerance allows for float rounding.
    const bool ok =
        p.mocap_state == "run" && std::fabs(p.mocap_playback - mocap_rate("run", p.move_speed_now)) < 1e-4f;
    eng::log("RUNCHK ", sprint ? "sprint " : "run ", clip_text(p), " ok=", eng::boolword(ok));
    co_await s.shot(sprint ? "runcheck_sprint" : "runcheck_run");
  }
  halt(p);
  done(s, "RUNCHK_DONE");
}

eng::Task<> run_mocapwalk(Shots& s) {
  const Cast cast = co_await s.open("MWALK", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  frame(p, side_of(p), -0.05f, 4.0f);
  stride(p, false);
  co_await s._w(0.5);
  // The iterator is kept across the waits below, so nothing in the loop may rebuild mocap_data.
  // When there is no walk clip, the frame is logged as -1.
  const auto it = p.mocap_data.find("walk");
  for (int i = 0; i < 8; ++i) {
    const int f = it == p.mocap_data.end() ? -1 : mocap_frame_index(p.mocap_t, it->second.len, it->second.n);
    eng::log("MWALK ", clip_text(p), " t=", f3(p.mocap_t), " frame=", f);
    // A picture at each second sample: i = 0, 2, 4, 6 gives mocapwalk_0 to mocapwalk_3.
    if (i % 2 == 0) co_await s.shot("mocapwalk_" + std::to_string(i / 2));
    co_await s._w(0.15);
  }
  halt(p);
  done(s, "MWALK_DONE");
}

// Logs the speed and clip for each stance in each of three bands, twelve lines in all. The stance
// is logged as the enum's number.
eng::Task<> run_mocapspeed(Shots& s) {
  const Cast cast = co_await s.open("MSPEED", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  struct Band {
    const char* name;
    bool run, sprint;
  };
  const Band bands[] = {{"walk", false, false}, {"run", true, false}, {"sprint", true, true}};
  for (Stance st : {Stance::standing, Stance::seated, Stance::lying, Stance::lowered}) {
    p.stance = st;
    for (const Band& b : bands) {
      stride(p, b.run, b.sprint);
      co_await s._w(0.4);
      eng::log("MSPEED stance=", static_cast<int>(st), " band=", b.name, " ", clip_text(p));
    }
    halt(p);
  }
  // Back to standing before the picture, so neither it nor what follows is left in the last stance
  // tried.
  p.stance = Stance::standing;
  co_await s.shot("mocapspeed");
  done(s, "MSPEED_DONE");
}

eng::Task<> run_cross(Shots& s) {
  const Cast cast = co_await s.open("CROSS", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  // Commanded speeds across both thresholds, up and down: every change restarts its clip.
  std::string last = p.mocap_state;
  int switches = 0;
  // The pairs 0.35 and 0.36, and 1.8 and 1.81, sit close together so that each threshold is tried
  // from both sides of its edge.
  for (float v : {0.2f, 0.35f, 0.36f, 1.2f, 1.8f, 1.81f, 3.0f, 1.79f, 0.3f}) {
    // Drives the clip choice directly with a step of 0.05 s. The loop has no wait in it, so no
    // game frame comes between two speeds to set the clip from the character's real motion.
    p._mocap_apply(0.05, v);
    const bool changed = p.mocap_state != last;
    eng::log("CROSS speed=", f2(v), " ", p.mocap_state, " t=", f3(p.mocap_t), changed ? " switched" : "");
    switches += changed;
    last = p.mocap_state;
  }
  eng::log("CROSS switches=", switches);
  frame(p, side_of(p), -0.05f, 4.0f);
  stride(p, false);
  co_await s._w(0.8);
  co_await s.shot("cross_walk");
  stride(p, true);
  // A short wait on purpose: the picture is to catch the start of the run, not the settled gait.
  co_await s._w(0.1);
  co_await s.shot("cross_run_start");
  halt(p);
  done(s, "CROSS done");
}

// The clips are made for the default body; the others, taller or shorter, slide by the
// difference in their legs.
void skate_every_body(Player& p) {
  std::vector<std::string> bodies;
  // With an error code the iterator does not throw; a folder that cannot be opened gives an empty
  // loop and no lines.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(eng::asset_path("assets/cast"), ec))
    if (e.path().extension() == ".glb") bodies.push_back(e.path().stem().string());
  // Directory order is not specified, so sorting keeps the log lines in the same order from run to
  // run.
  std::sort(bodies.begin(), bodies.end());
  for (const std::string& body : bodies) {
    // Changes the body the player wears. The clips are therefore looked up again for each body,
    // and measure_slide reads the skeleton afresh on each call.
    p.set_body("assets/cast/" + body + ".glb");
    std::string line = "SKATE body=" + body;
    for (const auto& [name, speed] : {std::pair{"walk", WALK_SPEED}, {"run", RUN_SPEED}}) {
      auto it = p.mocap_data.find(name);
      if (it != p.mocap_data.end())
        line +=
            std::string(" ") + name + "_cm=" + eng::fixed(measure_slide(p, it->second, speed).slide_cm, 1);
    }
    eng::log(line);
  }
  // The walk picture that run_skate takes afterwards shows the default body.
  p.set_body(DEFAULT_BODY);
}

eng::Task<> run_skate(Shots& s) {
  const Cast cast = co_await s.open("SKATE", {.world = true, .player = true});
  if (!cast) co_return;
  const bool ok = co_await stage(s, cast);
  Player& p = *cast.player;
  if (ok)
    for (const auto& [name, speed] : {std::pair{"walk", WALK_SPEED}, {"run", RUN_SPEED}}) {
      auto it = p.mocap_data.find(name);
      if (it == p.mocap_data.end()) continue;
      // Measured at the speed the gait is meant for; the same clip at another speed would show a
      // slide that comes from the mismatch alone.
      const Slide sl = measure_slide(p, it->second, speed);
      eng::log("SKATE ", name, " speed=", f3(speed), " slide_cm_per_stride=", eng::fixed(sl.slide_cm, 1),
               " sink_cm=", eng::fixed(sl.sink_cm, 1), " contact_frames=", sl.contact);
    }
  if (ok) skate_every_body(p);
  frame(p, side_of(p), -0.02f, 3.6f);
  stride(p, false);
  co_await s._w(1.0);
  co_await s.shot("skate_walk");
  halt(p);
  done(s, "SKATE_DONE");
}

eng::Task<> run_headless(Shots& s) {
  const Cast cast = co_await s.open("HEADLESS", {.world = true, .player = true});
  if (!cast) co_return;
  const bool ok = co_await stage(s, cast);
  Player& p = *cast.player;
  // The cost of the animation alone, without drawing: playback steps and pose evaluation.
  if (ok) {
    // The first 300 steps play the walk and the other 300 the run, so the mean covers both clips.
    constexpr int STEPS = 600;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; ++i) {
      // The loop never waits, so no frame is drawn inside the timed span.
      p._mocap_apply(1.0 / 60.0, i < STEPS / 2 ? WALK_SPEED : RUN_SPEED);
      // Asks for the joint matrices so that evaluating the pose is part of the cost; the result
      // itself is not used.
      p.avatar_skel->joint_matrices();
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    // The total is divided by the number of steps: 6000 microseconds over 600 steps would be
    // logged as 10.00.
    eng::log("HEADLESS steps=", STEPS, " us_per_step=", f2(us / STEPS),
             " bones=", p.avatar_skel->bone_count());
  }
  co_await s.shot("headless");
  done(s, "HEADLESS_DONE");
}

// Tells a playing animation from a frozen one by comparing two snapshots of the bone poses, for
// idle, walk and the wave emote.
eng::Task<> run_animcheck(Shots& s) {
  const Cast cast = co_await s.open("ANIMCHECK", {.world = true, .player = true});
  if (!cast) co_return;
  const bool ok = co_await stage(s, cast);
  Player& p = *cast.player;
  // Copies the poses, so that a later frame cannot alter the first snapshot. Without a skeleton
  // the list is empty and moved() returns 0.
  auto snapshot = [&] {
    std::vector<glm::mat4> v;
    if (ok)
      for (int i = 0; i < p.avatar_skel->bone_count(); ++i) v.push_back(p.avatar_skel->bone_pose(i));
    return v;
  };
  // Counts bones whose first two axes shifted by more than 0.01 in total. For a rotation two axes
  // settle the third, and translation is ignored. A turn of 1 degree about the third axis shifts
  // each by about 0.017, or 0.035 together, and counts; 0.1 degree gives 0.0035 and does not.
  auto moved = [&](const std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      n += glm::length(glm::vec3(a[i][0] - b[i][0])) + glm::length(glm::vec3(a[i][1] - b[i][1])) > 0.01f;
    return n;
  };
  for (bool walk : {false, true}) {
    if (walk) stride(p, false);
    co_await s._w(0.6);
    const std::vector<glm::mat4> a = snapshot();
    co_await s._w(0.25);
    eng::log("ANIMCHECK ", walk ? "walk " : "idle ", clip_text(p), " bones_moved=", moved(a, snapshot()));
  }
  halt(p);  // joystick input would end the emote at once
  co_await s._w(0.3);
  p.play_emote(Emote::wave);
  // Gives the emote time to begin before the first snapshot is taken.
  co_await s._w(0.2);
  const std::vector<glm::mat4> e = snapshot();
  co_await s._w(0.5);
  eng::log("ANIMCHECK emote bones_moved=", moved(e, snapshot()), " (held)");
  co_await s.shot("animcheck_emote");
  halt(p);
  done(s, "ANIMCHECK_DONE");
}

// Follows the right hand through one sword swing. The idle picture comes before attack(), so it
// shows the weapon at rest.
eng::Task<> run_armtest(Shots& s) {
  const Cast cast = co_await s.open("ARMTEST", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  p.equip("sword");
  eng::log("ARMTEST weapon=", p.weapon, " weapon_drawn=", eng::boolword(p.weapon_node != nullptr));
  frame(p, side_of(p) + 0.5f, -0.1f, 3.6f);
  co_await s.shot("armtest_idle");
  p.attack();
  for (int i = 0; i < 4; ++i) {
    co_await s._w(0.09);
    // The offset from the player along the world's axes, so any drift of the character drops out.
    // Without the hand bone it is zero, since bone_world then returns the player's position.
    const glm::vec3 hand = bone_world(p, "Bip01 R Hand") - p.global_position();
    eng::log("ARMTEST t=", f2(p.attack_t), " hand=", f2(hand.x), ",", f2(hand.y), ",", f2(hand.z));
    // Taken after the second sample, about 0.18 s into the swing.
    if (i == 1) co_await s.shot("armtest_swing");
  }
  p.equip("");
  done(s, "ARMTEST_DONE");
}

// ---- the body seen and measured ----

eng::Task<> run_avatar(Shots& s) {
  const Cast cast = co_await s.open("AVATARPROBE", {.world = true, .player = true});
  if (!cast) co_return;
  const bool ok = co_await stage(s, cast);
  Player& p = *cast.player;
  int meshes = 0, surfaces = 0, opaque = 0;
  if (p.avatar_body)
    p.avatar_body->walk([&](eng::Node* n) {
      // The walk meets nodes of other kinds too; those, and instances with no mesh, are left out
      // of the counts.
      auto* mi = dynamic_cast<eng::MeshInstance*>(n);
      if (!mi || !mi->mesh) return;
      ++meshes;
      for (size_t i = 0; i < mi->mesh->surface_count(); ++i, ++surfaces)
        opaque += mi->mesh->surface_material(i)->transparency == eng::Material::Transparency::Opaque;
    });
  // The bone count is read only when stage() found a skeleton; otherwise 0 is logged.
  eng::log("AVATARPROBE avatar=", eng::boolword(p.avatar_body != nullptr), " skel=", eng::boolword(ok),
           " bones=", ok ? p.avatar_skel->bone_count() : 0, " scale=", f3(p.avatar_scale),
           " clips=", p.mocap_data.size(), " fingers=", p.finger_poses.size(), " meshes=", meshes,
           " surfaces=", surfaces, " opaque=", opaque);
  const char* names[] = {"avatar_front", "avatar_side", "avatar_back"};
  for (int i = 0; i < 3; ++i) {
    // Quarter turns from the front. For facing 0 the yaws are PI, 3 PI/2 and 2 PI: the face, the
    // right side (side_of would give the left) and the back.
    frame(p, front_of(p) + float(i) * PI / 2.0f, -0.1f, 3.4f);
    co_await s._w(0.4);
    co_await s.shot(names[i]);
  }
  done(s, "AVATARPROBE_DONE");
}

// Needs the HUD for its list of bodies. The figures come from the files, so the character on
// screen stays as it is.
eng::Task<> run_measure(Shots& s) {
  const Cast cast = co_await s.open("MEASURE", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  for (const std::string& path : cast.hud->body_list) {
    std::optional<Measures> m = measure_body(path);
    if (!m) {
      eng::log("MEASURE ", path, " unreadable");
      continue;
    }
    eng::log("MEASURE body=", std::filesystem::path(path).stem().string(), " height=", f3(m->height),
             " arm_span=", f3(m->span), " leg=", f3(m->leg), " span_over_height=", f2(m->span / m->height));
  }
  co_await s.shot("measure");
  done(s, "MEASURE_DONE");
}

eng::Task<> run_camsize(Shots& s) {
  const Cast cast = co_await s.open("CAMSIZE", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  eng::App* app = eng::App::instance();
  // The window's size in pixels, or a fixed size when there is no running app.
  const glm::vec2 size = app ? glm::vec2(app->window().width(), app->window().height()) : glm::vec2(270, 480);
  for (float d : {2.5f, 4.0f, 5.6f, 8.0f}) {
    frame(p, front_of(p), -0.12f, d);
    co_await s._w(0.4);
    // The head bone lies below the crown, so 0.12 is added above it to approximate the top of the
    // body.
    const glm::vec3 top =
        p.cam->unproject_position(bone_world(p, "Bip01 Head") + glm::vec3(0, 0.12f, 0), size);
    const glm::vec3 feet = p.cam->unproject_position(p.global_position(), size);
    // Height on screen in pixels, and as a share of the screen's height: feet at 400 and crown at
    // 160 on a 480 high screen give 240 and 0.50. The divisor is kept at 1 or more.
    eng::log("CAMSIZE dist=", f2(d), " body_px=", eng::fixed(std::fabs(feet.y - top.y), 0),
             " of_screen=", f2(std::fabs(feet.y - top.y) / std::max(1.0f, size.y)));
    co_await s.shot("camsize_" + eng::fixed(d, 1));
  }
  done(s, "CAMSIZE done");
}

}  // namespace jz

namespace jz {

namespace {

// The body's rectangle on screen, feet to crown, as wide as it is half tall.
struct BodyBox {
  glm::ivec2 lo, hi;
};
BodyBox body_box(const Player& p) {
  eng::App* app = eng::App::instance();
  const glm::vec2 size = app ? glm::vec2(app->window().width(), app->window().height()) : glm::vec2(270, 480);
  // A fixed height of 1.85 is used instead of a bone, so the box does not depend on which body is
  // worn.
  const glm::vec3 top = p.cam->unproject_position(p.global_position() + glm::vec3(0, 1.85f, 0), size);
  const glm::vec3 feet = p.cam->unproject_position(p.global_position(), size);
  // With the feet at y 400, the top at y 200 and the centre at x 135, h is 200 and the box runs
  // from (85, 200) to (185, 400).
  const float h = std::fabs(feet.y - top.y), cx = 0.5f * (feet.x + top.x);
  return {glm::ivec2(int(cx - 0.25f * h), int(std::min(top.y, feet.y))),
          glm::ivec2(int(cx + 0.25f * h), int(std::max(top.y, feet.y)))};
}

// The share of the box's pixels whose colour moved by more than a tenth in some channel.
double changed_share(const eng::Image& a, const eng::Image& b, const BodyBox& box) {
  // Pictures of different sizes cannot be compared pixel by pixel, so they count as wholly
  // changed.
  if (a.width() != b.width() || a.height() != b.height()) return 1.0;
  // The body may reach past the frame's edge; clamping keeps the pixel reads inside the picture.
  const glm::ivec2 lo = glm::max(box.lo, glm::ivec2(0)),
                   hi = glm::min(box.hi, glm::ivec2(a.width(), a.height()));
  int changed = 0, all = 0;
  for (int y = lo.y; y < hi.y; ++y)
    for (int x = lo.x; x < hi.x; ++x, ++all) {
      const glm::vec4 d = glm::abs(a.get_pixel(x, y) - b.get_pixel(x, y));
      // The largest of the red, green and blue differences decides; alpha is ignored.
      changed += std::max({d.r, d.g, d.b}) > 0.1f;
    }
  // A box that lies wholly off the screen holds no pixels, and gives 0 instead of a division by
  // zero.
  return all ? double(changed) / all : 0.0;
}

// Presses and releases the HUD zone through its press handlers, as a tap would.
eng::Task<bool> tap_zone(Shots& s, HUD& hud, const std::string& id) {
  eng::Control* c = hud._zone_node(id);
  if (!c) {
    eng::log("PICKER no zone ", id);
    co_return false;
  }
  // Aims at the zone's centre. Press and release use the same pointer number, 0, so that they form
  // one tap; the wait after them gives the HUD time to act before the next zone is looked up.
  hud._press(c->rect().centre(), 0);
  hud._release(0);
  co_await s._w(0.1);
  co_return true;
}

}  // namespace

eng::Task<> run_picker(Shots& s) {
  const Cast cast = co_await s.open("PICKER", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  const glm::dvec2 at = cast.world->start_for("plains");
  co_await s._teleport(at.x, at.y);
  co_await s._w(1.2);
  HUD& hud = *cast.hud;
  Player& p = *cast.player;
  // Starts from a HUD with nothing open, so the first picture shows the plain view and the
  // settings zone is the first one tapped.
  hud._close_all();
  // The tap must change the body: when the fourth is already shown (a saved earlier pick), the
  // default body goes on first.
  constexpr int TAPPED = 3;
  if (hud.body_sel == TAPPED) p.set_body(DEFAULT_BODY);
  // A fixed yaw, not one taken from the facing. The same numbers are used again below, so the
  // pictures share one view.
  frame(p, PI - 0.4f, -0.1f, 5.6f);
  co_await s._w(0.8);
  co_await s.shot("picker_0");
  // Kept as its own image, because last_shot() will refer to later pictures by the time of the
  // comparison.
  const eng::Image body_before = s.last_shot();
  // Worked out once, while the camera stands in the compared view; the same rectangle is then
  // applied to both pictures.
  const BodyBox box = body_box(p);
  // The order matters: the settings are opened first and the body picker is opened from there.
  // panel_open needs both taps to find their zones and a dialog to be open afterwards.
  const bool settings = co_await tap_zone(s, hud, "settings");
  const bool opened = co_await tap_zone(s, hud, "cast_open");
  eng::log("PICKER panel_open=", eng::boolword(settings && opened && hud.dialog_open()));
  frame(p, PI - 0.4f, -0.1f, 5.6f);
  co_await s._w(0.8);
  co_await s.shot("picker_1");
  eng::log("PICKER bodies=", hud.body_list.size(), " cells=", hud.cast_cells.size());
  // Index 3 is the fourth cell, so at least four cells must exist.
  if (hud.cast_cells.size() > 3) {
    // Kept only to compare addresses after the tap. It must not be dereferenced then, as a change
    // of body may have replaced the node.
    const eng::Object3D* before = p.avatar_body;
    const std::string zone = "body_pick_" + std::to_string(TAPPED);
    eng::Control* cell = hud._zone_node(zone);
    if (cell) {
      hud._press(cell->rect().centre(), 0);
      hud._release(0);
    }
    // Read straight after the release with no wait between, so a change shows here only if the
    // tap's handler makes it at once.
    eng::log("PICKER tap=", TAPPED, " zone=", cell ? zone : std::string("none"),
             " body_changed=", eng::boolword(p.avatar_body != before));
    co_await s._w(1.0);
    co_await s.shot("picker_2");
  }
  eng::log("PICKER sel=", hud.body_sel, " body=", hud._body_path());
  // The panel has to be gone before the last picture, or it would count as a change of the body.
  hud._close_all();
  co_await s._w(1.2);
  co_await s.shot("picker_3");
  // The same view before the pick and after it: how much of the body's box changed, and of
  // the whole frame (grass in the wind changes too).
  print_figures("PICKER", {{"body_box_changed_pct", 100.0 * changed_share(body_before, s.last_shot(), box)},
                           {"frame_diff_pct", 100.0 * frame_difference(body_before, s.last_shot())}});
  done(s, "PICKER_DONE");
}

}  // namespace jz

namespace jz {

// ---- close views ----

eng::Task<> run_hero(Shots& s) {
  const Cast cast = co_await s.open("HERO", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  // 0.6 radians, about 34 degrees, off the front gives the three-quarter view.
  frame(p, front_of(p) + 0.6f, 0.05f, 3.0f);
  co_await s._w(0.5);
  co_await s.shot("hero_three_quarter");
  stride(p, false);
  co_await s._w(1.0);
  co_await s.shot("hero_walking");
  halt(p);
  done(s, "HERO_DONE");
}

eng::Task<> run_face(Shots& s) {
  const Cast cast = co_await s.open("FACE", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  p.stance = Stance::lowered;  // brings the camera's aim down toward the head's height
  frame(p, front_of(p), -0.3f, 1.1f);
  co_await s._w(0.8);
  co_await s.shot("face_front");
  frame(p, front_of(p) + 0.9f, -0.3f, 1.1f);
  co_await s._w(0.5);
  co_await s.shot("face_side");
  // Read while the side view is still in place, so the closing line gives the camera position of
  // the last picture.
  const glm::vec3 c = p.cam ? p.cam->global_position() : glm::vec3(0.0f);
  p.stance = Stance::standing;
  done(s, "FACE_DONE cam=" + f2(c.x) + "," + f2(c.y) + "," + f2(c.z));
}

eng::Task<> run_hands(Shots& s) {
  const Cast cast = co_await s.open("HANDS", {.world = true, .player = true});
  if (!cast) co_return;
  const bool ok = co_await stage(s, cast);
  Player& p = *cast.player;
  if (ok)
    for (const char* b : {"Bip01 L Finger1", "Bip01 L Finger11", "Bip01 L Finger0"}) {
      const int i = p._bone(b);
      if (i < 0) continue;
      // The angle of the bone's rotation relative to its parent, from its local pose. Normalising
      // first keeps rounding or a slight scale in the matrix from upsetting the angle; 0.5 radians
      // is logged as 28.6.
      const float a = glm::angle(glm::normalize(glm::quat_cast(glm::mat3(p.avatar_skel->bone_pose(i)))));
      eng::log("HANDS ", b, " pose_deg=", eng::fixed(a * 180.0f / PI, 1));
    }
  eng::log("HANDS finger_entries=", p.finger_poses.size());
  frame(p, side_of(p), -0.05f, 2.4f);  // the hands hang a metre below the camera's target
  co_await s._w(0.5);
  co_await s.shot("hands_left");
  frame(p, front_of(p) + 0.4f, -0.05f, 2.2f);
  co_await s._w(0.5);
  co_await s.shot("hands_front");
  done(s, "HANDS_DONE");
}

eng::Task<> run_knee(Shots& s) {
  const Cast cast = co_await s.open("KNEE", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  frame(p, side_of(p), 0.1f, 2.6f);
  stride(p, false);
  co_await s._w(1.0);
  // The knee's bend: the angle at the calf between thigh and shin.
  double most = 0.0;
  // Twelve samples 0.08 s apart span just under a second of walking, and the largest bend among
  // them is reported.
  for (int i = 0; i < 12; ++i) {
    const glm::vec3 hip = bone_world(p, "Bip01 L Thigh"), knee = bone_world(p, "Bip01 L Calf"),
                    ankle = bone_world(p, "Bip01 L Foot");
    // The joint's inner angle is taken from PI, so a straight leg reads 0: thigh and shin then
    // point opposite ways, the dot product is -1 and acos gives PI. At a right angle the dot
    // product is 0 and the bend is 90 degrees. The clamp matters because rounding can push the
    // product just past 1 or -1, where acos returns NaN.
    const float bend =
        PI - std::acos(
                 std::clamp(glm::dot(glm::normalize(hip - knee), glm::normalize(ankle - knee)), -1.0f, 1.0f));
    most = std::max(most, double(bend));
    if (i == 4) co_await s.shot("knee_walk");
    co_await s._w(0.08);
  }
  eng::log("KNEE walk max_bend_deg=", eng::fixed(most * 180.0 / PI, 1));
  halt(p);
  done(s, "KNEE_DONE");
}

eng::Task<> run_silh(Shots& s) {
  const Cast cast = co_await s.open("SILH", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  // From below against the sky, so the outline reads; then the side.
  frame(p, front_of(p), 0.45f, 3.2f);
  co_await s._w(0.5);
  co_await s.shot("silh_front");
  // The same pitch and distance as the front view, so the two outlines can be compared in size.
  frame(p, side_of(p), 0.45f, 3.2f);
  co_await s._w(0.5);
  co_await s.shot("silh_side");
  done(s, "SILH_DONE");
}

eng::Task<> run_dirt(Shots& s) {
  const Cast cast = co_await s.open("DIRT", {.world = true, .player = true});
  if (!cast) co_return;
  co_await stage(s, cast);
  Player& p = *cast.player;
  frame(p, front_of(p) + 0.5f, -0.05f, 2.6f);
  // From none to full dirt in one view, so the pictures dirt_0.0, dirt_0.5 and dirt_1.0 differ
  // mainly by the level.
  for (float level : {0.0f, 0.5f, 1.0f}) {
    p.set_dirt(level);
    co_await s._w(0.4);
    // Logs the level the player holds, not the one asked for, so the line shows whether set_dirt
    // took it.
    eng::log("DIRT level=", f2(p.dirt), " materials=", p.dirt_mats.size());
    co_await s.shot("dirt_" + eng::fixed(level, 1));
  }
  done(s, "DIRT done");
}

}  // namespace jz
