/*
 * Builds a house from a list of simple pieces. Each style function returns plain data: a palette
 * and pieces that refer to it by index. The build step picks a style by name, and assemble turns
 * the palette into materials and each piece into one mesh node under a new root. No state is kept,
 * so a piece can be changed in its style without touching the building code.
 */
#include "models/houses.h"

#include <vector>

#include "engine/core/log.h"

namespace jz {

namespace {

enum class Shape { Box, Cylinder, Dome, Roof };

// Box: size; cylinder: (top r, bottom r, height) with sides; dome: (r); roof: (w, height, d).
struct Piece {
  // at is the centre of a box or cylinder but the middle of the base for a roof. mat is an index
  // into the palette of the same style, and sides is read for cylinders only.
  const char* name;
  Shape shape;
  glm::vec3 size;
  glm::vec3 at;
  int mat;
  int sides = 0;
};

// The order of mats must match the enum inside the style's function, since the enum's values are
// the indices.
struct Style {
  std::string_view kind;
  std::vector<std::pair<glm::vec3, float>> mats;  // colour, roughness
  std::vector<Piece> pieces;
};

// One mesh: four sloped faces over the base rectangle, and the base.
std::shared_ptr<eng::Mesh> roof_pyramid(float w, float height, float d) {
  glm::vec3 a(-w / 2, 0, -d / 2), b(w / 2, 0, -d / 2), c(w / 2, 0, d / 2), e(-w / 2, 0, d / 2),
      apex(0, height, 0);
  models::TriList t;
  t.add(a, b, apex, glm::normalize(glm::vec3(0, 1, -1)));
  t.add(c, e, apex, glm::normalize(glm::vec3(0, 1, 1)));
  t.add(a, apex, e, {-1, 0, 0});
  t.add(b, c, apex, {1, 0, 0});
  t.add(a, e, c, {0, -1, 0});
  t.add(a, c, b, {0, -1, 0});
  return models::mesh_from(std::move(t));
}

Style desert() {
  Style s{"desert",
          {{{0.7f, 0.56f, 0.4f}, 0.95f},
           {{0.62f, 0.49f, 0.35f}, 0.95f},
           {{0.24f, 0.16f, 0.1f}, 0.9f},
           {{0.82f, 0.78f, 0.7f}, 0.9f}},
          {}};
  enum { WALL, WALL2, WOOD, WHITE };
  auto& p = s.pieces;
  // A box is placed by its centre, so half of its height as y stands it on the ground: 3.2 high at
  // 1.6. The other styles follow the same pattern.
  p.push_back({"block", Shape::Box, {6, 3.2f, 5}, {0, 1.6f, 0}, WALL});
  // The parapet rests on the roof edge, 3.37 - 0.17 = 3.2, and the crenels in turn on its top,
  // 3.54; a change of wall height has to move all of them.
  p.push_back({"parapet", Shape::Box, {6.16f, 0.34f, 0.24f}, {0, 3.37f, -2.5f}, WALL2});
  p.push_back({"parapet", Shape::Box, {6.16f, 0.34f, 0.24f}, {0, 3.37f, 2.5f}, WALL2});
  p.push_back({"parapet", Shape::Box, {0.24f, 0.34f, 5}, {-3, 3.37f, 0}, WALL2});
  p.push_back({"parapet", Shape::Box, {0.24f, 0.34f, 5}, {3, 3.37f, 0}, WALL2});
  for (int i = 0; i < 4; ++i)
    p.push_back({"crenel", Shape::Box, {0.34f, 0.3f, 0.26f}, {-2.3f + i * 4.6f / 3, 3.69f, -2.5f}, WALL2});
  p.push_back({"drum", Shape::Cylinder, {1.05f, 1.05f, 0.45f}, {1.85f, 3.42f, 1.35f}, WALL, 12});
  p.push_back({"dome", Shape::Dome, {1.05f, 0, 0}, {1.85f, 3.65f, 1.35f}, WHITE});
  // The centre is 0.03 in front of the wall at z = -2.5, so the panel is partly sunk and its front
  // stands 0.09 out. This keeps the two surfaces from sharing a plane and flickering.
  p.push_back({"door", Shape::Box, {1.05f, 2.1f, 0.12f}, {-1.2f, 1.05f, -2.53f}, WOOD});
  p.push_back({"window", Shape::Box, {0.55f, 0.62f, 0.12f}, {0.9f, 2.3f, -2.53f}, WOOD});
  p.push_back({"window", Shape::Box, {0.55f, 0.62f, 0.12f}, {2.2f, 2.3f, -2.53f}, WOOD});
  p.push_back({"window", Shape::Box, {0.55f, 0.62f, 0.12f}, {3.03f, 2.3f, 0.4f}, WOOD});
  // Seven blocks climb along the wall at x = -3, with tops from 0.22 up to 2.74. Each is 0.62 deep
  // but they are 0.6 apart, so they overlap slightly and leave no slits.
  for (int i = 0; i < 7; ++i)
    p.push_back(
        {"stair", Shape::Box, {0.9f, 0.42f, 0.62f}, {-3.45f, 0.01f + 0.42f * i, -1.9f + 0.6f * i}, WALL2});
  p.push_back({"courtyard", Shape::Box, {3.3f, 1.1f, 0.28f}, {4.4f, 0.55f, -2.1f}, WALL2});
  return s;
}

Style coast() {
  Style s{"coast",
          {{{0.9f, 0.89f, 0.85f}, 0.9f}, {{0.18f, 0.38f, 0.62f}, 0.8f}, {{0.26f, 0.3f, 0.34f}, 0.85f}},
          {}};
  enum { WALL, BLUE, WOOD };
  auto& p = s.pieces;
  p.push_back({"block", Shape::Box, {4.4f, 6, 4}, {0, 3, 0}, WALL});
  p.push_back({"trim", Shape::Box, {4.6f, 0.42f, 0.22f}, {0, 6.21f, -2}, BLUE});
  p.push_back({"trim", Shape::Box, {4.6f, 0.42f, 0.22f}, {0, 6.21f, 2}, BLUE});
  p.push_back({"trim", Shape::Box, {0.22f, 0.42f, 4}, {-2.2f, 6.21f, 0}, BLUE});
  p.push_back({"trim", Shape::Box, {0.22f, 0.42f, 4}, {2.2f, 6.21f, 0}, BLUE});
  p.push_back({"balcony", Shape::Box, {2.2f, 0.16f, 1.1f}, {0, 3.4f, -2.55f}, WALL});
  // Posts stand at x = -1, -0.5, 0, 0.5 and 1. They reach from 3.475 to 4.025, just into the slab
  // below and the rail above, so no gap shows.
  for (int i = 0; i < 5; ++i)
    p.push_back({"baluster", Shape::Box, {0.06f, 0.55f, 0.06f}, {-1 + 0.5f * i, 3.75f, -3.05f}, BLUE});
  p.push_back({"rail", Shape::Box, {2.2f, 0.07f, 0.07f}, {0, 4.02f, -3.05f}, BLUE});
  p.push_back({"door", Shape::Box, {1, 2, 0.1f}, {0, 1, -2.03f}, WOOD});
  for (glm::vec2 w :
       {glm::vec2(-1.4f, 4.5f), glm::vec2(1.4f, 4.5f), glm::vec2(-1.4f, 2.2f), glm::vec2(1.4f, 2.2f)})
    p.push_back({"window", Shape::Box, {0.9f, 0.9f, 0.1f}, {w.x, w.y, -2.03f}, BLUE});
  // Each step is a solid block from the ground up to t, hence the centre at t / 2. The first is
  // 0.3 high and the ninth 0.3 + 0.36 * 8 = 3.18.
  for (int i = 0; i < 9; ++i) {
    float t = 0.3f + 0.36f * i;
    p.push_back({"stair", Shape::Box, {1.05f, t, 0.42f}, {2.75f, t / 2, -1.65f + 0.42f * i}, WALL});
  }
  p.push_back({"landing", Shape::Box, {1.05f, 0.3f, 0.9f}, {2.75f, 3.45f, 2.43f}, WALL});
  // The length repeats the step count and tread depth of the loop above, 9 * 0.42 + 0.5 = 4.28, so
  // the three numbers have to change together.
  p.push_back({"stair_rail", Shape::Box, {0.1f, 0.2f, 9 * 0.42f + 0.5f}, {2.3f, 1.8f, 0.19f}, BLUE});
  p.push_back({"stair_rail", Shape::Box, {0.1f, 0.2f, 9 * 0.42f + 0.5f}, {3.2f, 1.8f, 0.19f}, BLUE});
  return s;
}

Style forest() {
  Style s{"forest",
          {{{0.44f, 0.33f, 0.22f}, 0.95f}, {{0.26f, 0.18f, 0.11f}, 0.92f}, {{0.55f, 0.44f, 0.24f}, 0.98f}},
          {}};
  enum { WALL, TIMBER, THATCH };
  auto& p = s.pieces;
  p.push_back({"block", Shape::Box, {4.6f, 2.3f, 4}, {0, 1.15f, 0}, WALL});
  // The four corner posts stand 0.03 proud of the walls: 2.2 + 0.13 = 2.33 against 2.3.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      p.push_back({"post", Shape::Box, {0.26f, 2.3f, 0.26f}, {sx * 2.2f, 1.15f, sz * 1.9f}, TIMBER});
  // The base sits 0.02 above the wall top at 2.3, so the two faces do not coincide. The eaves
  // reach 0.7 past the walls in x and 0.6 in z.
  p.push_back({"roof", Shape::Roof, {6.0f, 2.5f, 5.2f}, {0, 2.32f, 0}, THATCH});
  // The lower end, at 3.5 - 0.8 = 2.7, is hidden inside the roof, whose surface is at about 3.67
  // here. Lowering the chimney or steepening the roof shortens the visible part.
  p.push_back({"chimney", Shape::Box, {0.55f, 1.6f, 0.55f}, {1.38f, 3.5f, 0.88f}, TIMBER});
  p.push_back({"door", Shape::Box, {1, 1.8f, 0.1f}, {-0.8f, 0.9f, -2.03f}, TIMBER});
  p.push_back({"window", Shape::Box, {0.7f, 0.7f, 0.1f}, {1.1f, 1.5f, -2.03f}, TIMBER});
  p.push_back({"shed", Shape::Box, {1.8f, 1.5f, 1.6f}, {3.3f, 0.75f, 0.4f}, WALL});
  p.push_back({"shed_roof", Shape::Roof, {2.2f, 0.7f, 2.0f}, {3.3f, 1.62f, 0.4f}, THATCH});
  return s;
}

Style mountain() {
  Style s{"mountain",
          {{{0.52f, 0.5f, 0.47f}, 0.95f},
           {{0.42f, 0.41f, 0.39f}, 0.95f},
           {{0.26f, 0.27f, 0.29f}, 0.9f},
           {{0.3f, 0.22f, 0.16f}, 0.9f}},
          {}};
  enum { STONE, STONE2, SLATE, SHUTTER };
  auto& p = s.pieces;
  p.push_back({"block", Shape::Box, {5, 3.4f, 4.2f}, {0, 1.7f, 0}, STONE});
  // Wider than the block by 0.08 on every side, so it shows as a ledge around the foot of the
  // wall.
  p.push_back({"plinth", Shape::Box, {5.16f, 0.5f, 4.36f}, {0, 0.25f, 0}, STONE2});
  p.push_back({"roof", Shape::Roof, {5.5f, 1.9f, 4.6f}, {0, 3.42f, 0}, SLATE});
  // Starts at 4.15, under the slope, and ends at 5.65, above the peak at 3.42 + 1.9 = 5.32.
  p.push_back({"chimney", Shape::Box, {0.5f, 1.5f, 0.5f}, {1.1f, 4.9f, 0}, STONE2});
  p.push_back({"door", Shape::Box, {1, 1.9f, 0.1f}, {0, 0.95f, -2.13f}, SHUTTER});
  p.push_back({"shutter", Shape::Box, {0.8f, 0.8f, 0.12f}, {-1.5f, 2.4f, -2.13f}, SHUTTER});
  p.push_back({"shutter", Shape::Box, {0.8f, 0.8f, 0.12f}, {1.5f, 2.4f, -2.13f}, SHUTTER});
  p.push_back({"step", Shape::Box, {1.3f, 0.16f, 0.5f}, {0, 0.08f, -2.38f}, STONE2});
  return s;
}

void add_piece(eng::Object3D& root, const Piece& p, std::shared_ptr<eng::Material> mat) {
  switch (p.shape) {
    case Shape::Box:
      models::add_part(root, p.name, eng::make_box(p.size), mat, p.at);
      break;
    case Shape::Cylinder:
      models::add_part(root, p.name, eng::make_cylinder(p.size.x, p.size.y, p.size.z, p.sides), mat, p.at);
      break;
    case Shape::Dome:
      // The mesh has unit radius and gets its size from the node's scale, 5 percent taller than
      // the radius alone would give.
      models::add_part(root, p.name, eng::make_sphere(1.0f, 1.0f, 12, 6), mat, p.at, {},
                       {p.size.x, 1.05f * p.size.x, p.size.x});
      break;
    case Shape::Roof:
      models::add_part(root, p.name, roof_pyramid(p.size.x, p.size.y, p.size.z), mat, p.at);
      break;
  }
}

std::unique_ptr<eng::Object3D> assemble(const Style& s) {
  auto root = std::make_unique<eng::Object3D>("house_" + std::string(s.kind));
  root->set_meta("arabic", std::string(Houses::arabic(s.kind)));
  std::vector<std::shared_ptr<eng::Material>> mats;
  // One material is made per palette entry and shared by the pieces that use it, so altering it on
  // one piece recolours the others too. All are two-sided, so the triangle order in the roof mesh
  // does not hide a face.
  for (const auto& [color, rough] : s.mats) mats.push_back(models::flat_mat(color, rough, true));
  // mat is not range-checked; every piece must use an index below the size of its own palette.
  for (const Piece& p : s.pieces) add_piece(*root, p, mats[p.mat]);
  return root;
}

}  // namespace

// Never returns null. An unknown kind is logged and gets the mountain house with the mountain's
// node name and display name, so a caller cannot tell the fallback from the root.
std::unique_ptr<eng::Object3D> Houses::build(std::string_view kind) {
  if (kind == "desert") return assemble(desert());
  if (kind == "coast") return assemble(coast());
  if (kind == "forest") return assemble(forest());
  if (kind != "mountain") eng::log("HOUSES unknown kind=", kind, " fallback=mountain");
  return assemble(mountain());
}

std::string_view Houses::arabic(std::string_view kind) {
  for (const models::Named& n : ARABIC)
    if (n.kind == kind) return n.arabic;
  return {};
}

}  // namespace jz
