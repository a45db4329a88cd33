/*
 * Stages repeatable views, changes one thing at a time and turns the captured frames into numbers.
 * A study first places the player and camera through stage_view or a stage built on it, then
 * passes a list of switches to capture_switches. That takes a base frame, and for each switch
 * turns it on, captures, compares with the base and turns it off again. The comparison is pixel by
 * pixel, so the view must stay put from the base frame to the last switch. Points on the ground
 * are two-component vectors whose y is world z.
 */
#include "diagnostics/studies.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/forest.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr int CLIP_LEVEL = 254;
constexpr double DEPTH_STEP = 0.5;  // metres between samples of a view ray
// Twelve halvings narrow a 0.5 m step to about 0.0001 m along the ray.
constexpr int DEPTH_REFINE = 12;    // bisections once the ray is under the ground
constexpr int OPEN_VIEW_DIRECTIONS = 16;

// The weights add up to 1, so full white gives 1.0 and pure green 0.587. px must point at three
// bytes in RGB order.
double luma_of(const uint8_t* px) { return (0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]) / 255.0; }

// Guarantees three bytes per pixel, which the 3 * i indexing of the functions below relies on.
eng::Image rgb(const eng::Image& img) {
  return img.format() == eng::Image::Format::RGB8 ? img : img.converted(eng::Image::Format::RGB8);
}

}  // namespace

FrameFigures frame_figures(const eng::Image& frame) {
  const eng::Image img = rgb(frame);
  FrameFigures f;
  const size_t n = size_t(img.width()) * size_t(img.height());
  // An empty frame returns zeros, which also keeps the divisions below from dividing by zero.
  if (n == 0) return f;
  size_t white = 0;
  double luma = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* px = img.data() + 3 * i;
    // All three channels must reach the level, so (254, 255, 254) counts as white and a bright red
    // such as (255, 40, 40) does not.
    if (px[0] >= CLIP_LEVEL && px[1] >= CLIP_LEVEL && px[2] >= CLIP_LEVEL) ++white;
    luma += luma_of(px);
  }
  f.white = double(white) / double(n);
  f.luma = luma / double(n);
  return f;
}

double frame_difference(const eng::Image& fa, const eng::Image& fb) {
  // Frames that cannot be compared count as wholly different. The sizes are equal by the last
  // test, so checking fa for emptiness covers both.
  if (fa.width() != fb.width() || fa.height() != fb.height() || fa.empty()) return 1.0;
  const eng::Image a = rgb(fa), b = rgb(fb);
  double sum = 0.0;
  for (size_t i = 0; i < a.byte_size(); ++i) sum += std::abs(int(a.data()[i]) - int(b.data()[i]));
  // Averages over channels, not pixels: a one-pixel frame with one channel changed by 51 gives 51
  // / (255 * 3), about 0.067.
  return sum / (255.0 * double(a.byte_size()));
}

double region_luma(const eng::Image& frame, glm::ivec2 lo, glm::ivec2 hi) {
  const eng::Image img = rgb(frame);
  lo = glm::max(lo, glm::ivec2(0));
  // hi is exclusive. On a 100 by 50 frame, (-10, 40) to (20, 60) becomes x 0..19 and y 40..49,
  // which is 200 pixels. A rectangle wholly outside leaves the loops empty and returns 0.
  hi = glm::min(hi, glm::ivec2(img.width(), img.height()));
  double sum = 0.0;
  int count = 0;
  for (int y = lo.y; y < hi.y; ++y)
    for (int x = lo.x; x < hi.x; ++x, ++count) sum += luma_of(img.data() + 3 * (size_t(y) * img.width() + x));
  return count ? sum / count : 0.0;
}

void set_ground_param(World& w, const std::string& name, float value) {
  // The list holds weak pointers, so materials already freed are skipped. No earlier value is kept
  // here; ground_param_switch does that.
  for (const auto& weak : w.terrain.materials.all_mats())
    if (auto m = weak.lock()) m->set_param(name, value);
}

