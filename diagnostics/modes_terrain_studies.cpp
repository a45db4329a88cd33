// Terrain and sky studies: one spot captured while one thing is switched at a time, each
// printing the figure that answers its question, measured from the world or the frame.
#include <algorithm>
#include <cmath>

#include "diagnostics/modes_studies.h"
#include "diagnostics/shots.h"
#include "diagnostics/studies.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

// Studies hand this to open and then test the cast it returns; a false one ends the study before
// it touches the world or the player.
constexpr Needs STUDY_NEEDS{.world = true, .player = true};
constexpr float FOG_OFF_BEGIN = 100000.0f;
constexpr double BORDER_EPS = 0.05;  // metres either side of a border where its two sides are read
// A ray starts this far above the height field and ends as far below it, so a built surface up to
// 60 m off the field on either side is still found.
constexpr double RAY_UP = 60.0;

// A study that captures its spot, then each switch on its own.
struct SwitchStudy {
  std::string tag;
  std::string prefix;
  std::vector<Switch> switches;
};

// The study is taken by value because this is a coroutine: the callers pass a temporary and return
// at once, so a reference would dangle after the first suspension. The view is staged before any
// switch is captured, and end comes last, after the closing log line.
eng::Task<> switch_study(Shots& s, SwitchStudy study) {
  const Cast cast = co_await s.open(study.tag, STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  co_await capture_switches(s, study.tag, study.prefix, study.switches);
  eng::log(study.tag, "_DONE");
  s.end();
}

Switch fog_switch() {
  Switch sw = ground_param_switch("fog_begin", FOG_OFF_BEGIN);
  sw.name = "fog_off";
  return sw;
}

// The surface under (x, z) as built (chunks, or the near field where it covers), and its normal.
struct Surface {
  bool hit = false;
  double y = 0.0;
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};
// True for a hit on a chunk's ground shape (not a trunk, rock, house or the near field).
bool is_chunk_ground(World& w, const eng::RayHit& h) {
  // Looks through the streamed chunks for the one whose body was hit. The test for a null body
  // comes first, so a chunk without one cannot match a hit that has no collider.
  for (const auto& [key, c] : w.terrain.streamer.chunks())
    if (c.body && h.collider == c.body) return h.shape_index == 0;  // the "Terrain" shape comes first
  return false;
}

// Casts straight down and takes the first thing met. A trunk, rock or roof above the ground
// therefore gives an empty Surface rather than the ground beneath it, and the callers drop that
// sample.
Surface surface_at(Shots& s, double x, double z, bool without_near_field) {
  World* w = s.world();
  Player* p = s.player();
  eng::QueryFilter filter{.exclude = {p}};
  if (without_near_field)
    if (eng::CollisionShape* nf = w->terrain.near_field.nf_shape(); nf && nf->body())
      filter.exclude.push_back(nf->body());
  // The height field only aims the ray; the returned height and normal come from the collision
  // shape that was hit. With a field height of 12 the ray runs from 72 down to -48.
  const double top = w->height_at(x, z) + RAY_UP;
  const eng::RayHit h = eng::physics_world(*s.tree()).intersect_ray(
      glm::vec3(float(x), float(top), float(z)), glm::vec3(float(x), float(top - 2.0 * RAY_UP), float(z)),
      filter);
  if (!h.hit || !is_chunk_ground(*w, h)) return {};
  return {true, h.position.y, h.normal};
}

// Rounding can take the dot product of two equal unit vectors slightly past 1, where acos gives
// NaN; the clamp makes that 0 degrees.
double angle_deg(glm::vec3 a, glm::vec3 b) {
  return glm::degrees(
      std::acos(std::clamp(double(glm::dot(glm::normalize(a), glm::normalize(b))), -1.0, 1.0)));
}

// Height steps and normal kinks across the chunk borders within radius chunks of the player.
struct SeamFigures {
  int samples = 0;
  // The two means hold running sums until measure_seams divides them by samples; with no samples
  // they stay zero.
  double max_step = 0.0, mean_step = 0.0, max_angle = 0.0, mean_angle = 0.0;
};
// Reads pairs of points astride the chunk borders in both directions. For radius r, 2r borders run
// each way, each followed over 2r chunks with 7 points per chunk: at most 56 pairs for radius 1
// and 224 for radius 2.
SeamFigures measure_seams(Shots& s, int radius) {
  const glm::vec3 p = s.player()->global_position();
  // floor, not a plain cast, because truncation toward zero would put a player half a chunk below
  // x = 0 in chunk 0 instead of chunk -1.
  const int pcx = int(std::floor(p.x / CHUNK)), pcz = int(std::floor(p.z / CHUNK));
  SeamFigures f;
  auto sample = [&](double ax, double az, double bx, double bz) {
    const Surface a = surface_at(s, ax, az, true), b = surface_at(s, bx, bz, true);
    // Both sides must be ground. One missing side, such as a chunk not yet built or a rock under
    // the ray, drops the pair, so it counts neither as a step nor as a sample.
    if (!a.hit || !b.hit) return;
    // The two points lie 0.1 m apart, so the slope itself is part of the step: on a seamless 10
    // percent grade this reads 0.01 m.
    const double step = std::abs(a.y - b.y);
    ++f.samples;
    f.max_step = std::max(f.max_step, step);
    f.mean_step += step;
    const double angle = angle_deg(a.normal, b.normal);
    f.max_angle = std::max(f.max_angle, angle);
    f.mean_angle += angle;
  };
  // The range is lopsided because border i is the low side of chunk pcx + i: for radius 1 it gives
  // borders 0 and 1, the two sides of the player's own chunk.
  for (int i = -radius + 1; i <= radius; ++i)
    for (int j = -radius; j < radius; ++j)
      for (int k = 1; k < 8; ++k) {
        // k runs from one to seven eighths of a chunk, which keeps the samples off the corners
        // where four chunks meet.
        const double along = (pcz + j) * CHUNK + k * CHUNK / 8.0, border_x = (pcx + i) * CHUNK;
        sample(border_x - BORDER_EPS, along, border_x + BORDER_EPS, along);
        const double across = (pcx + j) * CHUNK + k * CHUNK / 8.0, border_z = (pcz + i) * CHUNK;
        sample(across, border_z - BORDER_EPS, across, border_z + BORDER_EPS);
      }
  if (f.samples) {
    f.mean_step /= f.samples;
    f.mean_angle /= f.samples;
  }
  return f;
}

void print_seams(std::string_view tag, const SeamFigures& f) {
  print_figures(tag, {{"borders_sampled", f.samples},
                      {"max_step_m", f.max_step},
                      {"mean_step_m", f.mean_step},
                      {"max_normal_deg", f.max_angle},
                      {"mean_normal_deg", f.mean_angle}});
}

// The centre column of the last shot: the screen rows and the view depth of the ground there.
struct ColumnSample {
  int row = 0;
  double depth = 0.0;
};
// Spreads the rows evenly from the middle of the image to its last line: for a height of 720 and
// 80 rows, from row 360 to row 719. Rows for which no positive depth comes back are left out, so
// the result can be shorter than asked for, or empty, and its neighbours need not be evenly
// spaced.
std::vector<ColumnSample> ground_column(Shots& s, int rows) {
  std::vector<ColumnSample> out;
  const eng::Image& img = s.last_shot();
  for (int i = 0; i < rows; ++i) {
    const int row = img.height() / 2 + (img.height() / 2 - 1) * i / std::max(1, rows - 1);
    const double d = ground_view_depth(s, {img.width() * 0.5f, row + 0.5f});
    if (d > 0.0) out.push_back({row, d});
  }
  return out;
}

// The standard sRGB decoding curve. Encoded values are not proportional to light: 0.5 decodes to
// about 0.214, so looking for half of a shown value without decoding would find the wrong row.
double srgb_to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Red alone is enough where the picture shows a grey, whose channels are equal. The column is the
// one ground_column measures, so a sample's row can be passed straight in.
double column_value(const eng::Image& img, int row) {
  const glm::vec4 c = img.get_pixel(img.width() / 2, row);
  return srgb_to_linear(c.r);
}

}  // namespace

