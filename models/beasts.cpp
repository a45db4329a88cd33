/*
 * Builds simple animal models from tables of boxes, ellipsoids and cylinders. Beasts::build picks
 * the function for the requested kind, which returns its colours and part list, and assemble turns
 * these into mesh nodes under one new root that the caller owns. An unknown kind gives a plain box
 * instead of null. In the tables y is up, the feet stand at y = 0 and the head lies toward
 * negative z. No state is kept between calls.
 */
#include "models/beasts.h"

#include <vector>

#include "engine/core/log.h"

namespace jz {

namespace {

enum class Shape { Box, Ellipsoid, Cylinder };

// One mesh node. Box: dims is the size; ellipsoid: (r, squash); cylinder: (top r, bottom r, length).
struct Part {
  const char* name;
  Shape shape;
  // The meaning depends on shape, as shape_mesh reads it; an ellipsoid leaves the third number
  // unused.
  glm::vec3 dims;
  glm::vec3 centre;
  glm::vec3 rot;
  // Index into the kind's Look lists. It is not range checked, so it must be below the number of
  // colours.
  int mat;
};

// The two lists are matched by index: assemble loops over colors and reads roughness at the same
// place, so roughness must be at least as long.
struct Look {
  std::vector<glm::vec3> colors;
  std::vector<float> roughness;
};

struct Kind {
  std::string_view kind;
  Look look;
  std::vector<Part> parts;
};

constexpr float ROUGH = 0.92f;

// Four legs of one size: x negative then positive, and for each x, z negative then positive.
// Each stands on y = 0 with its centre at half its length.
void add_legs(std::vector<Part>& parts, glm::vec3 dims, float x, float z, int mat) {
  // All four parts are named "leg", so their order in the list is what tells them apart. A length
  // of 0.46 puts the centre at y = 0.23.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      parts.push_back({"leg", Shape::Cylinder, dims, {sx * x, dims.z * 0.5f, sz * z}, {}, mat});
}

Kind boar() {
  Kind k{
      "boar", {{{0.24f, 0.2f, 0.17f}, {0.13f, 0.11f, 0.1f}, {0.9f, 0.87f, 0.78f}}, {ROUGH, ROUGH, 0.5f}}, {}};
  // The order must follow the colour list above, since these values are the material indices. Each
  // kind has its own enum: index 1 is DARK here but PALE for the wolf and the fox.
  enum { FUR, DARK, TUSK };
  k.parts = {
      {"body", Shape::Box, {0.62f, 0.66f, 1.3f}, {0, 0.78f, 0}, {}, FUR},
      {"forequarters", Shape::Ellipsoid, {0.4f, 0.95f, 0}, {0, 0.86f, -0.62f}, {}, FUR},
      {"head", Shape::Box, {0.4f, 0.4f, 0.46f}, {0, 0.7f, -0.95f}, {}, DARK},
      {"snout", Shape::Ellipsoid, {0.22f, 1, 0}, {0, 0.66f, -1.18f}, {}, DARK},
      {"tusk_l", Shape::Cylinder, {0.045f, 0.06f, 0.24f}, {-0.12f, 0.62f, -1.3f}, {0.5f, 0, 0.2f}, TUSK},
      {"tusk_r", Shape::Cylinder, {0.045f, 0.06f, 0.24f}, {0.12f, 0.62f, -1.3f}, {0.5f, 0, -0.2f}, TUSK},
      {"eye_l", Shape::Ellipsoid, {0.05f, 1, 0}, {-0.14f, 0.92f, -0.88f}, {}, DARK},
      {"eye_r", Shape::Ellipsoid, {0.05f, 1, 0}, {0.14f, 0.92f, -0.88f}, {}, DARK},
  };
  // Comes after the assignment to k.parts, which would otherwise discard the legs. They reach y =
  // 0.46 and the body's underside is at 0.78 - 0.33 = 0.45, so they meet without a gap.
  add_legs(k.parts, {0.07f, 0.06f, 0.46f}, 0.22f, 0.42f, DARK);
  k.parts.push_back({"tail", Shape::Cylinder, {0.03f, 0.05f, 0.26f}, {0, 0.86f, 0.72f}, {0.9f, 0, 0}, DARK});
  return k;
}

Kind wolf() {
  Kind k{"wolf",
         {{{0.42f, 0.4f, 0.38f}, {0.62f, 0.6f, 0.56f}, {0.16f, 0.15f, 0.14f}}, {ROUGH, ROUGH, ROUGH}},
         {}};
  enum { FUR, PALE, DARK };
  k.parts = {
      {"body", Shape::Box, {0.34f, 0.38f, 0.9f}, {0, 0.62f, 0}, {}, FUR},
      {"head", Shape::Ellipsoid, {0.24f, 0.9f, 0}, {0, 0.7f, -0.46f}, {}, FUR},
      {"muzzle", Shape::Box, {0.2f, 0.2f, 0.3f}, {0, 0.66f, -0.68f}, {}, PALE},
      {"nose", Shape::Ellipsoid, {0.1f, 0.9f, 0}, {0, 0.64f, -0.82f}, {}, DARK},
      {"ear_l", Shape::Cylinder, {0.02f, 0.06f, 0.16f}, {-0.09f, 0.8f, -0.6f}, {0, 0, 0.25f}, FUR},
      {"ear_r", Shape::Cylinder, {0.02f, 0.06f, 0.16f}, {0.09f, 0.8f, -0.6f}, {0, 0, -0.25f}, FUR},
      {"eye_l", Shape::Ellipsoid, {0.035f, 1, 0}, {-0.08f, 0.7f, -0.78f}, {}, DARK},
      {"eye_r", Shape::Ellipsoid, {0.035f, 1, 0}, {0.08f, 0.7f, -0.78f}, {}, DARK},
  };
  // The body's underside is at 0.62 - 0.19 = 0.43, so legs 0.52 long end inside it. Keep that
  // overlap when changing either size.
  add_legs(k.parts, {0.045f, 0.035f, 0.52f}, 0.13f, 0.3f, FUR);
  k.parts.push_back({"tail", Shape::Cylinder, {0.05f, 0.11f, 0.52f}, {0, 0.56f, 0.62f}, {-0.55f, 0, 0}, FUR});
  return k;
}

Kind fox() {
  Kind k{"fox",
         {{{0.72f, 0.36f, 0.16f}, {0.92f, 0.88f, 0.8f}, {0.12f, 0.1f, 0.09f}}, {ROUGH, ROUGH, ROUGH}},
         {}};
  enum { FUR, PALE, DARK };
  k.parts = {
      {"body", Shape::Box, {0.2f, 0.22f, 0.52f}, {0, 0.34f, 0}, {}, FUR},
      {"head", Shape::Ellipsoid, {0.15f, 0.9f, 0}, {0, 0.38f, -0.26f}, {}, FUR},
      {"muzzle", Shape::Box, {0.13f, 0.13f, 0.2f}, {0, 0.34f, -0.4f}, {}, PALE},
      {"nose", Shape::Ellipsoid, {0.06f, 0.9f, 0}, {0, 0.33f, -0.5f}, {}, DARK},
      {"ear_l", Shape::Cylinder, {0.005f, 0.075f, 0.2f}, {-0.07f, 0.52f, -0.24f}, {0, 0, 0.18f}, FUR},
      {"ear_r", Shape::Cylinder, {0.005f, 0.075f, 0.2f}, {0.07f, 0.52f, -0.24f}, {0, 0, -0.18f}, FUR},
  };
  // The legs reach 0.3 and the body starts at 0.34 - 0.11 = 0.23, so their tops are hidden inside
  // it.
  add_legs(k.parts, {0.028f, 0.022f, 0.3f}, 0.08f, 0.18f, DARK);
  k.parts.push_back({"tail", Shape::Cylinder, {0.06f, 0.13f, 0.52f}, {0, 0.34f, 0.4f}, {-0.7f, 0, 0}, FUR});
  k.parts.push_back({"tail_tip", Shape::Ellipsoid, {0.12f, 1, 0}, {0, 0.3f, 0.62f}, {}, PALE});
  return k;
}

std::shared_ptr<eng::Mesh> shape_mesh(const Part& p) {
  switch (p.shape) {
    case Shape::Box:
      return eng::make_box(p.dims);
    case Shape::Ellipsoid:
      // The second argument is the full height: the boar's forequarters, with r = 0.4 and squash
      // 0.95, come out 0.76 high. A squash of 1 gives a true sphere.
      return eng::make_sphere(p.dims.x, 2.0f * p.dims.x * p.dims.y, 10, 6);
    case Shape::Cylinder:
      return eng::make_cylinder(p.dims.x, p.dims.y, p.dims.z, 8);
  }
  return nullptr;
}

std::unique_ptr<eng::Object3D> assemble(const Kind& k) {
  auto root = std::make_unique<eng::Object3D>("beast_" + std::string(k.kind));
  std::vector<std::shared_ptr<eng::Material>> mats;
  // One material is made per colour, and all parts with the same index share it, so altering it on
  // one part alters the others.
  for (size_t i = 0; i < k.look.colors.size(); ++i)
    mats.push_back(models::flat_mat(k.look.colors[i], k.look.roughness[i]));
  for (const Part& p : k.parts) models::add_part(*root, p.name, shape_mesh(p), mats[p.mat], p.centre, p.rot);
  // Copied into a std::string so that the stored value does not depend on the view.
  root->set_meta("arabic", std::string(Beasts::arabic(k.kind)));
  return root;
}

}  // namespace

std::unique_ptr<eng::Object3D> Beasts::build(std::string_view kind) {
  if (kind == "boar") return assemble(boar());
  if (kind == "wolf") return assemble(wolf());
  if (kind == "fox") return assemble(fox());
  // The comparisons above are exact, so "Boar" ends here as well. The box spans y from 0.25 to
  // 0.55, and this root gets no "arabic" entry.
  eng::log("BEASTS unknown kind=", kind, " fallback=box");
  auto root = std::make_unique<eng::Object3D>("beast_unknown");
  models::add_part(*root, "box", eng::make_box({0.3f, 0.3f, 0.6f}), models::flat_mat(glm::vec3(0.5f), ROUGH),
                   {0, 0.4f, 0});
  return root;
}

std::string_view Beasts::arabic(std::string_view kind) {
  for (const models::Named& n : ARABIC)
    if (n.kind == kind) return n.arabic;
  // An empty view means the kind is not in the table. A kind added to build but not to ARABIC
  // would therefore carry an empty name.
  return {};
}

}  // namespace jz
