// The shop test and the performance check.

#include <cstdio>
#include <string>

#include "creatures/animal_manager.h"
#include "diagnostics/modes.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/profiler.h"
#include "hud/hud.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

// Sets the player's orbit values, with the angles in radians. Callers wait afterwards, so that
// frames drawn with the new view come before a capture or a measurement.
void set_camera(Player& p, float yaw, float pitch, float dist) {
  p.cam_yaw = yaw;
  p.cam_pitch = pitch;
  p.cam_dist = dist;
}

// ---- performance check ----

// Shop test: bought things appear 7 to 8 m ahead; the camera looks down past the player's shoulder.
constexpr float BOUGHT_VIEW_TURN = 0.3f;
constexpr float BOUGHT_VIEW_PITCH = -0.38f;
constexpr float BOUGHT_VIEW_DIST = 8.5f;

// Lamp budgets in the order they are used: two for the on/off comparison, then one that stays for
// the rest of the run.
constexpr int PERF_LAMPS_ON = 5;
constexpr int PERF_LAMPS_OFF = 0;
constexpr int PERF_LAMPS_AFTER = 1;
constexpr int LAMP_FRAMES = 40;
constexpr int MEAN_FRAMES = 30;
constexpr int PERF_ANIMALS = 40;
// The patch of the screen whose meshes are listed, and the largest listed projection.
constexpr glm::vec2 PATCH_MIN{360.0f, 540.0f};
// In window pixels the patch covers x 360 to 480 and y 540 to 680. It is fixed, so it does not
// scale with the window.
constexpr glm::vec2 PATCH_SIZE{120.0f, 140.0f};
// Keeps out meshes with a very large projection, which would meet nearly any patch and say little
// about it.
constexpr float PATCH_MAX_EXTENT = 260.0f;

// One measurement: the counts belong to a single moment, while ms is a mean over many frames.
struct FrameCounts {
  int draw_calls = 0;
  int objects = 0;
  double ms = 0.0;
};

// The counts are read before the wait, so they describe the state at the start and the time covers
// the MEAN_FRAMES frames after it.
eng::Task<FrameCounts> frame_counts(Shots& s) {
  FrameCounts c{Shots::draw_calls(), Shots::objects(), 0.0};
  c.ms = co_await s.mean_frame_ms(MEAN_FRAMES);
  co_return c;
}

// The frame rate is derived from the mean time: 20 ms gives 50.00. A time of zero prints 0.00 and
// avoids the division.
std::string counts_text(const FrameCounts& c) {
  return "draw_calls=" + std::to_string(c.draw_calls) + " objects=" + std::to_string(c.objects) +
         " ms_per_frame=" + eng::fixed(c.ms, 3) + " fps=" + eng::fixed(c.ms > 0 ? 1000.0 / c.ms : 0.0, 2);
}

// Each pass's medians over frames; with finish on, every pass is bracketed by glFinish when
// the driver has no timer queries.
eng::Task<eng::FrameProfile> pass_profile(int frames, bool finish) {
  eng::FrameProfiler& prof = eng::frame_profiler();
  prof.set_profiling(finish);
  co_await eng::frame_drawn();  // a whole frame under the new clock
  std::vector<eng::FrameProfile> got;
  // One profile is taken per drawn frame. The median is used so that a single slow frame does not
  // move the result.
  for (int i = 0; i < frames; ++i) {
    co_await eng::frame_drawn();
    got.push_back(prof.last());
  }
  // Switched off again so that the finishing cannot slow the measurements that follow.
  prof.set_profiling(false);
  co_return eng::median_profile(got);
}

// The override wins over the mesh's own material, and without one only surface 0 is described.
// With neither, both casts below give null and the text is "none". A textured example is
// "standard(0.50,0.40,0.30,tex)".
std::string material_text(const eng::MeshInstance& mesh) {
  std::shared_ptr<eng::Material> m = mesh.material_override;
  if (!m && mesh.mesh && mesh.mesh->surface_count() > 0) m = mesh.mesh->surface_material(0);
  if (auto* standard = dynamic_cast<eng::StandardMaterial*>(m.get())) {
    glm::vec4 c = standard->albedo_color;
    return "standard(" + eng::fixed(c.r, 2) + "," + eng::fixed(c.g, 2) + "," + eng::fixed(c.b, 2) +
           (standard->albedo_texture ? ",tex" : "") + ")";
  }
  if (auto* shader = dynamic_cast<eng::ShaderMaterial*>(m.get()))
    return "shader(" + (shader->shader() ? shader->shader()->name() : std::string("none")) + ")";
  return "none";
}

