// Shadow and light studies: the character's shadow parts, tree shadows, sun shadows, the fog
// factor and the island from above, each with the figure that answers it.
#include <algorithm>
#include <cmath>

#include "diagnostics/modes_studies.h"
#include "diagnostics/shots.h"
#include "diagnostics/studies.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr Needs STUDY_NEEDS{.world = true, .player = true};
constexpr float FOG_OFF_BEGIN = 100000.0f;
constexpr double FOG_SAMPLE_DEPTHS[] = {30.0, 60.0, 120.0, 240.0, 400.0};

eng::DirectionalLight* sun_of(Shots& s) {
  return s.tree()->current_scene()->find_first<eng::DirectionalLight>();
}

// Looking down at the player's feet from above and behind.
eng::Task<> stage_feet(Shots& s) {
  const glm::dvec2 start = s.world()->start_for("plains");
  co_await stage_view(s, start, 0.0f, -1.05f, 4.5f);
}

// Mean luma around the player's feet on screen, 0..1.
double feet_luma(Shots& s) {
  Player* p = s.player();
  eng::App* app = eng::App::instance();
  const glm::vec2 viewport(float(app->window().width()), float(app->window().height()));
  const glm::vec3 feet = p->global_position();  // the body's origin is at its soles
  const glm::vec3 px = p->cam->unproject_position(feet, viewport);
  const int r = std::max(4, app->window().width() / 40);
  return region_luma(s.last_shot(), glm::ivec2(px) - r, glm::ivec2(px) + r);
}

