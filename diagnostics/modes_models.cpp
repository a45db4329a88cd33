// Model plates: the procedural models photographed alone on a grey backdrop.
#include "diagnostics/modes_models.h"

#include <cmath>
#include <set>
#include <string>

#include "diagnostics/shots.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/render/texture.h"
#include "engine/ui/image_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layer.h"
#include "hud/hud.h"
#include "models/plate_labels.h"
#include "player/player.h"
#include "shell/main_scene.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr glm::vec3 BACKDROP{0.55f, 0.56f, 0.58f};
constexpr float FOV_DEG = 40.0f;
constexpr float NAME_H = 110.0f;  // logical pixels of a name label

// Bounds of every mesh of a model in the model's own frame.
eng::AABB model_bounds(eng::Object3D& model) {
  eng::AABB all;
  glm::mat4 to_model = model.global_transform().affine_inverse().to_mat4();
  model.walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (mi && mi->mesh) all.merge(mi->mesh->aabb().transformed(to_model * mi->global_transform().to_mat4()));
  });
  return all;
}

std::shared_ptr<eng::Texture> label_texture(std::string_view kind) {
  return eng::load_texture("ui/labels/" + models::plate_label_key(kind) + ".png",
                           {.mipmaps = true, .filter = true, .repeat = false});
}

// The staging shared by the plates: the game hidden, a grey backdrop, a camera of its own and a
// layer with the model's name and counts.
class PlateStage {
 public:
  explicit PlateStage(Shots& s) : s_(s) {
    if (World* w = s.world()) w->visible = false;
    if (Player* p = s.player()) p->visible = false;
    if (HUD* h = s.hud()) h->visible = false;
    if (s.main)
      if (auto* holder = s.main->find_first<eng::EnvironmentHolder>(); holder && holder->environment) {
        holder->environment->background = eng::Environment::Background::Color;
        holder->environment->background_color = BACKDROP;
        holder->environment->fog_enabled = false;
      }
    root_ = s.add(std::make_unique<eng::Object3D>("PlateStage"));
    cam_ = root_->add(std::make_unique<eng::Camera>("PlateCamera"));
    cam_->fov_deg = FOV_DEG;
    cam_->make_current();
    ui_ = s.add(std::make_unique<eng::UiLayer>("PlateLabels"));
    ui_->layer = 5;
  }

  // Replaces what the stage shows; returns the model placed.
  template <class T>
  T* show(std::unique_ptr<T> model) {
    clear();
    return add(std::move(model));
  }
  template <class T>
  T* add(std::unique_ptr<T> model) {
    T* m = root_->add(std::move(model));
    shown_.push_back(m);
    return m;
  }
  void clear() {
    for (eng::Object3D* m : shown_) m->queue_free();
    shown_.clear();
    for (const auto& c : ui_->children()) c->queue_free();
  }