// Every mesh under the world whose projection meets the patch and is smaller than the limit.
void log_meshes_in_patch(World& w, const eng::Camera& cam, glm::vec2 viewport) {
  const glm::vec2 patch_max = PATCH_MIN + PATCH_SIZE;
  w.walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi || !mi->mesh || !mi->is_visible_in_tree()) return;
    // The box is aligned to the world axes again after the transform, so for a turned mesh it can
    // be larger than the mesh, and so can the rectangle projected from it.
    eng::AABB box = mi->mesh->aabb().transformed(mi->global_transform().to_mat4());
    if (!box.valid()) return;
    if (cam.unproject_position(box.center(), viewport).z <= 0.0f) return;  // behind the camera
    // Starts inverted, so that the first corner sets both limits.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      // The three bits of i pick min or max on each axis: i = 5 (binary 101) takes max x, min y
      // and max z.
      glm::vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                       (i & 4) ? box.max.z : box.min.z);
      glm::vec2 sp(cam.unproject_position(corner, viewport));
      lo = glm::min(lo, sp);
      hi = glm::max(hi, sp);
    }
    const glm::vec2 ext = hi - lo;
    // Two rectangles overlap when they overlap on both axes. The comparisons are strict: a mesh
    // whose left edge is exactly at x = 480 does not count.
    const bool meets = lo.x < patch_max.x && hi.x > PATCH_MIN.x && lo.y < patch_max.y && hi.y > PATCH_MIN.y;
    if (!meets || ext.x >= PATCH_MAX_EXTENT || ext.y >= PATCH_MAX_EXTENT) return;
    const eng::Node* parent = mi->parent();
    eng::log("MESHIN rect=(", eng::fixed(lo.x, 0), ",", eng::fixed(lo.y, 0), ",", eng::fixed(ext.x, 0), ",",
             eng::fixed(ext.y, 0), ") world=", box.center(), " size=", box.size(),
             " mat=", material_text(*mi), " parent=", parent ? parent->name() : std::string("none"));
  });
}

// The shop panel covers the screen and the player hides what appears in front of it: what
// was bought is captured with the panel closed and the camera raised aside, then the camera
// goes back and the panel opens again on its tab.
eng::Task<> shot_without_shop(Shots& s, Player& p, HUD& h, std::string name, std::string tab) {
  // Read before anything moves, so that the caller's view can be put back exactly after the
  // capture.
  const float yaw = p.cam_yaw, pitch = p.cam_pitch, dist = p.cam_dist;
  h._close_all();
  set_camera(p, yaw + BOUGHT_VIEW_TURN, BOUGHT_VIEW_PITCH, BOUGHT_VIEW_DIST);
  co_await s._w(0.3);
  co_await s.shot(std::move(name));
  set_camera(p, yaw, pitch, dist);
  h._show_panel("shop");
  h._show_tab(tab);
}

}  // namespace

// Each purchase is made with its own tab open, then captured through shot_without_shop, which
// returns to that tab so the next step starts from an open shop.
eng::Task<> run_shoptest(Shots& s) {
  const Cast cast = co_await s.open("SHOPTEST", {.player = true, .hud = true}, 3.0);
  if (!cast) co_return;
  Player* p = cast.player;
  HUD* h = cast.hud;
  s.place(0.0, 0.0);
  set_camera(*p, 0.0f, -0.12f, 6.0f);
  // Wood and money are given before the shop opens, so that the purchases below have something to
  // pay with.
  h->set_wood(30);
  h->add_money(2000);
  co_await s._w(1.0);
  h->_close_all();
  h->_show_panel("shop");
  co_await s._w(0.5);
  co_await s.shot("20_shop_weapons");
  h->_show_tab("animals");
  co_await s._w(0.4);
  co_await s.shot("21_shop_animals");
  h->_buy_animal("camel");
  // Gives the bought animal time to appear before the camera swings round to it.
  co_await s._w(1.0);
  co_await shot_without_shop(s, *p, *h, "22_animal_spawned", "animals");
  h->_show_tab("cars");
  co_await s._w(0.4);
  co_await s.shot("23_shop_cars");
  h->_buy_car();
  co_await s._w(1.0);
  co_await shot_without_shop(s, *p, *h, "24_car_spawned", "cars");
  h->_show_tab("chars");
  co_await s._w(0.4);
  co_await s.shot("25_shop_chars");
  s.lg("SHOPTEST_DONE");
  s.end();
}

