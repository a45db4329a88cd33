/*
 * Drives eng::TaskRunner with small coroutines and checks when each one resumes, ends and is
 * freed. A started task runs at once up to its first await; after that, advance() moves it on by
 * time and frame_drawn() by drawn frames. The coroutines report through a trace, a counter or a
 * flag owned by the test, passed by reference or pointer. In the runner tests that data is
 * declared before the runner, so it outlives any coroutine frame the runner still holds when it is
 * destroyed.
 */
#include "engine/core/task.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Trace = std::vector<std::string>;

// The name is taken by value so that it lives in the coroutine frame; the trace is a reference and
// must outlive the task.
eng::Task<> waiter(Trace& trace, std::string name, double seconds) {
  trace.push_back(name + " start");
  co_await eng::wait(seconds);
  trace.push_back(name + " done");
}

TEST(TaskRunner, WaitsResumeWhenDueInStartOrder) {
  Trace trace;
  eng::TaskRunner runner;
  runner.start(waiter(trace, "slow", 1.0));
  runner.start(waiter(trace, "zero", 0.0));
  runner.start(waiter(trace, "half", 0.5));
  runner.start(waiter(trace, "also_half", 0.5));
  EXPECT_EQ(trace, (Trace{"slow start", "zero start", "half start", "also_half start"}));
  EXPECT_EQ(runner.active(), 4u);

  runner.advance(0.25);
  EXPECT_EQ(trace.back(), "zero done");
  runner.advance(0.25);  // t = 0.5
  EXPECT_EQ(trace, (Trace{"slow start", "zero start", "half start", "also_half start", "zero done",
                          "half done", "also_half done"}));
  // Time is now 0.99, just short of the 1.0 that "slow" waits for, so one task stays active.
  runner.advance(0.49);
  EXPECT_EQ(runner.active(), 1u);
  runner.advance(0.01);
  EXPECT_EQ(trace.back(), "slow done");
  EXPECT_EQ(runner.active(), 0u);
  EXPECT_DOUBLE_EQ(runner.time(), 1.0);
}

TEST(TaskRunner, ZeroWaitAndNextFrameYieldOneAdvanceEach) {
  int steps = 0;
  // State comes in as a parameter, not a capture: a coroutine lambda's captures stay in the
  // closure object, not in the coroutine frame.
  auto loop = [](int& steps) -> eng::Task<> {
    for (int i = 0; i < 3; ++i) {
      co_await eng::wait(0);
      ++steps;
      co_await eng::next_frame();
      ++steps;
    }
  };
  eng::TaskRunner runner;
  runner.start(loop(steps));
  EXPECT_EQ(steps, 0);
  // Three rounds with two awaits each take six advances, even with zero time passing; a wait of 0
  // still suspends.
  for (int i = 1; i <= 6; ++i) {
    runner.advance(0);
    EXPECT_EQ(steps, i);
  }
  EXPECT_EQ(runner.active(), 0u);
}

eng::Task<bool> settle(Trace& trace, double seconds) {
  trace.push_back("settle begin");
  co_await eng::wait(seconds);
  trace.push_back("settle end");
  co_return seconds < 1.0;
}

// 0.2 is below 1.0 and gives true, 2.0 gives false, so the result is 1 * 10 + 0 = 10.
eng::Task<int> twice_settled(Trace& trace) {
  bool a = co_await settle(trace, 0.2);
  bool b = co_await settle(trace, 2.0);
  co_return int(a) * 10 + int(b);
}

TEST(TaskRunner, NestedTasksWaitAndReturnValues) {
  Trace trace;
  int result = -1;
  auto outer = [](Trace& trace, int& result) -> eng::Task<> {
    result = co_await twice_settled(trace);
    trace.push_back("outer end");
  };
  eng::TaskRunner runner;
  runner.start(outer(trace, result));
  EXPECT_EQ(trace, (Trace{"settle begin"}));
  // The first settle ends and the second begins within this one advance. The second wait runs from
  // t = 0.2 and is due at 2.2, so the next advance, to 2.1, must leave the result at -1.
  runner.advance(0.2);
  EXPECT_EQ(trace, (Trace{"settle begin", "settle end", "settle begin"}));
  runner.advance(1.9);
  EXPECT_EQ(result, -1);
  runner.advance(0.1);
  EXPECT_EQ(result, 10);
  EXPECT_EQ(trace.back(), "outer end");
  EXPECT_EQ(runner.active(), 0u);
}

