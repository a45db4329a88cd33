#pragma once
// Searches of the island that the capture modes stage their views with.
#include <glm/glm.hpp>
#include <memory>
#include <optional>

namespace jz {

class World;
struct TreeRecord;

// A land point of the biome (codes of the height field): the highest snow sample on a grid
// for snow, else the first match on rings around the centre, else a fixed fallback point.
glm::dvec2 find_biome(const World& w, int biome);

struct CoastPoints {
  glm::dvec2 land;
  std::optional<glm::dvec2> water;
};
// A land point next to deep water, walking from the deep sample nearest the centre inward.
CoastPoints find_coast(const World& w);

// True when the terrain stays clear of the sight line from v to t by the required margin.
bool los_clear(const World& w, glm::dvec2 v, glm::dvec2 t);

struct SnowView {
  glm::dvec2 view;
  glm::dvec2 target;
  double rise = 0.0;
  bool clear = false;
  int kept = 0;  // viewpoints that passed the flatness test
};
// The best viewpoint near p looking up a snow slope.
SnowView find_snow_view(const World& w, glm::dvec2 p);

// The live tree nearest the point, or null.
std::shared_ptr<TreeRecord> nearest_tree(const World& w, glm::dvec2 p);

}  // namespace jz