// ---- ground-shader switches ----

eng::Task<> run_stripe(Shots& s) {
  return switch_study(s, {"STRIPE", "stripe", {ground_param_switch("use_tex", 0)}});
}
eng::Task<> run_stripe2(Shots& s) {
  return switch_study(s, {"STRIPE2", "stripe2", {ground_param_switch("no_grain", 1)}});
}
eng::Task<> run_stripe3(Shots& s) {
  return switch_study(s, {"STRIPE3", "stripe3", {ground_param_switch("no_macro", 1)}});
}
eng::Task<> run_stripe4(Shots& s) {
  return switch_study(s, {"STRIPE4", "stripe4", {ground_param_switch("no_vcol", 1)}});
}
eng::Task<> run_stripe6(Shots& s) {
  return switch_study(s, {"STRIPE6", "stripe6", {ground_param_switch("tex_single", 1)}});
}
// Both values of uv_rot are captured, so the set holds the two states whichever one the material
// starts with.
eng::Task<> run_stripe7(Shots& s) {
  return switch_study(
      s, {"STRIPE7", "stripe7", {ground_param_switch("uv_rot", 1), ground_param_switch("uv_rot", 0)}});
}
eng::Task<> run_stripe8(Shots& s) {
  return switch_study(s, {"STRIPE8", "stripe8", {ground_param_switch("uv_world", 0)}});
}
eng::Task<> run_stripe9(Shots& s) {
  return switch_study(s, {"STRIPE9", "stripe9", {ground_param_switch("use_nrm", 0)}});
}
eng::Task<> run_stripe10(Shots& s) {
  return switch_study(s, {"STRIPE10", "stripe10", {ground_param_switch("no_spec", 1)}});
}
eng::Task<> run_stripe11(Shots& s) {
  return switch_study(s, {"STRIPE11", "stripe11", {ground_param_switch("flat_norm", 1)}});
}
eng::Task<> run_stripe12(Shots& s) {
  return switch_study(s, {"STRIPE12", "stripe12", {ground_param_switch("flat_alb", 1)}});
}
eng::Task<> run_stripe13(Shots& s) {
  return switch_study(s, {"STRIPE13", "stripe13", {ground_param_switch("tex_bias_mult", 0)}});
}
eng::Task<> run_stripe14(Shots& s) {
  return switch_study(s, {"STRIPE14", "stripe14", {ground_param_switch("far_bias", 3)}});
}
eng::Task<> run_stripe15(Shots& s) {
  return switch_study(s, {"STRIPE15", "stripe15", {ground_param_switch("hemi", 0.6f)}});
}
eng::Task<> run_stripe17(Shots& s) {
  return switch_study(s, {"STRIPE17", "stripe17", {ground_param_switch("biome_blend", 0)}});
}
eng::Task<> run_quad(Shots& s) {
  return switch_study(s, {"QUAD", "quad", {part_switch("no_near_field", Part::near_field)}});
}
eng::Task<> run_flat(Shots& s) {
  return switch_study(s, {"FLAT",
                          "flat",
                          {ground_param_switch("flat_alb", 1), ground_param_switch("flat_norm", 1),
                           ground_param_switch("no_spec", 1)}});
}
eng::Task<> run_ground(Shots& s) {
  return switch_study(s, {"GROUND",
                          "ground",
                          {part_switch("no_trees", Part::trees), part_switch("no_grass", Part::grass),
                           part_switch("no_water", Part::water), part_switch("no_far_field", Part::far_field),
                           part_switch("no_player", Part::player_model)}});
}

