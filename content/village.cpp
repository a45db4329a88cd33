// Five furnished houses on flattened pads: plastered walls with real openings, glazed
// windows with light pools, a stone roof with gables, furniture and a warm lamp. Only the
// lamps nearest the player are lit.
#include "content/village.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/shop_building.h"
#include "engine/assets/image.h"
#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/physics/bodies.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/static_merge.h"
#include "engine/render/texture.h"
#include "terrain/boxes.h"
#include "terrain/events.h"
#include "terrain/terrain.h"

namespace jz {

namespace {

constexpr float DEG = glm::pi<float>() / 180.0f;
// Wall pieces narrower or lower than this are dropped, which also rejects zero and negative sizes.
constexpr double MIN_PIECE = 0.02;
constexpr double OPEN_EPS = 0.01;
constexpr float WINDOW_W = 1.0f;
constexpr float WIN_Y0 = 1.15f, WIN_Y1 = 2.05f;
// The floor slab's top is at 0.26, so the pools lie 4 cm above it and don't fight with it for
// depth.
constexpr float POOL_Y = 0.3f;
constexpr double SHOP_Z = -17.0;

std::shared_ptr<eng::StandardMaterial> standard(glm::vec4 albedo, float rough = 1.0f) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_color = albedo;
  m->roughness = rough;
  return m;
}

std::shared_ptr<eng::StandardMaterial> glowing(glm::vec4 albedo, glm::vec3 emission, float energy) {
  auto m = standard(albedo);
  m->emission_enabled = true;
  m->emission = emission;
  m->emission_energy = energy;
  return m;
}

std::shared_ptr<eng::StandardMaterial> light_pool_mat() {
  auto m = std::make_shared<eng::StandardMaterial>();
  // Loaded once, on the first call. A failed load is kept as null and not tried again.
  static std::shared_ptr<eng::Texture> glow = [] {
    std::optional<eng::Image> img = eng::Image::load(eng::asset_path("ui/glow.png"));
    return img ? eng::Texture::from_image(*img, eng::TextureFlags{true, true, false}) : nullptr;
  }();
  m->albedo_texture = glow;
  m->albedo_color = {0.95f, 0.93f, 0.85f, 0.55f};
  m->unshaded = true;
  // Additive light only brightens what is behind it, and without depth writes it doesn't hide
  // anything drawn later.
  m->transparency = eng::Material::Transparency::Add;
  m->cull = eng::Material::Cull::Disabled;
  m->depth_write = false;
  return m;
}

// A size or centre given for a wall along x, turned for a wall along z.
glm::vec3 along(bool along_x, glm::vec3 v) { return along_x ? v : glm::vec3(v.z, v.y, v.x); }

std::string vec_text(glm::vec3 v) {
  return "(" + eng::fixed(v.x, 2) + ", " + eng::fixed(v.y, 2) + ", " + eng::fixed(v.z, 2) + ")";
}

}  // namespace

// One set of materials for every house, so the village's pieces merge per material.
struct HouseMaterials {
  // _house_at unpacks these members by position, so their order here must match the names there.
  std::shared_ptr<eng::ShaderMaterial> plaster, frame, door, roof, floor, ceiling;
  std::shared_ptr<eng::StandardMaterial> pane, glass, fixture, clay, glow, linen, pool;
};

