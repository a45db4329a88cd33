#pragma once
// The village: five furnished houses on flattened pads south of the island's centre, their
// lamps (only the nearest to the focus lit), and the shop building near the centre.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "content/content_records.h"

namespace eng {
class Material;
class Node;
class Object3D;
class StaticBody;
}  // namespace eng

namespace jz {

class Terrain;
struct Focus;
struct HouseMaterials;

struct VillageSpot {
  double x, z, yaw_deg;
};
inline constexpr std::array<VillageSpot, 5> VILLAGE_SPOTS = {{
    {15, -30, 12},
    {-17, -33, -18},
    {24, -50, 28},
    {-26, -54, -34},
    {4, -46, 4},
}};
inline constexpr double PAD_RADIUS = 7.6;
inline constexpr double HOUSE_MIN_GROUND = 1.2;  // sea level + 1.2
inline constexpr double HOUSE_W = 8.0, HOUSE_D = 7.0, HOUSE_H = 3.0, HOUSE_T = 0.3, ROOF_RISE = 1.55;
inline constexpr double LAMP_RANGE_XZ = 18.0;  // lamps farther from the focus are always off
inline constexpr int LAMP_BUDGET = 1;

// Wall pieces of one wall around its openings (centre along the wall, width, bottom, top),
// each a box under parent with an equal collision box under body.
void wall_run(eng::Node* parent, eng::StaticBody* body, bool along_x, double length, double height,
              double thick, std::shared_ptr<eng::Material> mat, std::vector<glm::vec4> openings, double off,
              double lift);

class Village {
 public:
  // Houses and the shop go under root; the pads into the terrain's height field.
  Village(eng::Object3D& root, Terrain& terrain, const Focus& focus, const glm::vec3& world_origin);

  std::vector<LampRecord> house_lamps;
  int lamp_budget = LAMP_BUDGET;  // how many of the lamps in range are lit

  // The market hall 17 m from the centre, its open front toward it.
  void build_shop();
  // The pads of the five spots, then their houses.
  void build_village();
  // Lights the lamps nearest the focused body, within range and budget.
  void update_lamps();

  eng::Object3D* shop() const { return shop_; }

 private:
  eng::Object3D* _house_at(double px, double pz, double yaw, const HouseMaterials& m);

  eng::Object3D& root_;
  Terrain& terrain_;
  const Focus& focus_;
  const glm::vec3& world_origin_;
  eng::Object3D* shop_ = nullptr;
};

}  // namespace jz
