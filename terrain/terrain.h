#pragma once
// The terrain part of the world: the height field, its materials, the streamed chunks, the far
// field, the near-field patch, the ground detail and the water, all under one root node.
#include <future>
#include <glm/glm.hpp>

#include "terrain/chunks.h"
#include "terrain/detail.h"
#include "terrain/farfield.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"
#include "terrain/nearfield.h"
#include "terrain/water.h"

namespace eng {
class Object3D;
struct Environment;
}  // namespace eng

namespace jz {

// A near-field patch and its grass, planned on a worker thread.
struct NearFieldJob {
  PatchBuild patch;
  int biome = B_OCEAN;
  GrassTiles grass;
};

class Terrain {
 public:
  // Nodes go under root; world_origin is the world's (always zero) offset.
  Terrain(eng::Object3D& root, const glm::vec3& world_origin);

  HeightField field;
  TerrainMaterials materials;
  ChunkStreamer streamer;
  FarField far_field;
  NearField near_field;
  GroundDetail detail;
  Water water;

  // The surface a body stands on: the near-field patch where it covers the point, else the
  // height field; below sea level under water.
  double walkable_at(double x, double z) const;
  // Walkable height, never below sea level.
  double ground_at(double x, double z) const;
  // The near-field patch around (px, pz) and, when it is rebuilt over land, its grass.
  void update_near_field(double px, double pz);
  // The same without stalling a frame: a rebuild after a walk is planned on a worker thread and
  // put in place on the first frame after it is ready; the first patch, and one after a jump
  // beyond the patch, are built at once.
  void follow_near_field(double px, double pz);
  // The terrain's share of a frame around the focus at p: water, far field, chunks, snow
  // lumps, near field, grass and the fog's reach.
  void follow(glm::dvec2 p);
  // Thins the fog for a camera high above the ground: the world's materials and the scene's
  // environment fog stretch their depths by fog_reach of the eye's height over the ground.
  void follow_eye();

 private:
  NearFieldJob _plan_near_field(double px, double pz) const;
  void _install_near_field(NearFieldJob job);
  void _stretch_scene_fog(float before, float reach);

  eng::Object3D& root_;
  const eng::Environment* env_seen_ = nullptr;  // the scene fog's depths before any stretch
  glm::vec2 env_fog_{0.0f};

  std::future<NearFieldJob> nf_job_;  // last, so a running plan ends before the parts it reads
};

}  // namespace jz
