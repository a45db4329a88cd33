// One terrain chunk, built in stages: grid, normals and colours, surface, skirt, meshes,
// collision, record, content builders, log.
#include "terrain/chunks.h"

#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"
#include "terrain/terrain_mesh.h"

namespace jz {

namespace {

constexpr int N = CELLS + 1;  // grid vertices per side

// The chunk's samples. Heights lie on an extended grid one ring beyond the chunk (vertex
// (i, j) is e[j+1][i+1]), so borders are sampled at the same world points as the neighbours'.
struct Grid {
  double e[N + 2][N + 2];
  double h[N][N];
  glm::vec3 nrm[N][N];
  glm::vec4 col[N][N];
};

void sample_heights(const HeightField& f, double ox, double oz, Grid& g) {
  for (int j = -1; j <= N; ++j)
    for (int i = -1; i <= N; ++i) g.e[j + 1][i + 1] = f.height_at(ox + CELL * i, oz + CELL * j);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) g.h[j][i] = g.e[j + 1][i + 1];
}

// The normal smoothed over the extended grid, kept for --oldnorm.
glm::vec3 old_normal(const Grid& g, int i, int j) {
  const auto& e = g.e;
  double s = 0.0;
  for (int b = 0; b < 3; ++b)
    for (int a = 0; a < 3; ++a) s += e[j + b][i + a];
  s /= 9.0;
  s = 0.45 * s + 0.1375 * (e[j][i] + e[j][i + 2] + e[j + 2][i] + e[j + 2][i + 2]);
  double dx =
      (s - (e[j + 1][i] + e[j + 1][i + 2] + e[j][i + 2] + e[j + 2][i + 2] + e[j + 1][i + 2]) / 5.0) / 12.8;
  double dz = (s - (e[j][i + 1] + e[j + 2][i + 1] + e[j][i] + e[j][i + 2] + e[j + 2][i + 2]) / 5.0) / 12.8;
  return glm::normalize(glm::vec3(float(0.75 * dx), 1.0f, float(0.75 * dz)));
}

// The height field's gradient by central differences at a world point.
glm::vec3 field_normal(const HeightField& f, double wx, double wz) {
  double gx = (f.height_at(wx + NORMAL_STEP, wz) - f.height_at(wx - NORMAL_STEP, wz)) / (2 * NORMAL_STEP);
  double gz = (f.height_at(wx, wz + NORMAL_STEP) - f.height_at(wx, wz - NORMAL_STEP)) / (2 * NORMAL_STEP);
  return glm::normalize(glm::vec3(float(-gx), 1.0f, float(-gz)));
}

void shade_vertices(const HeightField& f, bool old_normals, double ox, double oz, Grid& g) {
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      double wx = ox + CELL * i, wz = oz + CELL * j;
      g.nrm[j][i] = old_normals ? old_normal(g, i, j) : field_normal(f, wx, wz);
      g.col[j][i] = f.ground_color(f.biome_at(wx, wz), g.h[j][i], wx, wz);
    }
}

// A checkerboard of diagonals; the collision triangles always split on the p00-p11 diagonal.
// The outer cells reach BORDER_PUSH past the chunk's borders.
void surface(const Grid& g, eng::MeshArrays& surf, std::vector<glm::vec3>& coll) {
  surf.positions.reserve(CELLS * CELLS * 6);
  coll.reserve(CELLS * CELLS * 6);
  for (int j = 0; j < CELLS; ++j)
    for (int i = 0; i < CELLS; ++i) {
      float x0 = i == 0 ? float(-BORDER_PUSH) : float(CELL * i);
      float x1 = i == CELLS - 1 ? float(CHUNK + BORDER_PUSH) : float(CELL * (i + 1));
      float z0 = j == 0 ? float(-BORDER_PUSH) : float(CELL * j);
      float z1 = j == CELLS - 1 ? float(CHUNK + BORDER_PUSH) : float(CELL * (j + 1));
      glm::vec3 p00(x0, float(g.h[j][i]), z0), p10(x1, float(g.h[j][i + 1]), z0);
      glm::vec3 p01(x0, float(g.h[j + 1][i]), z1), p11(x1, float(g.h[j + 1][i + 1]), z1);
      const glm::vec3 &n00 = g.nrm[j][i], &n10 = g.nrm[j][i + 1], &n01 = g.nrm[j + 1][i],
                      &n11 = g.nrm[j + 1][i + 1];
      const glm::vec4 &c00 = g.col[j][i], &c10 = g.col[j][i + 1], &c01 = g.col[j + 1][i],
                      &c11 = g.col[j + 1][i + 1];
      if ((i + j) % 2 == 0) {
        add_tri(surf, p00, p10, p11, n00, n10, n11, c00, c10, c11);
        add_tri(surf, p00, p11, p01, n00, n11, n01, c00, c11, c01);
      } else {
        add_tri(surf, p00, p10, p01, n00, n10, n01, c00, c10, c01);
        add_tri(surf, p10, p11, p01, n10, n11, n01, c10, c11, c01);
      }
      coll.insert(coll.end(), {p00, p10, p11, p00, p11, p01});
    }
}