TEST(TaskRunner, TaskThatNeverWaitsEndsInsideStart) {
  bool ran = false;
  auto quick = [](bool& ran) -> eng::Task<> {
    ran = true;
    co_return;
  };
  eng::TaskRunner runner;
  runner.start(quick(ran));
  EXPECT_TRUE(ran);
  EXPECT_EQ(runner.active(), 0u);
}

TEST(TaskRunner, FrameDrawnWaitsForADrawnFrameOnly) {
  int stage = 0;
  auto shot = [](int& stage) -> eng::Task<> {
    co_await eng::frame_drawn();
    stage = 1;
    co_await eng::frame_drawn();
    stage = 2;
  };
  eng::TaskRunner runner;
  runner.start(shot(stage));
  // Passing time alone, however long, does not satisfy a wait for a drawn frame.
  runner.advance(10);
  EXPECT_EQ(stage, 0);
  runner.frame_drawn();
  EXPECT_EQ(stage, 1);
  runner.advance(1);
  EXPECT_EQ(stage, 1);
  runner.frame_drawn();
  EXPECT_EQ(stage, 2);
}

// Counts live frames through an object that every task frame holds.
struct Alive {
  int* count;
  explicit Alive(int* c) : count(c) { ++*count; }
  // With no copies, each increment is paired with exactly one decrement.
  Alive(const Alive&) = delete;
  ~Alive() { --*count; }
};

eng::Task<int> inner_forever(int* count) {
  Alive a(count);
  co_await eng::wait(1e9);
  co_return 1;
}

eng::Task<> outer_forever(int* count) {
  Alive a(count);
  co_await inner_forever(count);
}

TEST(TaskRunner, DestroyingTheRunnerFreesSuspendedTasks) {
  int live = 0;
  {
    eng::TaskRunner runner;
    runner.start(outer_forever(&live));
    runner.start(outer_forever(&live));
    runner.advance(5);
    // Two outer tasks, each with one nested inner task, make four live frames.
    EXPECT_EQ(live, 4);
  }
  EXPECT_EQ(live, 0);
}

TEST(TaskRunner, FinishedTasksAreFreed) {
  int live = 0;
  auto brief = [](int* count) -> eng::Task<> {
    Alive a(count);
    co_await eng::wait(0.1);
  };
  eng::TaskRunner runner;
  runner.start(brief(&live));
  EXPECT_EQ(live, 1);
  runner.advance(0.1);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(runner.active(), 0u);
}

TEST(TaskRunner, TasksStartedFromATaskRunFromTheNextAdvance) {
  Trace trace;
  eng::TaskRunner runner;
  auto spawner = [](eng::TaskRunner& runner, Trace& trace) -> eng::Task<> {
    co_await eng::wait(0);
    runner.start(waiter(trace, "child", 0));
    trace.push_back("spawner end");
  };
  runner.start(spawner(runner, trace));
  // The child runs to its wait inside start(), hence before "spawner end". Its wait of 0 is not
  // served by the advance already under way.
  runner.advance(0.1);
  EXPECT_EQ(trace, (Trace{"child start", "spawner end"}));
  runner.advance(0.1);
  EXPECT_EQ(trace.back(), "child done");
  EXPECT_EQ(runner.active(), 0u);
}

TEST(Task, UnstartedTaskIsFreedWithItsOwner) {
  int live = 0;
  { auto t = inner_forever(&live); }  // lazily started: its body never ran
  EXPECT_EQ(live, 0);
}

TEST(Task, WaitOutsideARunnerContinuesAtOnce) {
  bool done = false;
  auto lone = [](bool& done) -> eng::Task<> {
    co_await eng::wait(5);
    done = true;
  };
  auto t = lone(done);
  // After release() the test owns the coroutine handle and must destroy it itself; a finished
  // frame stays allocated until then.
  auto h = t.release();
  testing::internal::CaptureStdout();
  h.resume();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("TASK wait outside a runner"), std::string::npos);
  EXPECT_TRUE(done);
  EXPECT_TRUE(h.done());
  h.destroy();
}

TEST(TaskRunner, StartingAnEmptyTaskFailsTheCheck) {
  eng::TaskRunner runner;
  EXPECT_DEATH(runner.start(eng::Task<>{}), "CHECK failed .*task.cpp:[0-9]+: h: start of an empty task");
}

}  // namespace
