#pragma once
// Scripted sequences as C++20 coroutines, driven by game time:
//
//   eng::Task<bool> settle() { co_await eng::wait(0.5); co_return true; }
//   eng::Task<> run() { co_await eng::frame_drawn(); bool ok = co_await settle(); ... }
//   runner.start(run());
//
// A task starts when it is awaited (or started on a runner) and resumes its awaiter when it
// ends. The waits find their runner through the chain of awaiting tasks, so a task only waits
// on game time when it runs under a TaskRunner.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/check.h"

namespace eng {

class TaskRunner;

namespace detail {

struct RootTask;

// At its end a task hands control straight to its awaiter (or back to the runner).
struct ToContinuation {
  bool await_ready() noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    auto next = h.promise().continuation;
    return next ? next : std::noop_coroutine();
  }
  void await_resume() noexcept {}
};

struct PromiseBase {
  TaskRunner* runner = nullptr;
  RootTask* root = nullptr;
  std::coroutine_handle<> continuation;  // the task awaiting this one, if any

  std::suspend_always initial_suspend() noexcept { return {}; }
  ToContinuation final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  T take() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
  void return_void() {}
  void take() {}
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::Promise<T> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return bool(h_); }
  bool done() const { return h_ && h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting runs the task inside the awaiter's runner and yields its result.
  auto operator co_await() & noexcept { return Awaiter{h_}; }
  auto operator co_await() && noexcept { return Awaiter{h_}; }

 private:
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      JZ_CHECK(child && !child.done(), "a task is awaited once");
      auto& cp = child.promise();
      cp.continuation = parent;
      cp.runner = parent.promise().runner;
      cp.root = parent.promise().root;
      return child;
    }
    T await_resume() { return child.promise().take(); }
  };

  explicit Task(Handle h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {

enum class WaitKind { none, time, next_frame, frame_drawn };

struct RootTask {
  std::coroutine_handle<> handle;  // the started task, owned by the runner
  std::coroutine_handle<> resume;  // the innermost task that is waiting
  WaitKind kind = WaitKind::none;
  double due = 0;
  uint64_t armed_at = 0;  // the advance / draw count when the wait began
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) noexcept {
    return arm(h.promise(), h);
  }
  void await_resume() const noexcept {}
  bool arm(PromiseBase& p, std::coroutine_handle<> h) noexcept;
};

}  // namespace detail

class TaskRunner {
 public:
  TaskRunner() = default;
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;
  ~TaskRunner();

  // Takes the task (not an empty one) and runs it up to its first wait.
  void start(Task<void> task);
  // Moves game time on and resumes, in start order, the tasks whose waits are due.
  void advance(double dt);
  // Resumes the tasks waiting for a drawn frame.
  void frame_drawn();

  size_t active() const { return roots_.size(); }
  double time() const { return time_; }
  // Game time left until the earliest timed wait ends; infinity when none is waiting.
  double time_to_next_due() const;

 private:
  friend struct detail::WaitAwaiter;
  void arm(detail::RootTask& root, detail::WaitKind kind, double seconds, std::coroutine_handle<> h);
  void resume_due(detail::WaitKind a, detail::WaitKind b, uint64_t pass);
  void drop_finished();

  std::vector<std::unique_ptr<detail::RootTask>> roots_;
  double time_ = 0;
  uint64_t advances_ = 0;
  uint64_t draws_ = 0;
  bool resuming_ = false;
};

// Awaitables for a task running under a TaskRunner.
inline detail::WaitAwaiter wait(double seconds) { return {detail::WaitKind::time, seconds}; }
inline detail::WaitAwaiter next_frame() { return {detail::WaitKind::next_frame, 0}; }
inline detail::WaitAwaiter frame_drawn() { return {detail::WaitKind::frame_drawn, 0}; }

}  // namespace eng
