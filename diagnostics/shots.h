#pragma once
// The capture harness: attached by the game root when a harness flag is given, it runs
// exactly one scripted mode that stages the game, captures frames, prints measurements
// and ends the program.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/image.h"
#include "engine/core/args.h"
#include "engine/core/task.h"
#include "engine/scene/node.h"

namespace jz {

class Main;
class World;
class Player;
class HUD;
struct TreeRecord;

// What a mode needs linked before it starts.
struct Needs {
  bool world = false;
  bool player = false;
  bool hud = false;
};

// The game objects a mode works on; false when one that the mode needs is missing.
struct Cast {
  World* world = nullptr;
  Player* player = nullptr;
  HUD* hud = nullptr;
  bool complete = false;
  explicit operator bool() const { return complete; }
};

class Shots : public eng::Node {
 public:
  Shots();

  Main* main = nullptr;
  std::string shot_dir;

  World* world() const;
  Player* player() const;
  HUD* hud() const;
  // The command line the game root was started with.
  const eng::Args& args() const;

  // The modes' common opening: waits wait_s so that the ground streams in and the player lands,
  // then checks what the mode needs; with a part missing it prints "<tag> no <parts>" and ends.
  // Bind the result before testing it: GCC 12 loses a task co_awaited inside an if condition.
  eng::Task<Cast> open(std::string_view tag, Needs needs, double wait_s = 2.5);

  // Shared steps of the modes.
  eng::Task<> _w(double seconds);
  eng::Task<> shot(std::string name);
  // The frame the last shot captured (rows top to bottom); empty before the first.
  const eng::Image& last_shot() const { return last_shot_; }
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
  // Finds a view up a snow slope near the point, goes there and captures it as name.
  eng::Task<> _snow_view(glm::dvec2 near, std::string name);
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
  // Prints the line naming what a mode lacks and ends the program as failed.
  void end_missing(std::string_view line);

 protected:
  void ready() override;

 private:
  void start_mode();
  eng::Image last_shot_;
};

// Captures the next drawn frame to dir/name.png (rows top to bottom) and hands it back; empty,
// with a "SHOT_FAILED" line, when no frame came or the file could not be written. Touches no
// node, so it can run across a scene change.
eng::Task<eng::Image> capture_frame(std::string dir, std::string name);

// The lobby scene as the program opens on it, for the modes that change back to it; null until
// the executable sets the factory.
void set_lobby_factory(std::function<std::unique_ptr<eng::Node>()> make);
std::unique_ptr<eng::Node> make_lobby();

// Adds the harness, named "Shots", to the game root and links it to the root.
void attach_shots(Main& root);

}  // namespace jz