namespace {

HouseMaterials house_materials(TerrainMaterials& mats) {
  HouseMaterials m;
  m.plaster = mats.fog_mat("pbr_plaster_c.jpg", {1.0f, 0.9f, 0.72f, 1.0f}, 0.95, 1.0, "pbr_plaster_n.jpg",
                           "pbr_plaster_r.jpg");
  m.plaster->set_param("hemi", 0.13f);
  m.plaster->set_param("uv_scale", 3.0f);
  m.plaster->set_param("nrm_depth", 0.45f);
  m.frame = mats.fog_mat("pbr_bark_c.jpg", {0.72f, 0.58f, 0.44f, 1.0f}, 0.92, 1.0);
  m.door = mats.fog_mat("pbr_bark_c.jpg", {0.52f, 0.38f, 0.26f, 1.0f}, 0.9, 1.0);
  m.roof = mats.fog_mat("tex_stone.png", {0.46f, 0.42f, 0.4f, 1.0f}, 0.95, 1.0);
  m.roof->set_param("uv_scale", 2.2f);
  m.floor = mats.fog_mat("tex_stone.png", {0.6f, 0.54f, 0.46f, 1.0f}, 0.95, 1.0);
  m.floor->set_param("uv_scale", 4.0f);
  m.ceiling = mats.fog_mat("pbr_plaster_c.jpg", {0.92f, 0.86f, 0.76f, 1.0f}, 0.98, 1.0);
  m.ceiling->set_param("uv_scale", 2.0f);
  m.pane = glowing({0.86f, 0.9f, 0.96f, 1.0f}, {0.78f, 0.84f, 0.92f}, 1.35f);
  m.pane->unshaded = true;
  m.glass = standard({0.09f, 0.12f, 0.15f, 0.92f}, 0.22f);
  m.glass->metallic = 0.4f;
  m.glass->transparency = eng::Material::Transparency::Blend;
  m.fixture = glowing({0.95f, 0.88f, 0.76f, 1.0f}, {0.62f, 0.52f, 0.38f}, 1.9f);
  m.clay = standard({0.52f, 0.3f, 0.18f, 1.0f}, 0.85f);
  m.glow = glowing({1.0f, 0.86f, 0.6f, 1.0f}, {1.0f, 0.78f, 0.46f}, 2.2f);
  m.linen = standard({0.72f, 0.68f, 0.6f, 1.0f}, 0.95f);
  m.pool = light_pool_mat();
  return m;
}

// A soft light patch on the floor inside a window.
void pool(eng::Node* parent, glm::vec3 pos, glm::vec3 size, std::shared_ptr<eng::Material> mat) {
  auto* mi = parent->add(std::make_unique<eng::MeshInstance>("LightPool"));
  // The plane lies flat, so only the x and z of size count.
  mi->mesh = eng::make_plane({size.x, size.z});
  mi->material_override = std::move(mat);
  mi->cast_shadow = eng::ShadowCasting::Off;
  // The height in pos is ignored: a pool is put at POOL_Y whatever the caller passes.
  mi->set_position({pos.x, POOL_Y, pos.z});
}

// A glazed window in a wall opening: pane, dark backing, light pool on the floor, frame.
void window_at(eng::Node* parent, bool along_x, double off, double c, double y0, double y1, double inward,
               const HouseMaterials& m) {
  // s points from the wall into the room; an inward of 0 counts as positive.
  const float ww = WINDOW_W, hh = float(y1 - y0), cy = float((y0 + y1) / 2), s = inward < 0 ? -1.0f : 1.0f;
  const float fc = float(c), fo = float(off);
  if (eng::process_args().has("--perf")) {
    auto* p3 = dynamic_cast<eng::Object3D*>(parent);
    // The parent must already have its position and rotation here, or the logged world points
    // would not match the house.
    eng::Transform3D xf = p3 ? p3->global_transform() : eng::Transform3D{};
    eng::AABB box = child_aabb(parent);
    eng::log("WIN along_x=", eng::boolword(along_x), " off=", eng::fixed(off, 2), " c=", eng::fixed(c, 2),
             " sgn=", eng::fixed(s, 0),
             " glass_world=", vec_text(xf.xform(along(along_x, {fc, cy, fo + 0.1f * s}))),
             " dark_world=", vec_text(xf.xform(along(along_x, {fc, cy, fo + 0.24f * s}))),
             " | house_aabb pos=", vec_text(box.valid() ? box.min : glm::vec3(0.0f)),
             " size=", vec_text(box.valid() ? box.size() : glm::vec3(0.0f)));
  }
  // Everything below is written as if the wall ran along x; along swaps x and z for the side
  // walls. On the wall at -4, the glass at (0, 1.6, -3.97) becomes (-3.97, 1.6, 0).
  auto box = [&](glm::vec3 size, glm::vec3 pos, const std::shared_ptr<eng::Material>& mat) {
    box_at(parent, along(along_x, size), along(along_x, pos), mat);
  };
  // The glass reaches 5 cm inward from the wall's middle and the pane behind it only 3 cm, so from
  // the room the glass is in front and from outside the pane is.
  box({ww, hh, 0.04f}, {fc, cy, fo + 0.03f * s}, m.glass);
  // The extra 6 cm makes the pane overlap the edges of the 1.02 by 0.9 opening, so no slit of
  // daylight is left around it.
  box({ww + 0.06f, hh + 0.06f, 0.04f}, {fc, cy, fo + 0.01f * s}, m.pane);
  pool(parent, along(along_x, {fc, POOL_Y, fo + 0.9f * s}), along(along_x, {1.5f, 0.0f, 1.0f}), m.pool);
  // Half the bar's width is added to the offset, so its inner edge meets the edge of the glass.
  box({0.1f, hh + 0.2f, 0.14f}, {fc - ww / 2 - 0.05f, cy, fo + 0.04f * s}, m.frame);
  box({0.1f, hh + 0.2f, 0.14f}, {fc + ww / 2 + 0.05f, cy, fo + 0.04f * s}, m.frame);
  box({ww + 0.22f, 0.1f, 0.14f}, {fc, float(y1) + 0.05f, fo + 0.04f * s}, m.frame);
  box({ww + 0.3f, 0.09f, 0.3f}, {fc, float(y0) - 0.06f, fo + 0.02f * s}, m.frame);
  // The middle bar starts 5.5 cm inward, just clear of the glass face at 5 cm.
  box({0.05f, hh, 0.05f}, {fc, cy, fo + 0.08f * s}, m.frame);
}

// The triangle of wall under one end of the roof's ridge (a side wall at x, the roof falling
// toward the front and back), visible from both sides.
void gable(eng::Node* parent, double d, double h, double rise, double x, double t,
           std::shared_ptr<eng::Material> mat) {
  eng::MeshArrays m;
  const float hd = float(d / 2), fh = float(h), top = float(h + rise);
  // One triangle for each face of the wall, half the thickness to either side of x: for x = -4 and
  // t = 0.3 they lie at -4.15 and -3.85. The slanted edges between them stay open, under the roof.
  for (float side : {-1.0f, 1.0f}) {
    const float px = float(x) + side * float(t / 2);
    const glm::vec3 n(side, 0, 0);
    const glm::vec3 pts[3] = {{px, fh, hd}, {px, fh, -hd}, {px, top, 0}};
    const glm::vec2 uvs[3] = {{0, 0}, {1, 0}, {0.5f, 1}};
    // Each triangle is wound to face the way its normal points, so both show from outside.
    const int order[2][3] = {{0, 2, 1}, {0, 1, 2}};
    for (int k : order[side > 0]) {
      m.positions.push_back(pts[k]);
      m.normals.push_back(n);
      m.uvs.push_back(uvs[k]);
      m.colors.push_back(glm::vec4(1.0f));
    }
  }
  // Must follow the loop, since tangents are worked out from the finished positions, normals and
  // uvs.
  eng::generate_tangents(m);
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(m), std::move(mat));
  auto* mi = parent->add(std::make_unique<eng::MeshInstance>("Gable"));
  mi->mesh = mesh;
}

}  // namespace

