#pragma once
// The searches behind the map tile views (--maptiles), open to tests.
#include <glm/glm.hpp>
#include <vector>

namespace jz {

class World;

struct OpenSpot {
  glm::dvec2 at{0.0};
  double score = 0.0;
};
struct Heading {
  double heading = 0.0;  // radians; the view runs along (sin, cos) of it in x and z
  double score = 0.0;
};

// How open the ground around p is: flat, of p's biome, without walls close by; -999 below 6 m.
double _open_score(const World& w, glm::dvec2 p);
// The most open point of a biome on the 30 m grid, refined on a 10 m grid around it.
OpenSpot _find_point(const World& w, int code);
// Every heading 0.196 rad apart, scored for the biome ahead and the ground falling away, best first.
std::vector<Heading> score_headings(const World& w, glm::dvec2 p, double player_y, int code);

}  // namespace jz
