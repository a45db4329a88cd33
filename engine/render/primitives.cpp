// Primitive meshes: box, sphere, capsule, cylinder, quad, plane. Each builder emits rows of
// vertices and joins them; winding is made counter-clockwise seen from the normal's side.
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/mesh.h"

namespace eng {

namespace {
constexpr float TAU = glm::two_pi<float>();

// The three arrays grow together, so one index addresses a vertex in all of them.
void add_vertex(MeshArrays& a, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  a.positions.push_back(p);
  a.normals.push_back(n);
  a.uvs.push_back(uv);
}

// Triangle with its winding turned to face the average vertex normal.
void add_tri(MeshArrays& a, uint32_t i0, uint32_t i1, uint32_t i2) {
  glm::vec3 face = glm::cross(a.positions[i1] - a.positions[i0], a.positions[i2] - a.positions[i0]);
  // The cross product's length is twice the area, so this drops triangles whose doubled area is
  // under 1e-7.
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate (pole) triangle
  glm::vec3 n = a.normals[i0] + a.normals[i1] + a.normals[i2];
  // Callers may pass corners in either order, but the normals must be set first, as they decide
  // the side.
  if (glm::dot(face, n) < 0.0f) std::swap(i1, i2);
  a.indices.insert(a.indices.end(), {i0, i1, i2});
}

// Joins a grid of (rows + 1) x (cols + 1) vertices starting at base.
void join_grid(MeshArrays& a, uint32_t base, int rows, int cols) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Vertices lie row by row: with base 0 and cols 3, cell r = 1, c = 2 has corners 6, 7, 10
      // and 11, split along 6 to 11.
      uint32_t i00 = base + r * (cols + 1) + c, i01 = i00 + 1;
      uint32_t i10 = i00 + (cols + 1), i11 = i10 + 1;
      add_tri(a, i00, i10, i11);
      add_tri(a, i00, i11, i01);
    }
}

std::shared_ptr<Mesh> finish(MeshArrays a) {
  generate_tangents(a);
  auto mesh = std::make_shared<Mesh>();
  mesh->add_surface(std::move(a));
  return mesh;
}

// A disc cap at height y with outward normal ny (+1 up, -1 down).
void add_cap(MeshArrays& a, float radius, float y, float ny, int segments) {
  if (radius <= 0.0f) return;
  uint32_t centre = static_cast<uint32_t>(a.positions.size());
  add_vertex(a, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  // The rim's first point is repeated at the end, so the fan needs no wrap-around: 3 segments give
  // 4 rim vertices, and the last triangle uses centre + 3 and centre + 4.
  for (int i = 0; i <= segments; ++i) {
    float t = TAU * i / segments;
    glm::vec2 d(std::sin(t), std::cos(t));
    add_vertex(a, {d.x * radius, y, d.y * radius}, {0, ny, 0}, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.y});
  }
  for (int i = 0; i < segments; ++i) add_tri(a, centre, centre + 1 + i, centre + 2 + i);
}
}  // namespace

// Every face has four vertices of its own, 24 in all, so normals and texture coordinates stay
// separate at the edges.
std::shared_ptr<Mesh> make_box(glm::vec3 size) {
  MeshArrays a;
  glm::vec3 h = size * 0.5f;
  // Each face: normal, and the two in-plane axes (u to the right, v down in texture space).
  struct Face {
    glm::vec3 n, u, v;
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}}};
  for (const Face& f : faces) {
    uint32_t base = static_cast<uint32_t>(a.positions.size());
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        // A corner of the cube from -1 to 1, then scaled: for size (2, 4, 6) the +x face at i = j
        // = 0 gives (1, 1, 1) and lands on (1, 2, 3).
        glm::vec3 p = f.n + f.u * (i * 2.0f - 1.0f) + f.v * (j * 2.0f - 1.0f);
        add_vertex(a, p * h, f.n, {float(i), float(j)});
      }
    join_grid(a, base, 1, 1);
  }
  return finish(std::move(a));
}

std::shared_ptr<Mesh> make_sphere(float radius, float height, int radial_segments, int rings) {
  radial_segments = std::max(3, radial_segments);
  rings = std::max(2, rings);
  MeshArrays a;
  float hy = height * 0.5f;
  // The shape is an ellipsoid when height differs from twice the radius, so its normal is the
  // position divided by the squared half-axes, not the position itself.
  glm::vec3 inv2(1.0f / (radius * radius), 1.0f / (hy * hy), 1.0f / (radius * radius));
  for (int r = 0; r <= rings; ++r) {
    float phi = glm::pi<float>() * r / rings;
    // The last column repeats the first in position but carries u = 1, so the texture does not run
    // backwards across the seam.
    for (int c = 0; c <= radial_segments; ++c) {
      float t = TAU * c / radial_segments;
      glm::vec3 p(std::sin(t) * std::sin(phi) * radius, std::cos(phi) * hy,
                  std::cos(t) * std::sin(phi) * radius);
      glm::vec3 n = glm::normalize(p * inv2);
      add_vertex(a, p, n, {float(c) / radial_segments, float(r) / rings});
    }
  }
  join_grid(a, 0, rings, radial_segments);
  return finish(std::move(a));
}