// Walks the wall from one end to the other, adding a full-height piece before each opening, a sill
// below it and a lintel above it. Openings must not overlap and must lie within the length. The
// front wall, 8 long with a door and two windows, becomes four full-height pieces, two sills and
// three lintels.
void wall_run(eng::Node* parent, eng::StaticBody* body, bool along_x, double length, double height,
              double thick, std::shared_ptr<eng::Material> mat, std::vector<glm::vec4> openings, double off,
              double lift) {
  // The walk needs the openings from left to right. The vector is a copy, so the caller's order is
  // untouched.
  std::sort(openings.begin(), openings.end(),
            [](const glm::vec4& a, const glm::vec4& b) { return a.x < b.x; });
  auto piece = [&](double u0, double u1, double y0, double y1) {
    if (u1 - u0 < MIN_PIECE || y1 - y0 < MIN_PIECE) return;
    glm::vec3 size = along(along_x, glm::vec3(float(u1 - u0), float(y1 - y0), float(thick)));
    glm::vec3 pos = along(along_x, glm::vec3(float((u0 + u1) / 2), float((y0 + y1) / 2 + lift), float(off)));
    box_at(parent, size, pos, mat)->set_name("WallPiece");
    // The collision box takes the same size and centre as the visible one, so an opening that can
    // be seen can also be passed through.
    col_box(body, size, pos);
  };
  double cursor = -length / 2;
  for (const glm::vec4& o : openings) {
    const double a = o.x - o.y / 2, b = o.x + o.y / 2;
    // Openings that touch, or nearly do, get no post between them.
    if (a > cursor + OPEN_EPS) piece(cursor, a, 0, height);
    // A door has its bottom at 0 and so gets no sill to trip over.
    if (o.z > OPEN_EPS) piece(a, b, 0, o.z);
    if (o.w < height - OPEN_EPS) piece(a, b, o.w, height);
    cursor = b;
  }
  // The rest of the wall after the last opening; with no openings at all this is the whole wall in
  // one piece.
  if (cursor < length / 2 - OPEN_EPS) piece(cursor, length / 2, 0, height);
}