// The curtain under the four borders, lit like level ground, in the border vertices' colours.
eng::MeshArrays skirt(const Grid& g) {
  eng::MeshArrays m;
  const glm::vec3 up(0, 1, 0);
  const float inner = float(BORDER_PUSH), outer = float(CHUNK - BORDER_PUSH);
  auto quad = [&](glm::vec3 p0, glm::vec3 p1, double h0, double h1, glm::vec4 c0, glm::vec4 c1) {
    glm::vec3 t0(p0.x, float(h0 - SKIRT_TOP), p0.z), t1(p1.x, float(h1 - SKIRT_TOP), p1.z);
    glm::vec3 b0(p0.x, float(h0 - SKIRT_DEPTH), p0.z), b1(p1.x, float(h1 - SKIRT_DEPTH), p1.z);
    add_tri(m, t0, t1, b1, up, up, up, c0, c1, c0);
    add_tri(m, t0, b1, b0, up, up, up, c0, c0, c0);
  };
  for (int i : {0, CELLS}) {
    float x = i == 0 ? inner : outer;
    for (int j = 0; j < CELLS; ++j)
      quad({x, 0, float(CELL * j)}, {x, 0, float(CELL * (j + 1))}, g.h[j][i], g.h[j + 1][i], g.col[j][i],
           g.col[j + 1][i]);
  }
  for (int j : {0, CELLS}) {
    float z = j == 0 ? inner : outer;
    for (int i = 0; i < CELLS; ++i)
      quad({float(CELL * i), 0, z}, {float(CELL * (i + 1)), 0, z}, g.h[j][i], g.h[j][i + 1], g.col[j][i],
           g.col[j][i + 1]);
  }
  return m;
}

// A mesh child of the chunk node; terrain meshes cast no shadows.
void add_mesh(eng::Object3D* node, const char* name, eng::MeshArrays arrays,
              std::shared_ptr<eng::ShaderMaterial> mat) {
  auto* mi = node->add(std::make_unique<eng::MeshInstance>(name));
  mi->mesh = make_terrain_mesh(std::move(arrays), std::move(mat));
  mi->cast_shadow = eng::ShadowCasting::Off;
  mi->layers = GROUND_LAYER;
}

eng::StaticBody* add_collision(eng::Object3D* node, const std::vector<glm::vec3>& coll) {
  auto* body = node->add(std::make_unique<eng::StaticBody>("Body"));
  body->add(std::make_unique<eng::CollisionShape>(eng::make_concave_shape(coll), "Terrain"));
  return body;
}

}  // namespace

ChunkKey chunk_key(double x, double z) { return {int(std::floor(x / CHUNK)), int(std::floor(z / CHUNK))}; }

// One ground material for every chunk, bar the siblings that skip work a chunk does not need:
// the biome mask blends sand and snow (and marks ground at sand level), so a chunk carries no
// border of its own between grass, sand and snow, and the near-field patch over it matches.
std::shared_ptr<eng::ShaderMaterial> ChunkStreamer::ground_material(const eng::MeshArrays& mesh,
                                                                    glm::vec3 origin,
                                                                    GroundOrder order) const {
  return materials_.ground_material(mesh, origin, order);
}

void ChunkStreamer::_build_chunk(int cx, int cz) {
  const double t0 = eng::now_seconds();
  const double ox = CHUNK * cx, oz = CHUNK * cz;
  eng::Object3D* node = _chunk_node(cx, cz);

  Grid g;
  sample_heights(field_, ox, oz, g);
  shade_vertices(field_, old_normals, ox, oz, g);
  eng::MeshArrays surf;
  std::vector<glm::vec3> coll;
  surface(g, surf, coll);
  eng::MeshArrays curtain = skirt(g);

  const glm::vec3 origin(float(ox), 0.0f, float(oz));
  auto surf_mat = ground_material(surf, origin, GroundOrder::chunks);
  auto curtain_mat = ground_material(curtain, origin, GroundOrder::chunks);
  add_mesh(node, "Surface", std::move(surf), std::move(surf_mat));
  add_mesh(node, "Skirt", std::move(curtain), std::move(curtain_mat));
  eng::StaticBody* body = add_collision(node, coll);

  ChunkRecord& rec = _record(node, body, cx, cz);
  for (const ChunkHook& build : builders_) build(rec);

  eng::log("CHUNK ", cx, ",", cz, " ms=", eng::fixed((eng::now_seconds() - t0) * 1000.0, 2));
}

// The chunk's root "C_<cx>_<cz>" at its corner; everything of the chunk is local to it.
eng::Object3D* ChunkStreamer::_chunk_node(int cx, int cz) {
  char name[48];
  std::snprintf(name, sizeof name, "C_%d_%d", cx, cz);
  auto* node = root_.add(std::make_unique<eng::Object3D>(name));
  node->set_position(glm::vec3(float(CHUNK * cx), 0.0f, float(CHUNK * cz)));
  return node;
}

ChunkRecord& ChunkStreamer::_record(eng::Object3D* node, eng::StaticBody* body, int cx, int cz) {
  ChunkKey key{cx, cz};
  ChunkRecord& rec = chunks_[key];
  rec = ChunkRecord{};
  rec.node = node;
  rec.body = body;
  rec.key = key;
  return rec;
}

}  // namespace jz
