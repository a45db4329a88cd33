#pragma once
// The running tree: owns the current scene, steps the fixed physics tick and the
// per-frame process, runs deferred calls, frees queued nodes and changes scenes.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/node.h"

namespace eng {

class Object3D;
class PhysicsWorld;

class SceneTree {
 public:
  static constexpr double PHYSICS_DT = 1.0 / 60.0;
  static constexpr int MAX_PHYSICS_STEPS = 8;

  SceneTree();
  ~SceneTree();

  Node* root() { return root_.get(); }
  Node* current_scene() const { return current_scene_; }
  // Replaces the current scene at the end of the frame (at once when there is none).
  void change_scene(std::unique_ptr<Node> scene);

  // One frame: physics ticks for the elapsed time (cut at the end of the earliest scripted
  // wait), process in tree order, scripted tasks, deferred calls, queued frees, a pending
  // scene change. Returns the physics ticks run.
  int step(double frame_dt);
  // True after a step that swapped in a new scene: nothing of it has run yet, so it is not
  // drawn until the next step has placed its cameras and bodies.
  bool scene_unstepped() const { return scene_unstepped_; }
  // Runs exactly one physics tick (used by step and by tests).
  void physics_tick();

  // Hands an event to every node in tree order until one marks it handled.
  void dispatch_input(InputEvent& event);

  void call_deferred(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
  void queue_free(Node* n);

  TaskRunner& tasks() { return *tasks_; }
  // Called by the app after the frame has been drawn and read back.
  void notify_frame_drawn() { tasks_->frame_drawn(); }

  uint64_t frame_count() const { return frames_; }
  uint64_t physics_frame_count() const { return physics_frames_; }
  double game_time() const { return game_time_; }
  size_t node_count() const { return node_count_; }

  void set_current_camera(Object3D* camera);
  Object3D* current_camera() const;

  void quit(int exit_code = 0) {
    quit_requested_ = true;
    exit_code_ = exit_code;
  }
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

  // Holds the game: no physics ticks, and process only for nodes that are not pausable.
  bool paused = false;

  // Set once by the physics module; shared so this layer needs no physics headers.
  std::shared_ptr<PhysicsWorld> physics_world;

 private:
  friend class Node;
  std::vector<Handle<Node>> snapshot() const;
  void flush_frees();
  void run_deferred();

  std::unique_ptr<Node> root_;
  Node* current_scene_ = nullptr;
  std::unique_ptr<Node> pending_scene_;
  bool scene_unstepped_ = false;
  std::vector<std::function<void()>> deferred_;
  std::vector<Handle<Node>> free_queue_;
  std::unique_ptr<TaskRunner> tasks_ = std::make_unique<TaskRunner>();
  Handle<Object3D> camera_;
  double physics_accum_ = 0.0;
  double game_time_ = 0.0;
  uint64_t frames_ = 0;
  uint64_t physics_frames_ = 0;
  size_t node_count_ = 0;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace eng
