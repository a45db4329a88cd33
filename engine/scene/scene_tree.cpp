#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/input/input_event.h"
#include "engine/scene/object3d.h"

namespace eng {

namespace {
// Frame steps that sum to a whole tick count as one despite rounding.
constexpr double TICK_TOLERANCE = 1e-9;
}  // namespace

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) { root_->enter_tree(this); }

SceneTree::~SceneTree() {
  tasks_.reset();  // scripted sequences hold pointers into the scene
  root_->leave_tree();
  root_.reset();
}

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
  JZ_CHECK(scene, "change_scene to a null scene");
  if (!current_scene_) {
    current_scene_ = root_->add_child(std::move(scene));
    return;
  }
  pending_scene_ = std::move(scene);
}

std::vector<Handle<Node>> SceneTree::snapshot() const {
  std::vector<Handle<Node>> out;
  out.reserve(node_count_);
  root_->walk([&](Node* n) { out.push_back(n->handle()); });
  return out;
}

void SceneTree::physics_tick() {
  for (const Handle<Node>& h : snapshot()) {
    Node* n = h.get();
    if (n && n->tree_ == this && !n->queued_free_) n->physics_process(PHYSICS_DT);
  }
  ++physics_frames_;
}

int SceneTree::step(double frame_dt) {
  // A frame ends no later than the scripted wait that ends first, so a wait resumes on the
  // tick its length holds whatever the frame rate.
  frame_dt = std::min(frame_dt, tasks_->time_to_next_due());
  physics_accum_ += frame_dt;
  int ticks = 0;
  if (paused) physics_accum_ = 0.0;
  while (physics_accum_ >= PHYSICS_DT - TICK_TOLERANCE && ticks < MAX_PHYSICS_STEPS) {
    physics_tick();
    physics_accum_ -= PHYSICS_DT;
    ++ticks;
  }
  // A stall drops the whole ticks it could not run and keeps the part of a tick begun.
  if (physics_accum_ >= PHYSICS_DT) physics_accum_ = std::fmod(physics_accum_, PHYSICS_DT);

  for (const Handle<Node>& h : snapshot()) {
    Node* n = h.get();
    if (n && n->tree_ == this && !n->queued_free_ && (!paused || !n->pausable)) n->process(frame_dt);
  }
  game_time_ += frame_dt;
  tasks_->advance(frame_dt);
  run_deferred();
  flush_frees();

  scene_unstepped_ = static_cast<bool>(pending_scene_);
  if (pending_scene_) {
    std::unique_ptr<Node> next = std::move(pending_scene_);
    if (current_scene_) root_->remove_child(current_scene_);  // old scene freed here
    current_scene_ = root_->add_child(std::move(next));
  }
  ++frames_;
  return ticks;
}

void SceneTree::dispatch_input(InputEvent& event) {
  for (const Handle<Node>& h : snapshot()) {
    Node* n = h.get();
    if (n && n->tree_ == this && !n->queued_free_) n->input(event);
    if (event.handled) break;
  }
}

void SceneTree::run_deferred() {
  // Calls queued by deferred calls run in the same pass.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    std::function<void()> fn = std::move(deferred_[i]);
    fn();
  }
  deferred_.clear();
}

void SceneTree::queue_free(Node* n) { free_queue_.push_back(n->handle()); }

void SceneTree::flush_frees() {
  std::vector<Handle<Node>> queue = std::move(free_queue_);
  free_queue_.clear();
  for (const Handle<Node>& h : queue) {
    Node* n = h.get();
    if (!n) continue;  // freed with an ancestor
    if (n == current_scene_) current_scene_ = nullptr;
    if (Node* p = n->parent()) p->remove_child(n);
  }
}

void SceneTree::set_current_camera(Object3D* camera) {
  camera_ = camera ? camera->handle<Object3D>() : Handle<Object3D>();
}

Object3D* SceneTree::current_camera() const { return camera_.get(); }

}  // namespace eng
