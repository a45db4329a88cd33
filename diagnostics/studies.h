#pragma once
// What the rendering studies share: figures read off captured frames, ground-shader switches
// over every fog-aware material, the parts of the world a study hides, and the standard view.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/task.h"

namespace jz {

class Shots;
class World;
class Player;

// Figures of one frame (8-bit RGB, rows top to bottom).
struct FrameFigures {
  double white = 0.0;  // share of pixels clipped to white (every channel at 254 or more)
  double luma = 0.0;   // mean Rec. 601 luma, 0..1
};
FrameFigures frame_figures(const eng::Image& img);
// Mean absolute channel difference of two frames of one size, 0..1 (1 when the sizes differ).
double frame_difference(const eng::Image& a, const eng::Image& b);
// Mean luma of the pixels of a rectangle (clipped to the frame), 0..1.
double region_luma(const eng::Image& img, glm::ivec2 lo, glm::ivec2 hi);

// Sets a ground-shader parameter on every live fog-aware material of the world.
void set_ground_param(World& w, const std::string& name, float value);

// Parts of the world that a study switches off one at a time.
enum class Part { far_field, water, near_field, grass, trees, chunks, player_model, hud };
void show_part(Shots& s, Part part, bool on);

// One switch of a study: a short name for the capture and the figure line, and what it does.
struct Switch {
  std::string name;
  std::function<void(Shots&)> on;
  std::function<void(Shots&)> off;
};
// Sets param to value on every fog-aware material; off gives each its earlier value back.
Switch ground_param_switch(const std::string& param, float value);
Switch part_switch(const std::string& name, Part part);

// Stands the player at p with the camera at yaw, pitch and distance, and lets it settle.
eng::Task<> stage_view(Shots& s, glm::dvec2 p, float yaw, float pitch, float dist);
// The plains start point and the view over its ground used by most studies.
eng::Task<> stage_plains(Shots& s);

// The camera yaw around p whose view runs farthest over open land (downhill, not sea).
float open_view_yaw(World& w, glm::dvec2 p);

// Ten metres from the tree nearest the forest start, looking at it.
eng::Task<> stage_forest(Shots& s);

// Captures base, then each switch on (and off again): "<prefix>_0_base", "<prefix>_1_<name>", ...
// and prints "<tag> switch=<name> diff=<pct> white=<pct> luma=<v>" per capture.
eng::Task<> capture_switches(Shots& s, std::string tag, std::string prefix, std::vector<Switch> switches);

// Depth along the camera's view axis of the terrain under a screen point, or a negative value
// when the ray through it meets no ground within max_dist.
double ground_view_depth(Shots& s, glm::vec2 screen, double max_dist = 600.0);

// "<tag> k=v ..." with every value printed to 3 decimals.
void print_figures(std::string_view tag, const std::vector<std::pair<std::string, double>>& figures);

}  // namespace jz
