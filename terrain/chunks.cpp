// One terrain chunk: surface, skirt, collision, record; and the mesh helpers the far and near
// field share.
#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/world.h"

namespace jz {

namespace {

constexpr int N = CELLS + 1;  // grid vertices per side
constexpr double TANGENT_DET_MIN = 0.000001;
constexpr double TANGENT_LEN_MIN = 0.0001;

using Grid = double[N][N];

// The normal smoothed over the extended grid E (vertex (i, j) is E[j+1][i+1]), kept for --oldnorm.
glm::vec3 old_normal(const double (&e)[N + 2][N + 2], int i, int j) {
  double s = 0.0;
  for (int b = 0; b < 3; ++b)
    for (int a = 0; a < 3; ++a) s += e[j + b][i + a];
  s /= 9.0;
  s = 0.45 * s + 0.1375 * (e[j][i] + e[j][i + 2] + e[j + 2][i] + e[j + 2][i + 2]);
  double dx = (s - (e[j + 1][i] + e[j + 1][i + 2] + e[j][i + 2] + e[j + 2][i + 2] + e[j + 1][i + 2]) / 5.0) / 12.8;
  double dz = (s - (e[j][i + 1] + e[j + 2][i + 1] + e[j][i] + e[j][i + 2] + e[j + 2][i + 2]) / 5.0) / 12.8;
  return glm::normalize(glm::vec3(float(0.75 * dx), 1.0f, float(0.75 * dz)));
}

}  // namespace

void World::_add_tri(eng::MeshArrays& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
                     glm::vec3 nc, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc) {
  // Triangles are given clockwise seen from their front (from above, for the ground); the
  // renderer's front faces wind counter-clockwise, so they are stored as a, c, b.
  const float k = float(1.0 / UV_CELL);
  m.positions.insert(m.positions.end(), {a, c, b});
  m.normals.insert(m.normals.end(), {na, nc, nb});
  m.colors.insert(m.colors.end(), {ca, cc, cb});
  m.uvs.insert(m.uvs.end(), {glm::vec2(a.x, a.z) * k, glm::vec2(c.x, c.z) * k, glm::vec2(b.x, b.z) * k});
}

std::vector<glm::vec4> World::_gen_tangents(const std::vector<glm::vec3>& verts, const std::vector<glm::vec3>& norms,
                                            const std::vector<glm::vec2>& uvs) {
  std::vector<glm::vec4> out(verts.size(), glm::vec4(1, 0, 0, 1));
  for (size_t k = 0; k + 2 < verts.size(); k += 3) {
    glm::vec3 e1 = verts[k + 1] - verts[k], e2 = verts[k + 2] - verts[k];
    glm::vec2 d1 = uvs[k + 1] - uvs[k], d2 = uvs[k + 2] - uvs[k];
    float det = d1.x * d2.y - d2.x * d1.y;
    glm::vec3 t(0.0f), b(0.0f);
    if (std::fabs(det) > TANGENT_DET_MIN) {
      t = (e1 * d2.y - e2 * d1.y) / det;
      b = (e2 * d1.x - e1 * d2.x) / det;
    }
    for (size_t v = k; v < k + 3; ++v) {
      glm::vec3 n = norms[v];
      glm::vec3 tv = t - n * glm::dot(n, t);
      if (glm::length(tv) < TANGENT_LEN_MIN) tv = glm::vec3(1, 0, 0) - n * n.x;
      tv = glm::normalize(tv);
      float sign = glm::dot(glm::cross(n, tv), b) < 0.0f ? -1.0f : 1.0f;
      out[v] = glm::vec4(tv, sign);
    }
  }
  return out;
}

void World::_skirt(eng::MeshArrays& m, const double (&h)[N][N], const glm::vec4 (&cols)[N][N], double step) {
  const glm::vec3 up(0, 1, 0);
  const float inner = float(BORDER_PUSH), outer = float(CHUNK - BORDER_PUSH);
  auto quad = [&](glm::vec3 p0, glm::vec3 p1, double h0, double h1, glm::vec4 c0, glm::vec4 c1) {
    glm::vec3 t0(p0.x, float(h0 - SKIRT_TOP), p0.z), t1(p1.x, float(h1 - SKIRT_TOP), p1.z);
    glm::vec3 b0(p0.x, float(h0 - SKIRT_DEPTH), p0.z), b1(p1.x, float(h1 - SKIRT_DEPTH), p1.z);
    _add_tri(m, t0, t1, b1, up, up, up, c0, c1, c0);
    _add_tri(m, t0, b1, b0, up, up, up, c0, c0, c0);
  };
  for (int i : {0, CELLS}) {
    float x = i == 0 ? inner : outer;
    for (int j = 0; j < CELLS; ++j)
      quad({x, 0, float(step * j)}, {x, 0, float(step * (j + 1))}, h[j][i], h[j + 1][i], cols[j][i], cols[j + 1][i]);
  }
  for (int j : {0, CELLS}) {
    float z = j == 0 ? inner : outer;
    for (int i = 0; i < CELLS; ++i)
      quad({float(step * i), 0, z}, {float(step * (i + 1)), 0, z}, h[j][i], h[j][i + 1], cols[j][i], cols[j][i + 1]);
  }
}

std::shared_ptr<eng::Mesh> World::_make_mesh(eng::MeshArrays m, std::shared_ptr<eng::Material> mat) {
  m.tangents = _gen_tangents(m.positions, m.normals, m.uvs);
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(m), std::move(mat));
  return mesh;
}

