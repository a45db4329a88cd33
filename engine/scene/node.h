#pragma once
// The scene tree's node: a name, ordered owned children, visibility, metadata,
// deferred freeing and weak handles.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/handle.h"

namespace eng {

class SceneTree;
struct InputEvent;  // engine/input/input_event.h

using MetaValue = std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec3>;

class Node {
 public:
  Node();
  explicit Node(std::string name);
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Children are owned by their parent and kept in insertion order.
  Node* add_child(std::unique_ptr<Node> child);
  template <class T>
  T* add(std::unique_ptr<T> child) {
    T* raw = child.get();
    add_child(std::move(child));
    return raw;
  }
  // Detaches a child and hands ownership back; the child leaves the tree.
  std::unique_ptr<Node> remove_child(Node* child);
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t child_count() const { return children_.size(); }
  Node* child(size_t i) const {
    JZ_CHECK(i < children_.size(), "child ", i, " of ", name_, " which has ", children_.size());
    return children_[i].get();
  }
  Node* find_child(std::string_view name) const;
  Node* parent() const { return parent_; }
  int index_in_parent() const;

  // Depth-first visit of this node and its subtree, in tree order.
  template <class F>
  void walk(F&& f) {
    f(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(f);
  }
  // First node of type T in the subtree (this node included), depth first.
  template <class T>
  T* find_first() {
    T* found = nullptr;
    walk([&](Node* n) {
      if (!found) found = dynamic_cast<T*>(n);
    });
    return found;
  }

  bool visible = true;
  // False: the node keeps processing while the tree is paused (menus over a held game).
  bool pausable = true;
  // Visible only when every ancestor is visible too.
  bool is_visible_in_tree() const;

  void set_meta(const std::string& key, MetaValue v) { meta_[key] = std::move(v); }
  const MetaValue& get_meta(const std::string& key) const;
  bool has_meta(const std::string& key) const { return meta_.count(key) != 0; }

  // Freed by the tree at the end of the current frame (at once outside a tree).
  void queue_free();
  bool is_queued_for_deletion() const { return queued_free_; }

  bool is_inside_tree() const { return tree_ != nullptr; }
  SceneTree* tree() const { return tree_; }

  template <class T = Node>
  Handle<T> handle() {
    return make_handle<T>(slot_);
  }

 protected:
  // Called on every entry into a running tree, before the children enter.
  virtual void entered_tree() {}
  // Called once, after the node and its subtree entered a running tree.
  virtual void ready() {}
  // Called when the node leaves the tree (before its children leave).
  virtual void exit_tree() {}
  // Every frame, in tree order.
  virtual void process(double dt) {}
  // At the fixed physics rate, in tree order.
  virtual void physics_process(double dt) {}
  // Every input event, in tree order; set event.handled to stop it.
  virtual void input(InputEvent& event) {}

 private:
  friend class SceneTree;
  void enter_tree(SceneTree* tree);
  void leave_tree();

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::map<std::string, MetaValue, std::less<>> meta_;
  SceneTree* tree_ = nullptr;
  uint32_t slot_ = 0;
  bool ready_called_ = false;
  bool queued_free_ = false;
};

}  // namespace eng
