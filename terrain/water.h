#pragma once
// The sea: one large waving plane at sea level that follows the focus.
namespace eng {
class MeshInstance;
class Object3D;
}  // namespace eng

namespace jz {

class TerrainMaterials;

inline constexpr double WATER_SIZE = 4000.0;
inline constexpr int WATER_SUBDIV = 24;

class Water {
 public:
  Water(eng::Object3D& root, TerrainMaterials& materials);

  // The plane "Water" at (0, SEA_Y, 0) under root, its material among the fog-aware ones.
  void make_water();
  // Moves the plane under (px, pz).
  void follow(double px, double pz);

  eng::MeshInstance* water() const { return water_; }

 private:
  eng::Object3D& root_;
  TerrainMaterials& materials_;
  eng::MeshInstance* water_ = nullptr;
};

}  // namespace jz