// Only references are kept, so all four objects must outlive the village. The world origin is read
// when build_shop runs, not here.
Village::Village(eng::Object3D& root, Terrain& terrain, const Focus& focus, const glm::vec3& world_origin)
    : root_(root), terrain_(terrain), focus_(focus), world_origin_(world_origin) {}

void Village::build_shop() {
  // The shop's place is worked out in world coordinates, then made relative to the world origin
  // for root.
  glm::vec3 origin(0.0f, float(terrain_.field.height_at(0.0, SHOP_Z)), float(SHOP_Z));
  shop_ = ShopBuilding::build_world(&root_, origin - world_origin_);
}

// The order matters: the pads go into the height field before _house_at asks it for the ground, so
// that each house stands on its flattened pad. Clearing first keeps a second call from stacking
// pads.
void Village::build_village() {
  HeightField& field = terrain_.field;
  field.pads.clear();
  for (const VillageSpot& s : VILLAGE_SPOTS)
    field.pads.push_back({s.x, s.z, PAD_RADIUS, field.raw_height(s.x, s.z)});
  const HouseMaterials mats = house_materials(terrain_.materials);
  std::vector<eng::Object3D*> houses;
  // A spot whose ground is too low gives null and is left out of the merge.
  for (const VillageSpot& s : VILLAGE_SPOTS)
    if (eng::Object3D* h = _house_at(s.x, s.z, s.yaw_deg, mats)) houses.push_back(h);
  // The houses stand still: their pieces draw as one mesh per material.
  eng::merge_static_meshes(root_, houses, "VillageMeshes");
  eng::log("VILLAGE ", VILLAGE_SPOTS.size());
}