void show_part(Shots& s, Part part, bool on) {
  World* w = s.world();
  Player* p = s.player();
  // Only the visible flag changes, and a node that does not exist is skipped.
  auto set = [on](eng::Node* n) {
    if (n) n->visible = on;
  };
  switch (part) {
    case Part::far_field:
      if (w) set(w->terrain.far_field.far());
      break;
    case Part::water:
      if (w) set(w->terrain.water.water());
      break;
    case Part::near_field:
      if (w) set(w->terrain.near_field.nf_node());
      break;
    case Part::grass:
      if (!w) break;
      set(w->terrain.detail.nf_grass());
      for (eng::MeshInstance* lump : w->terrain.detail.detail_pool()) set(lump);
      break;
    case Part::trees:
      if (!w) break;
      // Reaches the chunks loaded at this moment; one streamed in later is not touched by this
      // call.
      for (const auto& [key, c] : w->terrain.streamer.chunks()) {
        for (eng::MultiMeshInstance* t : c.tms) set(t);
        set(c.proxy);
        set(c.smi);
      }
      break;
    case Part::chunks:
      if (!w) break;
      for (const auto& [key, c] : w->terrain.streamer.chunks()) set(c.node);
      break;
    case Part::player_model:
      if (!p) break;
      set(p->model);
      set(p->shadow_blob);
      set(p->shadow_proxy);
      break;
    case Part::hud:
      if (HUD* h = s.hud()) h->visible = on;
      break;
  }
}

Switch ground_param_switch(const std::string& param, float value) {
  // Each material gets its own earlier value back when the switch goes off.
  auto saved =
      std::make_shared<std::vector<std::pair<std::weak_ptr<eng::ShaderMaterial>, eng::ParamValue>>>();
  return {param,
          [param, value, saved](Shots& s) {
            // The list is shared by both lambdas, so off sees what on stored; a vector captured by
            // value would give each its own copy. on and off must alternate: a second on would
            // store the already changed value as the earlier one.
            saved->clear();
            for (const auto& weak : s.world()->terrain.materials.all_mats())
              if (auto m = weak.lock()) {
                // Stored as a weak pointer, so the list does not keep a material alive after the
                // world drops it.
                saved->emplace_back(m, m->get_param(param));
                m->set_param(param, value);
              }
          },
          [param, saved](Shots&) {
            for (auto& [weak, old] : *saved)
              if (auto m = weak.lock()) m->set_param(param, old);
          }};
}

Switch part_switch(const std::string& name, Part part) {
  // Turning the switch off shows the part whatever its state was before, so it suits parts that
  // are visible in the base frame.
  return {name, [part](Shots& s) { show_part(s, part, false); },
          [part](Shots& s) { show_part(s, part, true); }};
}

eng::Task<> stage_view(Shots& s, glm::dvec2 p, float yaw, float pitch, float dist) {
  // The player is moved and settled first, and the camera is set last, just before the final wait.
  // A world and a player must exist.
  co_await s._teleport(p.x, p.y);
  Player* pl = s.player();
  pl->cam_yaw = yaw;
  pl->cam_pitch = pitch;
  pl->cam_dist = dist;
  pl->_update_camera(0.016);
  co_await s._w(0.8);
}

eng::Task<> stage_plains(Shots& s) {
  // atan2(x, z) of the start turns the view toward the world origin: from (300, 0) the yaw is 90
  // degrees and the camera looks along -x.
  const glm::dvec2 start = s.world()->start_for("plains");
  // Looking inland from the start point, across its ground toward the hills.
  co_await stage_view(s, start, float(std::atan2(start.x, start.y)), -0.16f, 6.5f);
}

float open_view_yaw(World& w, glm::dvec2 p) {
  float best_yaw = 0.0f;
  double best = 1e18;
  // Tries 16 yaws, 22.5 degrees apart, and keeps the lowest score. The comparison is strict, so
  // the earliest wins a tie, and level land gives yaw 0.
  for (int i = 0; i < OPEN_VIEW_DIRECTIONS; ++i) {
    const float yaw = float(2.0 * M_PI * i / OPEN_VIEW_DIRECTIONS);
    const glm::dvec2 dir(-std::sin(yaw), -std::cos(yaw));  // the camera looks opposite its offset
    double score = 0.0;
    for (double d = 60.0; d <= 300.0; d += 60.0) {
      const glm::dvec2 q = p + dir * d;
      const double h = w.height_at(q.x, q.y);
      // Seen from height 20, land at 5 adds -15, while a point at -10 adds -30 + 40 = 10, so low
      // water does not pass for a fine downhill view.
      score += h - w.height_at(p.x, p.y) + (h < 1.0 ? 40.0 : 0.0);  // downhill land reads farthest
    }
    if (score < best) {
      best = score;
      best_yaw = yaw;
    }
  }
  return best_yaw;
}