// Measures in a fixed order from one viewpoint: lamps on, lamps off, the base scene, its passes,
// then the same scene with animals. The camera moves only after the last measurement, because the
// differences mean something only for an unchanged view.
eng::Task<> run_perf(Shots& s) {
  const Cast cast = co_await s.open("PERF", {.world = true, .player = true}, 2.0);
  if (!cast) co_return;
  World* w = cast.world;
  Player* p = cast.player;
  w->village.lamp_budget = PERF_LAMPS_ON;
  eng::log("PERF omni_count=", w->village.house_lamps.size());
  co_await s._teleport(15.0, -24.0);
  set_camera(*p, 0.0f, -0.05f, 6.5f);
  co_await s._w(2.0);

  const double ms_on = co_await s.mean_frame_ms(LAMP_FRAMES);
  w->village.lamp_budget = PERF_LAMPS_OFF;
  // Lets the new budget take effect before the second mean starts.
  co_await s._w(0.3);
  const double ms_off = co_await s.mean_frame_ms(LAMP_FRAMES);
  // The base and the populated measurements both run under this budget, so the lamp setting adds
  // nothing to delta_ms.
  w->village.lamp_budget = PERF_LAMPS_AFTER;
  const std::string lamps =
      "PERF lamps_on_budget=" + std::to_string(PERF_LAMPS_ON) + " ms_per_frame=" + eng::fixed(ms_on, 3) +
      " | lamps_off_budget=" + std::to_string(PERF_LAMPS_OFF) + " ms_per_frame=" + eng::fixed(ms_off, 3) +
      " | lamp_nodes=" + std::to_string(w->village.house_lamps.size());
  eng::log(lamps);

  const FrameCounts base = co_await frame_counts(s);
  eng::log("PERF base ", counts_text(base));
  // Profiled twice, without and with the finishing, because glFinish itself changes the frame
  // time; the two lines are labelled apart.
  const eng::FrameProfile passes = co_await pass_profile(MEAN_FRAMES, false);
  const eng::FrameProfile timed = co_await pass_profile(MEAN_FRAMES, true);
  const std::string pass_lines =
      "PERF passes gpu_clock=" + std::string(eng::frame_profiler().gpu_clock_name()) + " " +
      eng::profile_text(passes) + "\nPERF passes_finished " + eng::profile_text(timed) + "\n";
  // The log call gets the text without its last newline; the file written at the end keeps it.
  eng::log(pass_lines.substr(0, pass_lines.size() - 1));
  const int made = w->populate_animals(PERF_ANIMALS);
  co_await s._w(0.5);
  const FrameCounts pop = co_await frame_counts(s);
  // managed is -1 when there is no animal manager, which differs from a manager holding 0. For
  // delta_ms, a base of 12.5 ms and a populated 15.25 ms print 2.750.
  eng::log("PERF pop40 animals=", made,
           " managed=", w->population.animal_mgr() ? w->population.animal_mgr()->count() : -1, " ",
           counts_text(pop), " delta_ms=", eng::fixed(pop.ms - base.ms, 3));
  const eng::FrameProfile pop_passes = co_await pass_profile(MEAN_FRAMES, false);
  eng::log("PERF passes_pop40 ", eng::profile_text(pop_passes));

  co_await s._teleport(10.0, -14.0);
  set_camera(*p, 0.0f, -0.06f, 7.5f);
  co_await s._w(1.5);
  co_await s.shot("pop40");

  eng::App* app = eng::App::instance();
  // The cast also gives null when there is no current camera, and the listing is then replaced by
  // a log line.
  auto* cam = dynamic_cast<eng::Camera*>(s.tree()->current_camera());
  if (app && cam)
    log_meshes_in_patch(*w, *cam, glm::vec2(app->window().width(), app->window().height()));
  else
    eng::log("PERF no window or camera: meshes in the patch not listed");

  eng::log("PERF_DONE");
  const std::string path = eng::perf_log_path();
  eng::ensure_dir(path.substr(0, path.find_last_of('/')));
  std::string why;
  // A failed write is logged with its reason and the run still ends normally; the same figures are
  // already in the log.
  if (!eng::write_file_replacing(path, lamps + "\n" + pass_lines, why))
    eng::log("PERF could not write ", path, " ", why);
  s.end();
}

}  // namespace jz