std::shared_ptr<eng::ShaderMaterial> World::chunk_material(int cx, int cz) const {
  double mx = CHUNK * cx + CHUNK / 2, mz = CHUNK * cz + CHUNK / 2;
  double h = height_at(mx, mz);
  if (h < SAND_BELOW_H) return mat_sand;
  int b = biome_at(mx, mz);
  if (b == B_DESERT) return mat_sand;
  if (h > SNOW_ABOVE_H && b == B_SNOW) return mat_snow;
  return mat_terrain;
}

void World::_build_chunk(int cx, int cz) {
  double t0 = eng::now_seconds();
  const double ox = CHUNK * cx, oz = CHUNK * cz;

  char name[48];
  std::snprintf(name, sizeof name, "C_%d_%d", cx, cz);
  auto* node = add(std::make_unique<eng::Object3D>(name));
  node->set_position(glm::vec3(float(ox), 0.0f, float(oz)));

  // Extended grid: one ring beyond the chunk, so borders are sampled at the same world points.
  double e[N + 2][N + 2];
  for (int j = -1; j <= N; ++j)
    for (int i = -1; i <= N; ++i) e[j + 1][i + 1] = height_at(ox + CELL * i, oz + CELL * j);
  Grid h;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) h[j][i] = e[j + 1][i + 1];

  // Normals and colours per vertex.
  glm::vec3 nrm[N][N];
  glm::vec4 col[N][N];
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      double wx = ox + CELL * i, wz = oz + CELL * j;
      if (old_normals) {
        nrm[j][i] = old_normal(e, i, j);
      } else {
        double gx = (height_at(wx + NORMAL_STEP, wz) - height_at(wx - NORMAL_STEP, wz)) / (2 * NORMAL_STEP);
        double gz = (height_at(wx, wz + NORMAL_STEP) - height_at(wx, wz - NORMAL_STEP)) / (2 * NORMAL_STEP);
        nrm[j][i] = glm::normalize(glm::vec3(float(-gx), 1.0f, float(-gz)));
      }
      col[j][i] = ground_color(biome_at(wx, wz), h[j][i], wx, wz);
    }

  // Surface in a checkerboard of diagonals; collision always on the p00-p11 diagonal.
  eng::MeshArrays surf;
  surf.positions.reserve(CELLS * CELLS * 6);
  std::vector<glm::vec3> coll;
  coll.reserve(CELLS * CELLS * 6);
  for (int j = 0; j < CELLS; ++j)
    for (int i = 0; i < CELLS; ++i) {
      float x0 = i == 0 ? float(-BORDER_PUSH) : float(CELL * i);
      float x1 = i == CELLS - 1 ? float(CHUNK + BORDER_PUSH) : float(CELL * (i + 1));
      float z0 = j == 0 ? float(-BORDER_PUSH) : float(CELL * j);
      float z1 = j == CELLS - 1 ? float(CHUNK + BORDER_PUSH) : float(CELL * (j + 1));
      glm::vec3 p00(x0, float(h[j][i]), z0), p10(x1, float(h[j][i + 1]), z0);
      glm::vec3 p01(x0, float(h[j + 1][i]), z1), p11(x1, float(h[j + 1][i + 1]), z1);
      const glm::vec3 &n00 = nrm[j][i], &n10 = nrm[j][i + 1], &n01 = nrm[j + 1][i], &n11 = nrm[j + 1][i + 1];
      const glm::vec4 &c00 = col[j][i], &c10 = col[j][i + 1], &c01 = col[j + 1][i], &c11 = col[j + 1][i + 1];
      if ((i + j) % 2 == 0) {
        _add_tri(surf, p00, p10, p11, n00, n10, n11, c00, c10, c11);
        _add_tri(surf, p00, p11, p01, n00, n11, n01, c00, c11, c01);
      } else {
        _add_tri(surf, p00, p10, p01, n00, n10, n01, c00, c10, c01);
        _add_tri(surf, p10, p11, p01, n10, n11, n01, c10, c11, c01);
      }
      coll.insert(coll.end(), {p00, p10, p11, p00, p11, p01});
    }

  eng::MeshArrays skirt;
  _skirt(skirt, h, col, CELL);

  // Meshes, then collision, as the chunk node's children in that order.
  auto mat = chunk_material(cx, cz);
  auto* mi = node->add(std::make_unique<eng::MeshInstance>("Surface"));
  mi->mesh = _make_mesh(std::move(surf), mat);
  mi->cast_shadow = eng::ShadowCasting::Off;
  if (!skirt.positions.empty()) {
    auto* si = node->add(std::make_unique<eng::MeshInstance>("Skirt"));
    si->mesh = _make_mesh(std::move(skirt), mat);
    si->cast_shadow = eng::ShadowCasting::Off;
  }
  auto* body = node->add(std::make_unique<eng::StaticBody>("Body"));
  body->add(std::make_unique<eng::CollisionShape>(eng::make_concave_shape(coll), "Terrain"));

  ChunkKey key{cx, cz};
  ChunkRecord& rec = chunks[key];
  rec = ChunkRecord{};
  rec.node = node;
  rec.body = body;
  rec.key = key;

  _make_trees(rec, cx, cz);
  _spawn_animals(rec, cx, cz);
  _spawn_rocks(rec, cx, cz);

  eng::log("CHUNK ", cx, ",", cz, " ms=", eng::fixed((eng::now_seconds() - t0) * 1000.0, 2));
}

}  // namespace jz