// Among the trees: ten metres from the live tree nearest the forest start, looking at it.
eng::Task<> stage_forest(Shots& s) {
  const glm::dvec2 start = s.world()->start_for("forest");
  const std::shared_ptr<TreeRecord> tree = s._nearest_tree(start);
  if (!tree) {
    co_await stage_view(s, start, 0.4f, -0.08f, 7.0f);
    co_return;
  }
  const glm::dvec2 at(tree->pos.x, tree->pos.z);
  // A start within a metre of the tree gives no dependable direction, and normalizing a zero
  // vector gives NaN, so +x is used instead.
  const glm::dvec2 away = glm::length(start - at) > 1.0 ? glm::normalize(start - at) : glm::dvec2(1.0, 0.0);
  // With the start at (0, 0) and the tree at (30, 40), away is (-0.6, -0.8) and the player stands
  // at (24, 32), on the start's side of the tree.
  const glm::dvec2 stand = at + away * 10.0;
  // The camera sits behind the player on the far side from the tree.
  co_await stage_view(s, stand, float(std::atan2(away.x, away.y)), -0.12f, 6.0f);
}

eng::Task<> capture_switches(Shots& s, std::string tag, std::string prefix, std::vector<Switch> switches) {
  co_await s.shot(prefix + "_0_base");
  // Copied, because each following shot replaces last_shot().
  const eng::Image base = s.last_shot();
  const FrameFigures bf = frame_figures(base);
  print_figures(tag, {{"base_white_pct", 100.0 * bf.white}, {"base_luma", bf.luma}});
  for (size_t i = 0; i < switches.size(); ++i) {
    const Switch& sw = switches[i];
    sw.on(s);
    // Gives the change time to reach the screen. It also covers the previous switch's off, which
    // has no wait of its own.
    co_await s._w(0.3);
    co_await s.shot(prefix + "_" + std::to_string(i + 1) + "_" + sw.name);
    const eng::Image img = s.last_shot();
    const FrameFigures f = frame_figures(img);
    eng::log(tag, " switch=", sw.name, " diff_pct=", eng::fixed(100.0 * frame_difference(base, img), 3),
             " white_pct=", eng::fixed(100.0 * f.white, 3), " luma=", eng::fixed(f.luma, 3));
    // Undone before the next switch, so each difference belongs to one change. A switch with an
    // empty off stays on and shows in all later captures too.
    if (sw.off) sw.off(s);
  }
  co_await s._w(0.2);
}

double ground_view_depth(Shots& s, glm::vec2 screen, double max_dist) {
  Player* p = s.player();
  World* w = s.world();
  eng::App* app = eng::App::instance();
  // The same -1 reports a missing part and a ray that meets no ground, so callers test for a
  // negative value.
  if (!p || !p->cam || !w || !app) return -1.0;
  const glm::vec2 viewport(float(app->window().width()), float(app->window().height()));
  const glm::vec3 o = p->cam->project_ray_origin(screen, viewport);
  const glm::vec3 d = p->cam->project_ray_normal(screen, viewport);
  // The camera looks along its negative z axis.
  const glm::vec3 forward = -glm::vec3(p->cam->global_transform().basis[2]);
  auto under = [&](double t) {
    const glm::dvec3 q = glm::dvec3(o) + t * glm::dvec3(d);
    return q.y < w->ground_at(q.x, q.z);
  };
  double t0 = 0.0;
  // Walks the ray in 0.5 m steps and remembers the last sample above ground in t0. A ridge thinner
  // than a step can fall between two samples.
  for (double t = DEPTH_STEP; t <= max_dist; t += DEPTH_STEP) {
    if (!under(t)) {
      t0 = t;
      continue;
    }
    // lo stays above ground and hi under it throughout. For a crossing at 10.2 m they start at
    // 10.0 and 10.5; the middle, 10.25, is under and becomes hi, then 10.125 is above and becomes
    // lo.
    double lo = t0, hi = t;
    for (int i = 0; i < DEPTH_REFINE; ++i) {
      const double mid = 0.5 * (lo + hi);
      (under(mid) ? hi : lo) = mid;
    }
    // Turns distance along the ray into depth along the view axis: 100 m on a ray whose cosine to
    // the axis is 0.8 is a depth of 80 m.
    return hi * glm::dot(glm::normalize(forward), d);
  }
  return -1.0;
}

void print_figures(std::string_view tag, const std::vector<std::pair<std::string, double>>& figures) {
  std::string line(tag);
  // Figures are printed in the order given, which a list of pairs keeps and a sorted map would
  // not.
  for (const auto& [k, v] : figures) line += " " + k + "=" + eng::fixed(v, 3);
  eng::log(line);
}

}  // namespace jz