  // Frames the bounds seen from direction dir (from the centre toward the camera): the box's
  // corners, measured across and up the view, fill the portrait screen's field of view.
  void frame(const eng::AABB& b, glm::vec3 dir) {
    glm::ivec2 win = eng::window_size();
    float aspect = float(win.x) / float(std::max(1, win.y));
    float tan_v = std::tan(glm::radians(FOV_DEG) * 0.5f), tan_h = tan_v * aspect;
    glm::vec3 back = glm::normalize(dir);
    glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), back));
    glm::vec3 up = glm::cross(back, right);
    glm::vec3 c = b.center();
    float dist = 0.0f;
    for (int i = 0; i < 8; ++i) {
      glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
      glm::vec3 o = corner - c;
      float ahead = glm::dot(o, back);  // toward the camera
      dist = std::max(
          {dist, ahead + std::abs(glm::dot(o, right)) / tan_h, ahead + std::abs(glm::dot(o, up)) / tan_v});
    }
    cam_->transform = eng::Transform3D::looking_at(c + back * dist * 1.12f, c);
  }

  // The name label image across the top and the live numbers under it.
  void caption(std::string_view kind, const std::string& numbers) {
    name_at(kind, {{80, 60}, {eng::SCREEN_W - 160, NAME_H}});
    number_at(numbers, {{0, 60 + NAME_H + 10}, {eng::SCREEN_W, 70}}, 48);
  }
  void name_at(std::string_view kind, eng::Rect r) {
    auto* img = ui_->add(std::make_unique<eng::ImageRect>("name"));
    img->texture = label_texture(kind);
    img->place(0, 0, 0, 0, r.position.x, r.position.y, r.end().x, r.end().y);
    if (!img->texture) eng::log("PLATE_LABEL missing ", models::plate_label_key(kind));
  }
  void number_at(const std::string& text, eng::Rect r, int size) {
    auto* l = ui_->add(std::make_unique<eng::Label>("numbers"));
    l->text = text;
    l->font_size = size;
    l->h_align = eng::Align::Centre;
    l->outline_size = 3;
    l->place(0, 0, 0, 0, r.position.x, r.position.y, r.end().x, r.end().y);
  }
  // Logical screen point of a world point as the stage camera sees it.
  glm::vec2 on_screen(glm::vec3 world) const {
    glm::vec3 w = cam_->unproject_position(world, glm::vec2(eng::window_size()));
    return eng::window_to_screen(glm::vec2(w));
  }

  // Lets the freed nodes go and the new ones draw, then captures.
  eng::Task<> capture(std::string name) {
    co_await s_._w(0.15);
    co_await s_.shot(std::move(name));
    ++shots;
  }

  int shots = 0;

 private:
  Shots& s_;
  eng::Object3D* root_ = nullptr;
  eng::Camera* cam_ = nullptr;
  eng::UiLayer* ui_ = nullptr;
  std::vector<eng::Object3D*> shown_;
};

std::string counts_text(int tris, int nodes) {
  return std::to_string(tris) + "  /  " + std::to_string(nodes);
}

const glm::vec3 FRONT{0.0f, 0.18f, -1.0f};  // models face -z
const glm::vec3 SIDE{1.0f, 0.18f, 0.0f};
const glm::vec3 THREE_QUARTER{0.75f, 0.35f, -1.0f};

// One model photographed from two directions, with its plate line.
eng::Task<> plate(PlateStage& stage, std::string tag, std::string_view kind,
                  std::unique_ptr<eng::Object3D> model, glm::vec3 second_dir, std::string second_name) {
  int tris = models::tri_count(*model), nodes = models::draw_calls(*model);
  eng::Object3D* m = stage.show(std::move(model));
  eng::log(tag, " kind=", kind, " ar=", std::get<std::string>(m->get_meta("arabic")), " tris=", tris,
           " nodes=", nodes);
  stage.caption(kind, counts_text(tris, nodes));
  eng::AABB b = model_bounds(*m);
  stage.frame(b, FRONT);
  co_await stage.capture("plate_" + std::string(kind) + "_front");
  stage.frame(b, second_dir);
  co_await stage.capture("plate_" + std::string(kind) + "_" + second_name);
}

// The eight species in two rows of four, each named, with its nominal height under it.
eng::Task<> species_plate(PlateStage& stage) {
  stage.clear();
  constexpr float SPACING = 5.0f, ROW_GAP = 11.0f;
  eng::AABB all;
  std::vector<std::pair<const SpeciesName*, glm::vec3>> placed;
  for (size_t i = 0; i < Species::SPECIES.size(); ++i) {
    const SpeciesName& sp = Species::SPECIES[i];
    auto tree = Species::build(sp.key);
    glm::vec3 at((float(i % 4) - 1.5f) * SPACING, i < 4 ? ROW_GAP : 0.0f, 0.0f);
    tree->set_position(at);
    eng::Object3D* t = stage.add(std::move(tree));
    eng::AABB b = model_bounds(*t);
    all.merge(b.transformed(t->transform.to_mat4()));
    placed.push_back({&sp, at});
    eng::log("PLATE_SPECIES key=", sp.key, " ar=", sp.ar, " sci=\"", sp.sci,
             "\" height=", Species::height_of(sp.key), " tris=", models::tri_count(*t),
             " nodes=", models::draw_calls(*t));
  }
  all.expand(all.min - glm::vec3(0, 2.5f, 0));  // room for the names under the bottom row
  stage.frame(all, FRONT);
  for (auto [sp, at] : placed) {
    glm::vec2 foot = stage.on_screen(at);
    stage.name_at(sp->key, {{foot.x - 105, foot.y + 8}, {210, 62}});
    stage.number_at(eng::fixed(Species::height_of(sp->key), 1), {{foot.x - 105, foot.y + 72}, {210, 40}}, 32);
  }
  co_await stage.capture("plate_species");
}

}  // namespace