std::shared_ptr<Mesh> make_capsule(float radius, float height, int radial_segments, int rings) {
  radial_segments = std::max(3, radial_segments);
  rings = std::max(1, rings);
  // height includes both round ends, so the radius is held to half of it and mid cannot go
  // negative: radius 1 with height 1.5 becomes 0.75, and mid 0.
  radius = std::min(radius, height * 0.5f);
  float mid = height * 0.5f - radius;  // half length of the straight part
  MeshArrays a;
  int rows = 0;
  for (int half = 0; half < 2; ++half) {
    for (int r = 0; r <= rings; ++r) {
      // Both halves emit the equator, at +mid and -mid; joining those two rows makes the straight
      // wall, whose triangles add_tri drops when mid is 0.
      float phi = glm::half_pi<float>() * (half + float(r) / rings);
      float y = std::cos(phi) * radius + (half == 0 ? mid : -mid);
      for (int c = 0; c <= radial_segments; ++c) {
        float t = TAU * c / radial_segments;
        glm::vec3 n(std::sin(t) * std::sin(phi), std::cos(phi), std::cos(t) * std::sin(phi));
        glm::vec3 p(n.x * radius, y, n.z * radius);
        add_vertex(a, p, n, {float(c) / radial_segments, 0.5f - y / height});
      }
      ++rows;
    }
  }
  join_grid(a, 0, rows - 1, radial_segments);
  return finish(std::move(a));
}

std::shared_ptr<Mesh> make_cylinder(float top_radius, float bottom_radius, float height, int radial_segments,
                                    int rings, bool caps) {
  radial_segments = std::max(3, radial_segments);
  rings = std::max(1, rings);
  MeshArrays a;
  // Tilts the normal to stay perpendicular to a tapering side: radii 0 and 1 over height 2 give
  // 0.5. The floor on height avoids dividing by zero.
  float slope = (bottom_radius - top_radius) / std::max(height, 1e-6f);
  for (int r = 0; r <= rings; ++r) {
    float f = float(r) / rings;
    float y = height * (0.5f - f);
    float rad = top_radius + (bottom_radius - top_radius) * f;
    for (int c = 0; c <= radial_segments; ++c) {
      float t = TAU * c / radial_segments;
      glm::vec3 n = glm::normalize(glm::vec3(std::sin(t), slope, std::cos(t)));
      add_vertex(a, {std::sin(t) * rad, y, std::cos(t) * rad}, n, {float(c) / radial_segments, f});
    }
  }
  join_grid(a, 0, rings, radial_segments);
  // Caps use their own rim vertices, giving a hard edge against the side's normals.
  if (caps) {
    add_cap(a, top_radius, height * 0.5f, 1.0f, radial_segments);
    add_cap(a, bottom_radius, -height * 0.5f, -1.0f, radial_segments);
  }
  return finish(std::move(a));
}

// Faces +z, with v = 0 along the top edge.
std::shared_ptr<Mesh> make_quad(glm::vec2 size) {
  MeshArrays a;
  glm::vec2 h = size * 0.5f;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      add_vertex(a, {(i * 2.0f - 1.0f) * h.x, (1.0f - j * 2.0f) * h.y, 0.0f}, {0, 0, 1},
                 {float(i), float(j)});
  join_grid(a, 0, 1, 1);
  return finish(std::move(a));
}

std::shared_ptr<Mesh> make_plane(glm::vec2 size, int subdivide_w, int subdivide_d) {
  // Subdivisions are extra cuts, so 0 gives one cell across and 3 gives four; negatives count as
  // 0.
  int cols = std::max(0, subdivide_w) + 1, rows = std::max(0, subdivide_d) + 1;
  MeshArrays a;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      glm::vec2 f(float(i) / cols, float(j) / rows);
      add_vertex(a, {(f.x - 0.5f) * size.x, 0.0f, (f.y - 0.5f) * size.y}, {0, 1, 0}, f);
    }
  join_grid(a, 0, rows, cols);
  return finish(std::move(a));
}

}  // namespace eng