double srgb_to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double smoothstep_fog(double depth) {
  const double t = std::clamp((depth - FOG_BEGIN) / std::max(1.0, FOG_END - FOG_BEGIN), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

// The ground blob under the feet: how much it darkens the ground there.
eng::Task<> run_decaltest(Shots& s) {
  const Cast cast = co_await s.open("DECALTEST", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_feet(s);
  cast.player->model->visible = false;  // the body would cover the blob from above
  co_await s._w(0.2);
  co_await s.shot("decal_on");
  const double on = feet_luma(s);
  cast.player->shadow_blob->visible = false;
  co_await s._w(0.2);
  co_await s.shot("decal_off");
  const double off = feet_luma(s);
  cast.player->shadow_blob->visible = true;
  cast.player->model->visible = true;
  print_figures("DECALTEST", {{"feet_luma_blob", on},
                              {"feet_luma_no_blob", off},
                              {"darkening_pct", off > 0 ? 100.0 * (off - on) / off : 0.0}});
  eng::log("DECALTEST_DONE");
  s.end();
}

// Tree shadows on the ground in the forest: the ground shadows hidden, then both kinds.
eng::Task<> run_tshadow(Shots& s) {
  const Cast cast = co_await s.open("TSHADOW", STUDY_NEEDS);
  if (!cast) co_return;
  World* w = cast.world;
  co_await stage_forest(s);
  cast.player->cam_pitch = -0.35f;
  cast.player->cam_dist = 9.0f;
  co_await s._w(0.3);
  co_await s.shot("ts_wide_on");
  const eng::Image on = s.last_shot();
  auto set_ground_shadows = [w](bool v) {
    for (const auto& [key, c] : w->terrain.streamer.chunks())
      if (c.smi) c.smi->visible = v;
  };
  set_ground_shadows(false);
  co_await s._w(0.2);
  co_await s.shot("ts_wide_off");
  const double ground_share = frame_difference(on, s.last_shot());
  for (const auto& [key, c] : w->terrain.streamer.chunks())
    if (c.proxy) c.proxy->visible = false;
  co_await s._w(0.2);
  co_await s.shot("ts_wide_off");  // the same name again: the later picture stays
  const double both = frame_difference(on, s.last_shot());
  print_figures("TSHADOW", {{"ground_shadow_diff_pct", 100.0 * ground_share},
                            {"all_tree_shadows_diff_pct", 100.0 * both}});
  eng::log("TSHADOW_DONE");
  s.end();
}

// Where the character's real-time shadow falls: the casting capsule projected along the sun,
// against the feet.
eng::Task<> run_charshadow(Shots& s) {
  const Cast cast = co_await s.open("CS", STUDY_NEEDS);
  if (!cast) co_return;
  Player* p = cast.player;
  co_await stage_feet(s);
  co_await s.shot("cs_body");
  const glm::vec3 feet = p->global_position();  // the body's origin is at its soles
  double gap = -1.0, centre_offset = -1.0;
  if (p->shadow_proxy && cast.world->sun_dir.y < -0.05f) {
    const eng::Transform3D t = p->shadow_proxy->global_transform();
    const glm::vec3 axis = glm::normalize(t.basis * glm::vec3(0, 1, 0));
    const float half = 0.5f * glm::length(t.basis * glm::vec3(0, 1, 0)) * 1.07f;
    const glm::vec3 sun = cast.world->sun_dir;
    auto on_ground = [&](glm::vec3 q) {
      const float k = (feet.y - q.y) / sun.y;
      return glm::vec2(q.x + sun.x * k, q.z + sun.z * k);
    };
    const glm::vec2 a = on_ground(t.origin - axis * half), b = on_ground(t.origin + axis * half);
    const glm::vec2 f(feet.x, feet.z), ab = b - a;
    const float u =
        glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(f - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    gap = std::max(0.0, double(glm::length(a + u * ab - f)) - 0.34);
    centre_offset = glm::length(on_ground(t.origin) - f);
  }
  p->model->visible = false;
  co_await s._w(0.2);
  co_await s.shot("cs_shadow_only");
  p->model->visible = true;
  print_figures("CS", {{"shadow_gap_from_feet_m", gap},
                       {"shadow_centre_offset_m", centre_offset},
                       {"sun_y", cast.world->sun_dir.y}});
  eng::log("CS_DONE");
  s.end();
}

// The sun's shadows on and off over the plains view.
eng::Task<> run_shadowab(Shots& s) {
  const Cast cast = co_await s.open("SA", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  eng::DirectionalLight* sun = sun_of(s);
  if (!sun) {
    s.end_missing("SA no sun");
    co_return;
  }
  const bool before = sun->shadow_enabled;
  std::vector<Switch> switches{{"no_sun_shadows", [sun](Shots&) { sun->shadow_enabled = false; },
                                [sun, before](Shots&) { sun->shadow_enabled = before; }}};
  co_await capture_switches(s, "SA", "shadowab", std::move(switches));
  eng::log("SA_DONE");
  s.end();
}

// The HUD's live text (money, wood, distance) and the body's shadow beside it.
eng::Task<> run_hudfont(Shots& s) {
  const Cast cast = co_await s.open("HUDTEXT", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  co_await stage_feet(s);
  cast.hud->add_money(1234);
  co_await s._w(0.3);
  co_await s.shot("hudtext");
  const eng::Image& img = s.last_shot();
  // Bright text on the dark top panels.
  int bright = 0;
  for (int y = 0; y < img.height() / 6; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.get_pixel(x, y).r > 0.85f && img.get_pixel(x, y).g > 0.85f) ++bright;
  print_figures("HUDTEXT", {{"bright_text_pixels_top", bright}, {"feet_luma", feet_luma(s)}});
  cast.hud->add_money(-1234);
  eng::log("HUDTEXT_DONE");
  s.end();
}

// The fog factor measured on screen at known depths (fog on against fog off) and the formula.
eng::Task<> run_fogdbg(Shots& s) {
  const Cast cast = co_await s.open("FOGDBG", STUDY_NEEDS);
  if (!cast) co_return;
  const glm::dvec2 start = cast.world->start_for("plains");
  co_await stage_view(s, start, open_view_yaw(*cast.world, start), -0.02f, 4.0f);
  show_part(s, Part::grass, false);
  show_part(s, Part::trees, false);
  show_part(s, Part::far_field, false);  // only the chunks' ground shader is measured
  show_part(s, Part::player_model, false);
  co_await s.shot("fog_on");
  const eng::Image on = s.last_shot();
  Switch fog = ground_param_switch("fog_begin", FOG_OFF_BEGIN);
  fog.on(s);
  co_await s._w(0.3);
  co_await s.shot("fog_off");
  const eng::Image off = s.last_shot();
  fog.off(s);
  // Rows down the centre column whose ground lies nearest each sample depth.
  const int x = on.width() / 2;
  for (double want : FOG_SAMPLE_DEPTHS) {
    int best_row = -1;
    double best_depth = 0.0;
    for (int row = on.height() / 3; row < on.height(); row += 2) {
      const double d = ground_view_depth(s, {x + 0.5f, row + 0.5f});
      if (d > 0 && (best_row < 0 || std::abs(d - want) < std::abs(best_depth - want))) {
        best_row = row;
        best_depth = d;
      }
    }
    double measured = -1.0;
    if (best_row >= 0 && std::abs(best_depth - want) < 0.25 * want) {
      const double c_on = srgb_to_linear(on.get_pixel(x, best_row).b),
                   c_off = srgb_to_linear(off.get_pixel(x, best_row).b);
      const double c_fog = srgb_to_linear(FOG_COL.b);
      if (std::abs(c_fog - c_off) > 0.02) measured = std::clamp((c_on - c_off) / (c_fog - c_off), 0.0, 1.0);
    }
    print_figures("FOGDBG", {{"want_m", want},
                             {"depth_m", best_depth},
                             {"measured_f", measured},
                             {"formula_f", smoothstep_fog(best_depth)}});
  }
  eng::log("FOGDBG_DONE");
  s.end();
}

// The island from high above: how much of it shows through the fog.
eng::Task<> run_overview(Shots& s) {
  const Cast cast = co_await s.open("OV", STUDY_NEEDS);
  if (!cast) co_return;
  Player* p = cast.player;
  const glm::dvec2 start = cast.world->start_for("plains");
  co_await s._teleport(start.x, start.y);
  p->cam_pitch = CAM_PITCH_MIN;
  p->cam_dist = 60.0f;
  p->_update_camera(0.016);
  co_await s._w(0.6);
  co_await s.shot("overview");
  const eng::Image& img = s.last_shot();
  int fog_px = 0;
  const glm::vec3 fog(FOG_COL);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const glm::vec4 c = img.get_pixel(x, y);
      if (std::abs(c.r - fog.r) < 0.04f && std::abs(c.g - fog.g) < 0.04f && std::abs(c.b - fog.b) < 0.04f)
        ++fog_px;
    }
  const FrameFigures f = frame_figures(img);
  print_figures("OV", {{"fog_coloured_pct", 100.0 * fog_px / std::max(1, img.width() * img.height())},
                       {"white_pct", 100.0 * f.white},
                       {"luma", f.luma}});
  eng::log("OV_DONE");
  s.end();
}

}  // namespace jz
