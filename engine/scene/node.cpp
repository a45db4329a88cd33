/*
 * Implements ownership, tree entry and exit, and freeing for scene nodes. A parent owns its
 * children, and attaching a child to a node inside a running tree carries the whole subtree in,
 * just as detaching carries it out. Entry runs entered_tree from the top down and ready from the
 * bottom up. The tree's node count is kept in step along both paths.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/scene/scene_tree.h"

namespace eng {

Node::Node() : slot_(acquire_slot(this)) {}
Node::Node(std::string name) : name_(std::move(name)), slot_(acquire_slot(this)) {}

Node::~Node() {
  // Children go first, newest last added first out, while this node still resolves.
  while (!children_.empty()) children_.pop_back();
  release_slot(slot_);
}

Node* Node::add_child(std::unique_ptr<Node> child) {
  JZ_CHECK(child, "add_child of a null node to ", name_);
  JZ_CHECK(!child->parent_, "add_child of ", child->name_, " to ", name_, ": it already has a parent");
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  // Entry comes last so that the callbacks already find the node linked to its parent and
  // siblings.
  if (tree_) raw->enter_tree(tree_);
  return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  // The parent pointer is still set while exit_tree runs, but the child has already left the list,
  // so index_in_parent gives -1 there.
  if (owned->tree_) owned->leave_tree();
  owned->parent_ = nullptr;
  return owned;
}

// Looks at direct children only; among equal names the earliest added wins.
Node* Node::find_child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

int Node::index_in_parent() const {
  if (!parent_) return -1;
  const auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

bool Node::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible) return false;
  return true;
}

const MetaValue& Node::get_meta(const std::string& key) const {
  static const MetaValue none;
  auto it = meta_.find(key);
  // A missing key yields a shared empty value and adds nothing to the map.
  return it == meta_.end() ? none : it->second;
}

void Node::queue_free() {
  if (queued_free_) return;
  queued_free_ = true;
  if (tree_) {
    tree_->queue_free(this);
  } else if (parent_) {
    // This destroys the node itself, so no member may be touched afterwards.
    parent_->remove_child(this);  // the returned owner frees it here
  }
}

void Node::enter_tree(SceneTree* tree) {
  tree_ = tree;
  ++tree->node_count_;
  entered_tree();
  // Children added while a child is being readied enter through add_child themselves.
  for (size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->tree_) children_[i]->enter_tree(tree);
  // The flag is never reset, so a node that is removed and added again gets entered_tree a second
  // time but not ready.
  if (!ready_called_) {
    ready_called_ = true;
    ready();
  }
}

void Node::leave_tree() {
  exit_tree();
  for (auto& c : children_)
    if (c->tree_) c->leave_tree();
  --tree_->node_count_;
  tree_ = nullptr;
}

}  // namespace eng
