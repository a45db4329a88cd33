/*
 * Drives a scene tree by hand and checks when things happen in it: the order of callbacks, the
 * fixed physics tick, and the moment at which scenes change, nodes are freed and queued calls run.
 * A first change_scene on an empty tree takes effect at once, so the tests use current_scene()
 * straight after it, while a later change waits for a step. Steps of length zero run no physics
 * tick but still do the work at the end of a frame. Further tests cover metadata, tasks,
 * transforms, and the checks that end the program on misuse.
 */
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/object3d.h"

namespace {

using eng::Node;
using eng::SceneTree;

// Records every callback it receives into a shared journal.
struct Probe : Node {
  // The journal is borrowed: the tests declare it before the tree and the nodes, so it outlives
  // every probe that writes to it.
  explicit Probe(std::string n, std::vector<std::string>* j) : Node(std::move(n)), journal(j) {}
  std::vector<std::string>* journal;
  int physics_ticks = 0;
  void ready() override { journal->push_back("ready " + name()); }
  void exit_tree() override { journal->push_back("exit " + name()); }
  void process(double) override { journal->push_back("process " + name()); }
  // Counted apart from the journal, so that expected journals do not depend on how many ticks a
  // step holds.
  void physics_process(double) override { ++physics_ticks; }
};

TEST(SceneTree, ChildrenKeepOrderAndReadyRunsChildrenFirst) {
  std::vector<std::string> j;
  auto scene = std::make_unique<Probe>("scene", &j);
  scene->add(std::make_unique<Probe>("a", &j));
  scene->add(std::make_unique<Probe>("b", &j));
  SceneTree tree;
  tree.change_scene(std::move(scene));
  EXPECT_EQ(j, (std::vector<std::string>{"ready a", "ready b", "ready scene"}));
  Node* s = tree.current_scene();
  ASSERT_EQ(s->child_count(), 2u);
  EXPECT_EQ(s->child(0)->name(), "a");
  EXPECT_EQ(s->find_child("b")->index_in_parent(), 1);
  EXPECT_EQ(tree.node_count(), 4u);  // root, scene, a, b
}

TEST(SceneTree, ProcessRunsInTreeOrderAndPhysicsAtFixedRate) {
  std::vector<std::string> j;
  SceneTree tree;
  auto scene = std::make_unique<Probe>("scene", &j);
  Probe* a = scene->add(std::make_unique<Probe>("a", &j));
  tree.change_scene(std::move(scene));
  // Drops the ready entries, leaving only what the steps below add.
  j.clear();
  EXPECT_EQ(tree.step(0.5 / 60.0), 0);  // half a tick: no physics yet
  EXPECT_EQ(j, (std::vector<std::string>{"process scene", "process a"}));
  // The half tick kept from the step before and this half make one tick; the extra 1e-9 stops
  // rounding from leaving the sum just short. With the three ticks of the next step the child has
  // seen 0 + 1 + 3 = 4.
  EXPECT_EQ(tree.step(0.5 / 60.0 + 1e-9), 1);
  EXPECT_EQ(tree.step(3.0 / 60.0 + 1e-9), 3);
  EXPECT_EQ(a->physics_ticks, 4);
  // A long stall runs at most eight ticks and does not carry the rest over.
  EXPECT_EQ(tree.step(1.0), SceneTree::MAX_PHYSICS_STEPS);
  // One second is sixty ticks, of which eight ran. Had the other 52 been kept, this empty step
  // would run some of them.
  EXPECT_EQ(tree.step(0.0), 0);
}

TEST(SceneTree, HiddenParentHidesSubtree) {
  Node parent("p");
  Node* child = parent.add(std::make_unique<Node>("c"));
  EXPECT_TRUE(child->is_visible_in_tree());
  parent.visible = false;
  EXPECT_FALSE(child->is_visible_in_tree());
  // Hiding the parent leaves the child's own flag alone, so showing the parent again brings back
  // what the child had chosen.
  EXPECT_TRUE(child->visible);
}

TEST(SceneTree, QueueFreeWaitsForTheEndOfTheFrameAndHandlesGoNull) {
  std::vector<std::string> j;
  SceneTree tree;
  auto scene = std::make_unique<Probe>("scene", &j);
  Probe* a = scene->add(std::make_unique<Probe>("a", &j));
  Node* grandchild = a->add(std::make_unique<Node>("g"));
  tree.change_scene(std::move(scene));
  eng::Handle<Probe> ha = a->handle<Probe>();
  // The grandchild is never queued itself; its handle must go null because freeing a node takes
  // its subtree along.
  eng::Handle<Node> hg = grandchild->handle();
  a->queue_free();
  a->queue_free();         // twice is harmless
  EXPECT_EQ(ha.get(), a);  // still there during the frame
  tree.step(0.0);
  EXPECT_EQ(ha.get(), nullptr);
  EXPECT_EQ(hg.get(), nullptr);
  EXPECT_EQ(tree.current_scene()->child_count(), 0u);
  // What is left is the tree's root and the scene.
  EXPECT_EQ(tree.node_count(), 2u);
  // A new node that reuses the slot is not reached through the stale handle.
  Node* fresh = tree.current_scene()->add(std::make_unique<Node>("fresh"));
  EXPECT_EQ(ha.get(), nullptr);
  EXPECT_EQ(fresh->handle().get(), fresh);
}

TEST(SceneTree, ChangeSceneIsDeferredAndFreesTheOldScene) {
  std::vector<std::string> j;
  SceneTree tree;
  tree.change_scene(std::make_unique<Probe>("first", &j));
  eng::Handle<Node> first = tree.current_scene()->handle();
  tree.change_scene(std::make_unique<Probe>("second", &j));
  EXPECT_EQ(tree.current_scene()->name(), "first");
  // The flag is false here although the first scene has not been stepped either; it turns true
  // below, after the step that swaps the second scene in.
  EXPECT_FALSE(tree.scene_unstepped());
  // The swap comes with this step but the new scene gets no run in it, so a second step is needed
  // to clear the flag.
  tree.step(0.0);
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "second");
  EXPECT_TRUE(tree.scene_unstepped()) << "nothing of the second scene has run";
  tree.step(0.0);
  EXPECT_FALSE(tree.scene_unstepped());
}