bool mark_process(std::string_view mode) {
  static std::set<std::string, std::less<>> marks;
  return marks.insert(std::string(mode)).second;
}

eng::Task<> run_plates(Shots& s) {
  if (!mark_process("plates")) {
    eng::log("PLATES already_run");
    co_return;
  }
  const Cast cast = co_await s.open("PLATES", {}, 1.0);
  if (!cast) co_return;
  PlateStage stage(s);
  for (const models::Named& n : Beasts::ARABIC)
    co_await plate(stage, "PLATE", n.kind, Beasts::build(n.kind), SIDE, "side");
  co_await species_plate(stage);
  eng::log("PLATES_DONE ", stage.shots);
  s.end();
}

eng::Task<> run_birds(Shots& s) {
  if (!mark_process("birds")) {
    eng::log("BIRDS already_run");
    co_return;
  }
  const Cast cast = co_await s.open("BIRDS", {}, 1.0);
  if (!cast) co_return;
  PlateStage stage(s);
  for (const BirdSpec& sp : Birds::SPEC) {
    auto bird = Birds::build(sp.kind);
    bool stands = Birds::stands(sp.kind);
    Birds::set_flight(bird.get(), stands ? 0.0 : 0.25 / sp.freq, stands ? Birds::FOLDED : Birds::FLAP);
    eng::log("BIRD kind=", sp.kind, " span=", sp.span, " freq=", sp.freq, " amp=", sp.amp,
             " glide=", sp.glide, " pose=", stands ? "folded" : "flap_up");
    co_await plate(stage, "PLATE", sp.kind, std::move(bird), SIDE, "side");
  }
  // A gull stepped through the poses: flapping over one beat, then glide, burst and folded.
  auto gull_model = Birds::build("gull");
  const double freq = Birds::spec_of("gull")->freq;
  BirdModel* gull = stage.show(std::move(gull_model));
  eng::AABB b = model_bounds(*gull);
  b.expand(b.center() + glm::vec3(0.45f, 0.4f, 0.0f));  // room for the raised wings
  b.expand(b.center() - glm::vec3(0.45f, 0.4f, 0.0f));
  stage.frame(b, {0.0f, 0.25f, -1.0f});
  struct Pose {
    const char* name;
    double phase;
    int mode;
  };
  const Pose poses[] = {{"flap0", 0.0, Birds::FLAP},        {"flap1", 0.25 / freq, Birds::FLAP},
                        {"flap2", 0.5 / freq, Birds::FLAP}, {"flap3", 0.75 / freq, Birds::FLAP},
                        {"glide", 1.0, Birds::GLIDE},       {"burst", 0.2 / freq, Birds::BURST},
                        {"folded", 0.0, Birds::FOLDED}};
  for (const Pose& p : poses) {
    float roll = Birds::set_flight(gull, p.phase, p.mode);
    eng::log("GULL_POSE ", p.name, " mode=", p.mode, " phase=", eng::fixed(p.phase, 3),
             " roll=", eng::fixed(roll, 3));
    co_await stage.capture(std::string("gull_") + p.name);
  }
  eng::log("BIRDS_DONE");
  s.end();
}

eng::Task<> run_houses(Shots& s) {
  if (!mark_process("houses")) {
    eng::log("HOUSES already_run");
    co_return;
  }
  const Cast cast = co_await s.open("HOUSES", {}, 1.0);
  if (!cast) co_return;
  PlateStage stage(s);
  for (const models::Named& n : Houses::ARABIC)
    co_await plate(stage, "HOUSE", n.kind, Houses::build(n.kind), THREE_QUARTER, "three_quarter");
  eng::log("HOUSES_DONE");
  s.end();
}

}  // namespace jz