// The grazing factor the shader uses to fade its detail, shown as grey: its mean over the ground.
eng::Task<> run_stripe18(Shots& s) {
  const Cast cast = co_await s.open("STRIPE18", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  std::vector<Switch> switches{ground_param_switch("dbg_gk", 1)};
  co_await capture_switches(s, "STRIPE18", "stripe18", std::move(switches));
  // The list above was moved into the capture, so a fresh switch is made here. It stays on through
  // the wait and the shot that the mean is read from, and is turned off only afterwards.
  Switch k = ground_param_switch("dbg_gk", 1);
  k.on(s);
  co_await s._w(0.3);
  co_await s.shot("stripe18_k");
  const eng::Image& img = s.last_shot();
  print_figures("STRIPE18", {{"mean_k_lower_half",
                              region_luma(img, {0, img.height() / 2}, {img.width(), img.height()})}});
  k.off(s);
  eng::log("STRIPE18_DONE");
  s.end();
}

// Normals of the built chunk under the player against the height field's own slope.
eng::Task<> run_stripe16(Shots& s) {
  const Cast cast = co_await s.open("STRIPE16", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  co_await s.shot("stripe16_base");
  World* w = cast.world;
  const glm::vec3 p = cast.player->global_position();
  // The chunk is looked up by the player's position; if it, its node or its mesh is absent, the
  // loop is skipped and the figures print as zero with no vertices.
  const ChunkRecord* c = w->terrain.streamer.chunk(chunk_key(p.x, p.z));
  double worst = 0.0, sum = 0.0;
  int n = 0;
  if (c && c->node) {
    eng::MeshInstance* mi = c->node->find_first<eng::MeshInstance>();
    if (mi && mi->mesh && mi->mesh->surface_count()) {
      const eng::MeshArrays& a = mi->mesh->surface_arrays(0);
      const glm::vec3 origin = c->node->global_position();
      for (size_t i = 0; i < a.positions.size() && i < a.normals.size(); ++i) {
        // Mesh positions are local to the chunk node. Only its position is added, which holds as
        // long as the node is neither rotated nor scaled.
        const glm::dvec3 q = glm::dvec3(a.positions[i] + origin);
        if (q.y < w->height_at(q.x, q.z) - 0.5) continue;  // the skirt
        const double e = 0.6;
        // Central differences over 1.2 m give the field's normal. Where the ground rises 1 in 10
        // along x the vector is (-0.12, 1.2, 0), which leans about 5.7 degrees away from the rise.
        const glm::vec3 analytic = glm::normalize(
            glm::vec3(float(w->height_at(q.x - e, q.z) - w->height_at(q.x + e, q.z)), float(2 * e),
                      float(w->height_at(q.x, q.z - e) - w->height_at(q.x, q.z + e))));
        const double d = angle_deg(a.normals[i], analytic);
        worst = std::max(worst, d);
        sum += d;
        ++n;
      }
    }
  }
  print_figures(
      "STRIPE16",
      {{"vertices", n}, {"max_normal_error_deg", worst}, {"mean_normal_error_deg", n ? sum / n : 0.0}});
  eng::log("STRIPE16_DONE oldnorm=", eng::boolword(w->terrain.streamer.old_normals));
  s.end();
}

// ---- views ----

eng::Task<> run_diag(Shots& s) {
  const Cast cast = co_await s.open("DIAG", STUDY_NEEDS);
  if (!cast) co_return;
  const glm::dvec2 start = cast.world->start_for("plains");
  // The atan2 is the bearing of the start from the world origin, with y standing for z; the added
  // quarter of pi turns the view 45 degrees off that line. A start at (100, 100) gives 45 + 45 =
  // 90 degrees.
  co_await stage_view(s, start, float(std::atan2(start.x, start.y) + M_PI / 4), -0.12f, 6.5f);
  std::vector<Switch> switches{fog_switch(), ground_param_switch("uv_rot", 1)};
  co_await capture_switches(s, "DIAG", "diag", std::move(switches));
  eng::log("DIAG_DONE");
  s.end();
}

// Low views toward the horizon, where distant ground narrows into wedges.
eng::Task<> wedge_study(Shots& s, std::string tag, std::string prefix, std::vector<Switch> switches) {
  const Cast cast = co_await s.open(tag, STUDY_NEEDS);
  if (!cast) co_return;
  const glm::dvec2 start = cast.world->start_for("plains");
  co_await stage_view(s, start, float(std::atan2(start.x, start.y)), 0.04f, 3.2f);
  co_await capture_switches(s, tag, prefix, switches);
  eng::log(tag, "_DONE");
  s.end();
}
eng::Task<> run_wedge(Shots& s) {
  return wedge_study(s, "WEDGE", "wedge", {part_switch("no_far_field", Part::far_field), fog_switch()});
}
eng::Task<> run_wedge2(Shots& s) {
  return wedge_study(s, "WEDGE2", "wedge2",
                     {ground_param_switch("tex_bias_mult", 0), ground_param_switch("far_bias", 3)});
}

// Sprinting across a biome: what moving does to the picture and the frame.
eng::Task<> dash_study(Shots& s, std::string tag, std::string prefix, std::string biome, bool no_grass) {
  const Cast cast = co_await s.open(tag, STUDY_NEEDS);
  if (!cast) co_return;
  World* w = cast.world;
  Player* p = cast.player;
  const glm::dvec2 start = w->start_for(biome);
  co_await stage_view(s, start, float(std::atan2(start.x, start.y)), -0.12f, 6.0f);
  if (no_grass) show_part(s, Part::grass, false);
  // Taken before moving. The printed chunks_built is the change in the number of chunks held, so
  // chunks dropped behind the player count against those added ahead.
  const size_t chunks_before = w->terrain.streamer.chunks().size();
  const glm::vec3 from = p->global_position();
  p->set_run(true, true);
  p->set_move(0.0f, 1.0f);
  eng::Image previous;
  double flicker = 0.0;
  for (int i = 0; i < 3; ++i) {
    co_await s._w(0.8);
    co_await s.shot(prefix + "_" + std::to_string(i));
    if (!previous.empty()) flicker += frame_difference(previous, s.last_shot());
    previous = s.last_shot();
  }
  // Timed while still running, so the cost of moving through the world is in the mean; stopping
  // first would time a still view.
  const double ms = co_await s.mean_frame_ms(30);
  p->set_move(0.0f, 0.0f);
  p->set_run(false, false);
  const glm::vec3 to = p->global_position();
  // Distance is over the ground only, with height left out. Three shots give two differences, and
  // 50 times their sum is their mean as a percentage: 0.04 and 0.06 give 5.
  print_figures(tag, {{"moved_m", glm::length(glm::vec2(to.x - from.x, to.z - from.z))},
                      {"frame_ms", ms},
                      {"chunks_built", double(w->terrain.streamer.chunks().size()) - double(chunks_before)},
                      {"frame_to_frame_diff_pct", 50.0 * flicker}});
  eng::log(tag, "_DONE");
  s.end();
}
eng::Task<> run_dash(Shots& s) { return dash_study(s, "DASH", "dash", "plains", false); }
eng::Task<> run_dash2(Shots& s) { return dash_study(s, "DASH2", "dash2", "forest", false); }
eng::Task<> run_dash3(Shots& s) { return dash_study(s, "DASH3", "dash3", "desert", false); }
eng::Task<> run_dash4(Shots& s) { return dash_study(s, "DASH4", "dash4", "snow", false); }
eng::Task<> run_dash5(Shots& s) { return dash_study(s, "DASH5", "dash5", "plains", true); }

// ---- measured along the view ----

// Where the detail fade reaches half, read off the fade shown as grey down the centre column.
eng::Task<> run_fade(Shots& s) {
  const Cast cast = co_await s.open("FADE", STUDY_NEEDS);
  if (!cast) co_return;
  const glm::dvec2 start = cast.world->start_for("plains");
  co_await stage_view(s, start, open_view_yaw(*cast.world, start), -0.04f, 4.0f);
  // Read before detail_fade is switched on below, otherwise it would report the study's own value
  // of 1.
  const float fade_in_game =
      std::get<float>(cast.world->terrain.materials.mat_terrain->get_param("detail_fade"));
  // The fade only acts where a material turns it on; it is switched on here to see where it would act.
  show_part(s, Part::player_model, false);  // the column runs through where the body stands
  Switch detail = ground_param_switch("detail_fade", 1);
  Switch fade = ground_param_switch("dbg_fade", 1);
  detail.on(s);
  fade.on(s);
  co_await s._w(0.3);
  co_await s.shot("fade_dbg");
  const std::vector<ColumnSample> column = ground_column(s, 80);
  // The fade shows as grey in proportion to its value: half is half the largest shown.
  double shown_max = 0.0;
  // Using the largest value shown, rather than 1, lets the half be found even if the grey reaches
  // the frame dimmed.
  for (const ColumnSample& c : column) shown_max = std::max(shown_max, column_value(s.last_shot(), c.row));
  // Stays at -1 when no crossing is found, for example with fewer than two ground rows or an all
  // black column.
  double half_at = -1.0;
  for (size_t i = 1; i < column.size(); ++i) {  // rows run from the horizon down toward the feet
    const double near_v = column_value(s.last_shot(), column[i].row);
    const double far_v = column_value(s.last_shot(), column[i - 1].row);
    // Looks for a drop through half from far to near. With a largest value of 0.8 the threshold is
    // 0.4: a row at 60 m showing 0.5 followed by one at 50 m showing 0.3 gives 55 m. A later
    // crossing overwrites an earlier one, so the one lowest in the picture is kept.
    if (far_v >= 0.5 * shown_max && near_v < 0.5 * shown_max)
      half_at = 0.5 * (column[i].depth + column[i - 1].depth);
  }
  fade.off(s);
  detail.off(s);
  const auto lo = cast.world->terrain.materials.mat_terrain->get_param("fade_lo");
  const auto hi = cast.world->terrain.materials.mat_terrain->get_param("fade_hi");
  // A linear or smoothstep ramp reaches one half midway between its ends, so with ends at 40 and
  // 80 the half is expected at 60.
  const double expected = 0.5 * (std::get<float>(lo) + std::get<float>(hi));
  print_figures("FADE", {{"detail_fade_in_game", fade_in_game},
                         {"half_at_m", half_at},
                         {"expected_m", expected},
                         {"largest_shown", shown_max},
                         {"rows_on_ground", double(column.size())}});
  co_await s.shot("fade_normal");
  eng::log("FADE_DONE");
  s.end();
}

// ---- the world's geometry ----

eng::Task<> run_seams(Shots& s) {
  const Cast cast = co_await s.open("SEAMS", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  co_await s.shot("seams_view");
  print_seams("SEAMS", measure_seams(s, 2));
  eng::log("SEAMS_DONE");
  s.end();
}

eng::Task<> run_seamsweep(Shots& s) {
  const Cast cast = co_await s.open("SEAMSWEEP", STUDY_NEEDS);
  if (!cast) co_return;
  World* w = cast.world;
  // Collects only the sample total and the two maxima; the means are printed per biome and not
  // combined.
  SeamFigures worst;
  for (const char* biome : {"forest", "plains", "desert", "snow"}) {
    const glm::dvec2 p = w->start_for(biome);
    co_await stage_view(s, p, 0.0f, -0.2f, 6.0f);
    co_await s.shot(std::string("seamsweep_") + biome);
    const SeamFigures f = measure_seams(s, 1);
    print_seams(std::string("SEAMSWEEP biome=") + biome, f);
    worst.samples += f.samples;
    worst.max_step = std::max(worst.max_step, f.max_step);
    worst.max_angle = std::max(worst.max_angle, f.max_angle);
  }
  print_figures("SEAMSWEEP", {{"borders_sampled", worst.samples},
                              {"max_step_m", worst.max_step},
                              {"max_normal_deg", worst.max_angle}});
  eng::log("SEAMSWEEP_DONE");
  s.lg("SEAMSWEEP_DONE");
  s.end();
}

// The step between the near-field patch and the chunks just outside its border.
eng::Task<> run_edge(Shots& s) {
  const Cast cast = co_await s.open("EDGE", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  co_await s.shot("edge_view");
  const NearField& nf = cast.world->terrain.near_field;
  double worst = 0.0, sum = 0.0;
  int n = 0;
  if (!nf.nf_h().empty()) {
    const double x0 = nf.nf_x0(), z0 = nf.nf_z0(), x1 = x0 + NF_SIZE, z1 = z0 + NF_SIZE;
    // The inner point takes its height from the patch's own surface function, the outer one from a
    // ray that ignores the near field, so the step is patch against chunk.
    auto border = [&](double xi, double zi, double xo, double zo) {
      const Surface outside = surface_at(s, xo, zo, true);
      if (!outside.hit) return;
      const double step = std::abs(nf.nf_surface(xi, zi) - outside.y);
      worst = std::max(worst, step);
      sum += step;
      ++n;
    };
    // 27 points a side, corners left out, give at most 108 samples. Each pair is 0.11 m apart, so
    // the slope adds to the step as it does in the seam figures.
    for (int i = 1; i < 28; ++i) {
      const double t = i * NF_SIZE / 28.0;
      border(x0 + 0.01, z0 + t, x0 - 0.1, z0 + t);
      border(x1 - 0.01, z0 + t, x1 + 0.1, z0 + t);
      border(x0 + t, z0 + 0.01, x0 + t, z0 - 0.1);
      border(x0 + t, z1 - 0.01, x0 + t, z1 + 0.1);
    }
  }
  print_figures("EDGE", {{"border_samples", n}, {"max_step_m", worst}, {"mean_step_m", n ? sum / n : 0.0}});
  std::vector<Switch> switches{part_switch("no_near_field", Part::near_field)};
  co_await capture_switches(s, "EDGE", "edge", std::move(switches));
  eng::log("EDGE_DONE");
  s.end();
}

eng::Task<> run_nfshot(Shots& s) {
  const Cast cast = co_await s.open("NFSHOT", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_plains(s);
  std::vector<Switch> switches{part_switch("no_near_field", Part::near_field)};
  co_await capture_switches(s, "NFSHOT", "nfshot", std::move(switches));
  const NearField& nf = cast.world->terrain.near_field;
  // points is the number of heights the patch holds; 0 means the empty patch that EDGE does not
  // measure.
  eng::log("NF_DONE amp=", eng::fixed(nf.nf_amp(), 3), " avg=", eng::fixed(nf.nf_avg(), 2),
           " points=", nf.nf_h().size(), " x0=", eng::fixed(nf.nf_x0(), 1),
           " z0=", eng::fixed(nf.nf_z0(), 1));
  s.lg("NFSHOT_DONE");
  s.end();
}

// A view up a snow slope; logs its end and lets the game run on.
eng::Task<> run_snowshot(Shots& s) {
  const Cast cast = co_await s.open("SNOWSHOT", STUDY_NEEDS);
  if (!cast) co_return;
  co_await s._snow_view(s._find_biome(B_SNOW), "snowshot");
  const FrameFigures f = frame_figures(s.last_shot());
  print_figures("SNOWSHOT", {{"white_pct", 100.0 * f.white}, {"luma", f.luma}});
  s.lg("SNOWSHOT_DONE");
}

namespace {

// Draws, objects, materials and instances of the frame in view, and its mean time.
eng::Task<> print_render_budget(Shots& s, std::string tag) {
  int meshes = 0, multimeshes = 0, instances = 0, lights = 0, lights_on = 0;
  std::vector<const eng::Material*> materials;
  std::vector<eng::Node*> stack{s.tree()->current_scene()};
  while (!stack.empty()) {
    eng::Node* n = stack.back();
    stack.pop_back();
    // Skipping here leaves out the whole subtree, since its children are not pushed; nothing under
    // a hidden node is counted even if it is itself marked visible.
    if (!n->visible) continue;
    if (auto* mi = dynamic_cast<eng::MeshInstance*>(n); mi && mi->mesh) {
      ++meshes;
      for (size_t i = 0; i < mi->mesh->surface_count(); ++i)
        materials.push_back(mi->mesh->surface_material(i).get());
      if (mi->material_override) materials.push_back(mi->material_override.get());
    }
    if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n); mm && mm->multimesh) {
      ++multimeshes;
      instances += mm->multimesh->visible_instance_count();
    }
    if (auto* pl = dynamic_cast<eng::PointLight*>(n)) {
      ++lights;
      lights_on += pl->visible ? 1 : 0;
    }
    for (size_t i = 0; i < n->child_count(); ++i) stack.push_back(n->child(i));
  }
  // unique only removes equal neighbours, so the pointers are sorted first; four surfaces sharing
  // two materials leave a count of 2.
  std::sort(materials.begin(), materials.end());
  materials.erase(std::unique(materials.begin(), materials.end()), materials.end());
  const eng::App* app = eng::App::instance();
  // The stats and HUD draws are taken before the timing suspends, so they belong with the walk
  // just made and not with a frame 30 frames later.
  const eng::FrameStats stats = app->frame_stats();
  const int hud_draws = app->ui_draw_calls();
  const double ms = co_await s.mean_frame_ms(30);
  print_figures(tag, {{"draw_calls", stats.draw_calls},
                      {"hud_draw_calls", hud_draws},
                      {"all_draw_calls", stats.draw_calls + hud_draws},
                      {"objects", stats.objects},
                      {"vertices", stats.vertices},
                      {"mesh_nodes", meshes},
                      {"multimesh_nodes", multimeshes},
                      {"instances", instances},
                      {"materials", double(materials.size())},
                      {"point_lights", lights},
                      {"frame_ms", ms}});
}

}  // namespace

// What one frame costs the renderer: at the spawn as the tour's first capture sees it, then
// over the plains.
eng::Task<> run_rbaudit(Shots& s) {
  const Cast cast = co_await s.open("RB", {.world = true, .player = true, .hud = true});
  if (!cast) co_return;
  s.place(0.0, 0.0);
  co_await s._w(2.0);
  Player& p = *cast.player;
  p.cam_yaw = 0.35f;
  p.cam_pitch = -0.18f;
  p.cam_hold = 0.7f;
  p._update_camera(0.016);
  co_await s._w(0.6);
  co_await s.shot("rbaudit_spawn");
  co_await print_render_budget(s, "RB spawn");
  co_await stage_plains(s);
  co_await s.shot("rbaudit");
  co_await print_render_budget(s, "RB");
  eng::log("RB_DONE");
  s.end();
}

// ---- trees ----

namespace {

struct TreeFigures {
  int sets = 0, instances = 0;
  double triangles = 0.0;
};
TreeFigures tree_figures(World& w) {
  TreeFigures f;
  for (const auto& [key, c] : w.terrain.streamer.chunks())
    for (eng::MultiMeshInstance* t : c.tms) {
      if (!t || !t->multimesh || !t->multimesh->mesh) continue;
      ++f.sets;
      const int n = t->multimesh->visible_instance_count();
      f.instances += n;
      size_t tris = 0;
      for (size_t i = 0; i < t->multimesh->mesh->surface_count(); ++i)
        tris += t->multimesh->mesh->surface_arrays(i).index_count() / 3;
      // Three indices make a triangle: a mesh with 600 indices and 50 visible copies adds 200
      // times 50, or 10000. The product is formed in double, so a dense forest cannot overflow an
      // int.
      f.triangles += double(tris) * n;
    }
  return f;
}

}  // namespace

eng::Task<> run_trees(Shots& s) {
  const Cast cast = co_await s.open("TREES", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_forest(s);
  const TreeFigures f = tree_figures(*cast.world);
  print_figures("TREES", {{"tree_sets", f.sets}, {"trees", f.instances}, {"triangles", f.triangles}});
  std::vector<Switch> switches{part_switch("no_trees", Part::trees)};
  co_await capture_switches(s, "TREES", "trees", std::move(switches));
  eng::log("TREES_DONE");
  s.end();
}

// Frame cost and draws with the trees against without them.
eng::Task<> tree_ab(Shots& s, std::string tag, std::string prefix) {
  const Cast cast = co_await s.open(tag, STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_forest(s);
  co_await s.shot(prefix + "_a_trees");
  // Draw calls are read after the timing, so they come from a frame of the state just timed; the
  // same order is used for the half without trees.
  const double ms_a = co_await s.mean_frame_ms(40);
  const int draws_a = eng::App::instance()->frame_stats().draw_calls;
  show_part(s, Part::trees, false);
  co_await s._w(0.2);
  co_await s.shot(prefix + "_b_no_trees");
  const double ms_b = co_await s.mean_frame_ms(40);
  const int draws_b = eng::App::instance()->frame_stats().draw_calls;
  show_part(s, Part::trees, true);
  print_figures(tag, {{"frame_ms_trees", ms_a},
                      {"frame_ms_no_trees", ms_b},
                      {"draws_trees", draws_a},
                      {"draws_no_trees", draws_b}});
  eng::log(tag, "_DONE");
  s.end();
}
eng::Task<> run_treeab(Shots& s) { return tree_ab(s, "TREEAB", "treeab"); }

// One frame's share of the trees: the frame time over many frames, trees shown and hidden in turn.
eng::Task<> run_treeframe(Shots& s) {
  const Cast cast = co_await s.open("TREEFRAME", STUDY_NEEDS);
  if (!cast) co_return;
  co_await stage_forest(s);
  co_await s.shot("treeframe");
  double on = 0.0, off = 0.0;
  // Shown and hidden frames are timed in turn so that a slow drift, such as warming up, weighs on
  // both sums. Each round ends with the trees shown again, ready for the next.
  for (int round = 0; round < 3; ++round) {
    const double with_trees = co_await s.mean_frame_ms(20);
    show_part(s, Part::trees, false);
    const double without = co_await s.mean_frame_ms(20);
    on += with_trees;
    off += without;
    show_part(s, Part::trees, true);
  }
  // Each sum holds three means, one a round. With 10 ms shown and 8 ms hidden the share is 20
  // percent; noise can make it slightly negative.
  print_figures("TREEFRAME", {{"frame_ms_trees", on / 3},
                              {"frame_ms_no_trees", off / 3},
                              {"tree_share_pct", on > 0 ? 100.0 * (on - off) / on : 0.0}});
  eng::log("TREEFRAME_DONE");
  s.end();
}

}  // namespace jz
