#pragma once
// Dropped wood and stone: pieces hover and spin over where they fell, lean toward the focused
// body when it comes near, and are collected when it walks into them.
#include <memory>
#include <string>
#include <vector>

#include "content/content_records.h"
#include "terrain/events.h"

namespace eng {
class Object3D;
class ShaderMaterial;
}  // namespace eng

namespace jz {

class TerrainMaterials;

inline constexpr size_t DROP_CAP = 40;
inline constexpr float DROP_EDGE = 0.42f;
inline constexpr double DROP_CLOCK_SPAN = 6.0;
inline constexpr double DROP_HOVER = 0.55;
inline constexpr double DROP_BOB = 0.12;
inline constexpr double DROP_BOB_RATE = 2.4;
inline constexpr double DROP_EASE = 6.0;
inline constexpr double DROP_SPIN = 1.4;
inline constexpr double MAGNET_RANGE = 7.0;
inline constexpr double MAGNET_SPEED = 7.0;
inline constexpr double MAGNET_AIM_Y = 0.9;  // above the focused body's feet
inline constexpr double PICKUP_RANGE = 1.8;
inline constexpr double PICKUP_HEIGHT = 3.0;

class Drops {
 public:
  // Cubes go under root; a pick-up posts Collected to events.
  Drops(eng::Object3D& root, TerrainMaterials& materials, EventQueue& events, const Focus& focus);

  void make_materials();
  // A drop at pos; the 41st pushes out the oldest without crediting it.
  void spawn_drop(glm::vec3 pos, int amount, const std::string& kind = "wood");
  // Hover, magnet and pick-up for delta seconds; nothing without a focused body.
  void tick_drops(double delta);

  // The drops, oldest first.
  const std::vector<std::shared_ptr<DropRecord>>& list() const { return drops_; }

 private:
  eng::Object3D& root_;
  TerrainMaterials& materials_;
  EventQueue& events_;
  const Focus& focus_;
  std::shared_ptr<eng::ShaderMaterial> mat_wood_, mat_stone_;
  std::vector<std::shared_ptr<DropRecord>> drops_;
};

}  // namespace jz
