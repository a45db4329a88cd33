#pragma once
// The capture harness: attached by the game root when a harness flag is given, it runs
// exactly one scripted mode that stages the game, captures frames, prints measurements
// and ends the program.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/args.h"
#include "engine/core/task.h"
#include "engine/scene/node.h"

namespace jz {

class Main;
class World;
class Player;
class HUD;
struct TreeRecord;

class Shots : public eng::Node {
 public:
  Shots();

  Main* main = nullptr;
  std::string shot_dir;

  World* world() const;
  Player* player() const;
  HUD* hud() const;

  // Shared steps of the modes.
  eng::Task<> _w(double seconds);
  eng::Task<> shot(std::string name);
  void lg(std::string_view text);
  double _arg_num(std::string_view key, double def) const;
  eng::Task<> _teleport(double x, double z);
  eng::Task<bool> _settle();
  // A touch press at a window point (see eng::screen_to_window), released 0.08 s later.
  eng::Task<> _tap_at(glm::vec2 window_point);
  // Searches of the island (see world_search.h).
  glm::dvec2 _find_biome(int biome) const;
  std::pair<glm::dvec2, std::optional<glm::dvec2>> _find_coast() const;
  std::shared_ptr<TreeRecord> _nearest_tree(glm::dvec2 p) const;
  // Finds a view up a snow slope near p, goes there and captures it as name.
  eng::Task<> _snow_view(glm::dvec2 p, std::string name);
  // The sink test: stands, walks, jumps, respawns, changes stance and climbs, logging the worst sink.
  eng::Task<> _clip_test();
  // Puts the player at the ground height plus lift, with zero velocity.
  void place(double x, double z, double lift = 1.2);

  // Measuring.
  eng::Task<double> measure_fps(double seconds);
  eng::Task<double> mean_frame_ms(int frames);
  static double memory_mib();
  static int draw_calls();
  static int objects();

  // Ends the program after the mode's end line.
  void end(int exit_code = 0);

 protected:
  void ready() override;

 private:
  void start_mode();
};

// The mode the arguments select, as (flag that selected it, mode name); the tour "run"
// is chosen when no other mode flag is present.
struct ModeChoice {
  std::string flag;
  std::string name;
  bool limp = false;
};
ModeChoice choose_mode(const eng::Args& args);

}  // namespace jz