// Builds one house in its own coordinates: x and z are 0 at the centre, y is 0 at the underside of
// the floor slab, and the door faces -z. On ground below HOUSE_MIN_GROUND it returns null before
// anything is added to the scene.
eng::Object3D* Village::_house_at(double px, double pz, double yaw, const HouseMaterials& m) {
  const double g = terrain_.field.height_at(px, pz);
  if (g < HOUSE_MIN_GROUND) return nullptr;
  const float w = float(HOUSE_W), d = float(HOUSE_D), h = float(HOUSE_H), t = float(HOUSE_T);

  auto* root = root_.add(std::make_unique<eng::Object3D>("House"));
  // Sunk 10 cm so that the slab's underside stays hidden on slightly uneven ground; its top still
  // stands 16 cm above the pad.
  root->set_position(glm::vec3(float(px), float(g - 0.1), float(pz)));
  root->set_rotation({0.0f, float(yaw) * DEG, 0.0f});
  // Only the four wall runs add collision to this body; the furniture, floor and roof boxes are
  // not given to it.
  auto* body = root->add(std::make_unique<eng::StaticBody>("HouseBody"));

  // The names bind in the order HouseMaterials declares its members. A member added or moved there
  // must be added or moved here too, or parts silently get the wrong material.
  const auto& [plaster, frame, door, roof, floor, ceiling, pane, glass, fixture, clay, glow, linen, pool] = m;

  box_at(root, {w + 0.3f, 0.26f, d + 0.3f}, {0, 0.13f, 0}, floor);

  // Openings: centre along the wall, width, bottom, top.
  wall_run(root, body, true, w, h, t, plaster,
           {{0, 1.16f, 0, 2.22f}, {-2.6f, 1.02f, 1.15f, 2.05f}, {2.6f, 1.02f, 1.15f, 2.05f}}, -3.5, 0);
  wall_run(root, body, true, w, h, t, plaster, {{-2.2f, 1.02f, 1.15f, 2.05f}, {2.2f, 1.02f, 1.15f, 2.05f}},
           3.5, 0);
  // The side walls run along z, so their length is the house's depth and their offset is an x.
  wall_run(root, body, false, d, h, t, plaster, {{0, 1.02f, 1.15f, 2.05f}}, -4.0, 0);
  wall_run(root, body, false, d, h, t, plaster, {{0, 1.02f, 1.15f, 2.05f}}, 4.0, 0);

  // The door leaf has no collision: the player walks through the closed door.
  box_at(root, {1.02f, 2.08f, 0.07f}, {0, 1.05f, -3.34f}, door);
  // The posts cover the cut edges of the 1.16 opening by 2.5 cm on each side, and at 0.4 deep they
  // stand 5 cm proud of the wall on both faces.
  box_at(root, {0.13f, 2.3f, 0.4f}, {-0.62f, 1.15f, -3.5f}, frame);
  box_at(root, {0.13f, 2.3f, 0.4f}, {0.62f, 1.15f, -3.5f}, frame);
  box_at(root, {1.37f, 0.13f, 0.4f}, {0, 2.28f, -3.5f}, frame);
  box_at(root, {1.4f, 0.12f, 0.62f}, {0, 0.06f, -3.62f}, frame);
  box_at(root, {0.07f, 0.07f, 0.16f}, {0.34f, 1.02f, -3.42f}, frame);

  // Offset, centre and heights repeat the openings cut above, so a window and its hole must be
  // moved together. The sign before m points to the middle of the house: 1 from the walls at -3.5
  // and -4, -1 from the opposite ones.
  window_at(root, true, -3.5, -2.6, WIN_Y0, WIN_Y1, 1, m);
  window_at(root, true, -3.5, 2.6, WIN_Y0, WIN_Y1, 1, m);
  window_at(root, true, 3.5, -2.2, WIN_Y0, WIN_Y1, -1, m);
  window_at(root, true, 3.5, 2.2, WIN_Y0, WIN_Y1, -1, m);
  window_at(root, false, -4.0, 0, WIN_Y0, WIN_Y1, 1, m);
  window_at(root, false, 4.0, 0, WIN_Y0, WIN_Y1, -1, m);

  auto* lamp = root->add(std::make_unique<eng::PointLight>("HouseLamp"));
  lamp->set_position({0, h - 0.55f, 0});
  lamp->color = {1.0f, 0.86f, 0.68f};
  lamp->energy = 1.2f;
  lamp->range = 7.0f;
  lamp->cull_mask = ~GROUND_LAYER;  // the house's own floor and walls, not the ground outside
  // A handle is kept, not a pointer, so update_lamps can tell when a lamp has gone. The lamp hangs
  // over the house's centre, so the spot's x and z serve for its distance.
  house_lamps.push_back({lamp->handle<eng::PointLight>(), glm::vec3(float(px), float(g), float(pz))});

  // Its top at 2.935 ends just under the ceiling's underside at 2.94.
  box_at(root, {0.55f, 0.05f, 0.55f}, {0, h - 0.09f, 0}, fixture);
  box_at(root, {w - 0.35f, 0.08f, d - 0.35f}, {0, h - 0.02f, 0}, ceiling);

  box_at(root, {1.3f, 0.08f, 0.8f}, {-2.2f, 0.78f, -1.6f}, frame);
  // The legs reach from 0.02, inside the floor slab, up to 0.74, where the table top begins.
  for (float lx : {-2.75f, -1.65f})
    for (float lz : {-1.9f, -1.3f}) box_at(root, {0.09f, 0.72f, 0.09f}, {lx, 0.38f, lz}, frame);
  // The jar below stands on the table at 0.82 and ends at 1.16; this box sits inside it and shows
  // 4 cm above its rim.
  box_at(root, {0.14f, 0.2f, 0.14f}, {-2.35f, 1.1f, -1.55f}, glow);
  auto jar = eng::make_cylinder(0.13f, 0.17f, 0.34f, 12);
  auto* j1 = root->add(std::make_unique<eng::MeshInstance>("Jar"));
  j1->mesh = jar;
  j1->material_override = clay;
  j1->set_position({-2.35f, 0.99f, -1.55f});
  // Shares the mesh of the first jar; the scale is on the node, so only this one grows.
  auto* j2 = root->add(std::make_unique<eng::MeshInstance>("FloorJar"));
  j2->mesh = jar;
  j2->material_override = clay;
  j2->set_position({2.9f, 0.3f, -2.4f});
  j2->set_scale({1.3f, 1.1f, 1.3f});
  box_at(root, {1.05f, 0.22f, 2.05f}, {2.6f, 0.42f, 1.5f}, frame);
  // The linen sinks 1 cm into the bed frame and the pillow 5 cm into the linen, so no two faces
  // lie in the same plane.
  box_at(root, {0.98f, 0.16f, 1.95f}, {2.6f, 0.6f, 1.5f}, linen);
  box_at(root, {0.98f, 0.14f, 0.45f}, {2.6f, 0.7f, 0.72f}, linen);
  box_at(root, {0.34f, 0.06f, 1.9f}, {-3.55f, 1.62f, 0.4f}, frame);
  box_at(root, {0.34f, 0.06f, 1.9f}, {-3.55f, 2.12f, 0.4f}, frame);
  box_at(root, {0.3f, 0.16f, 0.3f}, {-3.55f, 1.74f, 0.0f}, clay);
  box_at(root, {0.3f, 0.2f, 0.26f}, {-3.55f, 1.76f, 0.7f}, clay);

  // The gables start at wall height with the walls' own thickness and offset, so they continue the
  // side walls without a step.
  gable(root, d, h, ROOF_RISE, -w / 2, t, plaster);
  gable(root, d, h, ROOF_RISE, w / 2, t, plaster);

  // Two slabs falling from the ridge over z = 0 to eaves 0.45 m beyond the front and back walls.
  const float half = d / 2 + 0.45f, rise = float(ROOF_RISE);
  // Length and slope of the line from ridge to eaves: half 3.95 and rise 1.55 give a slab 4.24
  // long, tilted about 21 degrees.
  const float slab = std::sqrt(half * half + rise * rise), tilt = std::atan2(rise, half);
  for (float s : {-1.0f, 1.0f}) {
    // Each slab is centred halfway down its slope and then tilted around that centre, which lowers
    // the outer end; the 0.09 is half its thickness, so its underside follows the slope.
    auto* r = box_at(root, {w + 0.9f, 0.18f, slab}, {0, h + rise / 2 + 0.09f, s * half / 2}, roof);
    r->set_rotation({s * tilt, 0, 0});
  }
  // A cap along the ridge covers the seam where the two slabs meet.
  box_at(root, {w + 1.0f, 0.16f, 0.24f}, {0, h + rise + 0.12f, 0}, roof);
  return root;
}

// Chooses the lit lamps anew on each call. Without a focused body it returns early and the lamps
// stay as they were.
void Village::update_lamps() {
  const eng::Object3D* body = focus_.body.get();
  if (house_lamps.empty() || !body) return;
  const glm::vec3 P = body->global_position();
  std::vector<std::pair<double, eng::PointLight*>> near;
  for (const LampRecord& l : house_lamps) {
    eng::PointLight* n = l.n.get();
    if (!n) continue;
    const double d = std::hypot(double(l.p.x - P.x), double(l.p.z - P.z));
    // Every living lamp goes dark first, so one that has dropped out of range or budget can't stay
    // lit.
    n->visible = false;
    if (d <= LAMP_RANGE_XZ) near.push_back({d, n});
  }
  // Nearest first (_by_dist).
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // With lamps at 5, 12 and 25 and a budget of 1, only the first is lit; a budget of 2 adds the
  // second, and the third is out of range for any budget. A budget of 0 or less lights none.
  for (size_t i = 0; i < near.size() && int(i) < lamp_budget; ++i) near[i].second->visible = true;
}

}  // namespace jz