TEST(SceneTree, DeferredCallsRunAfterProcessIncludingOnesTheyQueue) {
  SceneTree tree;
  tree.change_scene(std::make_unique<Node>("s"));
  std::vector<int> order;
  // The inner call is queued while the outer one is running. A single step must run both, so the
  // queue has to be worked until it is empty and not just through the calls it held at the start.
  tree.call_deferred([&] {
    order.push_back(1);
    tree.call_deferred([&] { order.push_back(2); });
  });
  tree.step(0.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(SceneTree, MetadataHoldsValues) {
  Node n("n");
  n.set_meta("kind", std::string("tree"));
  n.set_meta("hp", 3.5);
  EXPECT_EQ(std::get<std::string>(n.get_meta("kind")), "tree");
  EXPECT_DOUBLE_EQ(std::get<double>(n.get_meta("hp")), 3.5);
  EXPECT_FALSE(n.has_meta("missing"));
  // Reading a missing key gives an empty value and does not throw, so callers can tell it from a
  // stored one.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(n.get_meta("missing")));
}

TEST(SceneTree, ScriptedTasksWaitOnGameTime) {
  SceneTree tree;
  tree.change_scene(std::make_unique<Node>("s"));
  std::vector<double> stamps;
  // The tree and the list come in as parameters because a coroutine keeps its parameters in its
  // own frame, while captures would stay in the lambda object and be lost if that went first.
  auto seq = [](SceneTree& t, std::vector<double>& out) -> eng::Task<> {
    co_await eng::wait(0.5);
    out.push_back(t.game_time());
    co_await eng::frame_drawn();
    out.push_back(-1);
  };
  tree.tasks().start(seq(tree, stamps));
  tree.step(0.25);
  EXPECT_TRUE(stamps.empty());
  // Two quarters of a second are fifteen ticks each, so the wait ends on the thirtieth, at exactly
  // 0.5.
  tree.step(0.25);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_DOUBLE_EQ(stamps[0], 0.5);
  // The step has left the task waiting for a drawn frame, and only this call lets it go on to its
  // second stamp.
  tree.notify_frame_drawn();
  EXPECT_EQ(stamps.size(), 2u);
}

TEST(Object3D, EulerComposesYThenXThenZAndGlobalFollowsParents) {
  eng::Object3D parent, *child;
  child = parent.add(std::make_unique<eng::Object3D>());
  parent.set_position({10, 0, 0});
  parent.set_rotation({0, glm::radians(90.0f), 0});
  child->set_position({0, 0, -1});
  glm::vec3 g = child->global_position();
  // Yaw 90 degrees turns -z toward -x.
  EXPECT_NEAR(g.x, 9.0f, 1e-5);
  EXPECT_NEAR(g.z, 0.0f, 1e-5);
  // Setting a global position has to undo the parent's transform: the local position becomes (0,
  // 5, -10), which the yaw turns to (-10, 5, 0) and the parent's x of 10 brings to (0, 5, 0).
  child->set_global_position({0, 5, 0});
  EXPECT_NEAR(child->global_position().y, 5.0f, 1e-5);

  eng::Object3D o;
  glm::vec3 e{0.3f, -1.1f, 0.2f};
  // Scale is set before rotation to show that set_rotation keeps it and that rotation() reads the
  // angles free of it. The x angle stays within 90 degrees either way, where the Y, X, Z angles
  // can be recovered uniquely.
  o.set_scale({2, 2, 2});
  o.set_rotation(e);
  glm::vec3 back = o.rotation();
  EXPECT_NEAR(back.x, e.x, 1e-4);
  EXPECT_NEAR(back.y, e.y, 1e-4);
  EXPECT_NEAR(back.z, e.z, 1e-4);
  EXPECT_NEAR(o.scale().x, 2.0f, 1e-4);
}

}  // namespace

namespace {

struct Entries : eng::Node {
  int entered = 0, readied = 0;
  void entered_tree() override { ++entered; }
  void ready() override { ++readied; }
};

TEST(SceneTree, ReEnteringTheTreeNotifiesAgainButReadiesOnce) {
  eng::SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("s"));
  Entries* e = tree.current_scene()->add(std::make_unique<Entries>());
  // Ownership passes to the caller, so e stays valid while it is outside the tree.
  std::unique_ptr<eng::Node> owned = tree.current_scene()->remove_child(e);
  EXPECT_FALSE(e->is_inside_tree());
  tree.current_scene()->add_child(std::move(owned));
  // One entry from add and one from add_child; ready belongs to the first entry alone.
  EXPECT_EQ(e->entered, 2);
  EXPECT_EQ(e->readied, 1);
}

// A caller's fault stops the program where it is made, naming the call.
TEST(NodeChecks, AddingANullOrAParentedChildOrReadingPastTheChildrenFails) {
  Node parent("parent"), other("other");
  // The statement of a death test runs in a child process, so the nodes here are unchanged
  // afterwards.
  EXPECT_DEATH(parent.add_child(nullptr),
               "CHECK failed .*node.cpp:[0-9]+: .*add_child of a null node to parent");
  Node* kid = parent.add_child(std::make_unique<Node>("kid"));
  std::unique_ptr<Node> twice(kid);  // a second owner of a node that has a parent
  EXPECT_DEATH(other.add_child(std::move(twice)), "add_child of kid to other: it already has a parent");
  // The move above happened only in the child process, so this pointer still holds the kid. It
  // must let go, or both it and the parent would delete the node.
  twice.release();
  // With one child the only valid index is 0, so 1 is the first index past the end.
  EXPECT_DEATH(parent.child(1), "child 1 of parent which has 1");
  SceneTree tree;
  EXPECT_DEATH(tree.change_scene(nullptr), "change_scene to a null scene");
}

}  // namespace
