#include "engine/core/task.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace eng {

namespace {
// Sums of frame steps land on a wait's end only up to rounding.
constexpr double DUE_TOLERANCE = 1e-9;
}  // namespace

namespace detail {

bool WaitAwaiter::arm(PromiseBase& p, std::coroutine_handle<> h) noexcept {
  if (!p.runner || !p.root) {
    log("TASK wait outside a runner; continuing at once");
    return false;
  }
  p.runner->arm(*p.root, kind, seconds, h);
  return true;
}

}  // namespace detail

using detail::RootTask;
using detail::WaitKind;

TaskRunner::~TaskRunner() {
  // Destroying a task's frame destroys the tasks it was awaiting with it.
  for (auto& r : roots_) r->handle.destroy();
}

void TaskRunner::start(Task<void> task) {
  auto h = task.release();
  JZ_CHECK(h, "start of an empty task (moved from, or started already)");
  auto root = std::make_unique<RootTask>();
  root->handle = h;
  h.promise().runner = this;
  h.promise().root = root.get();
  RootTask* r = root.get();
  roots_.push_back(std::move(root));
  h.resume();
  if (r->handle.done()) {
    r->handle.destroy();
    std::erase_if(roots_, [r](const auto& p) { return p.get() == r; });
  }
}

void TaskRunner::arm(RootTask& root, WaitKind kind, double seconds, std::coroutine_handle<> h) {
  root.kind = kind;
  root.resume = h;
  root.due = time_ + (std::isfinite(seconds) && seconds > 0 ? seconds : 0);
  root.armed_at = kind == WaitKind::frame_drawn ? draws_ : advances_;
}

// Resumes roots waiting with kind a or b that armed before this pass. Roots started or
// re-armed during the pass wait for the next one.
void TaskRunner::resume_due(WaitKind a, WaitKind b, uint64_t pass) {
  resuming_ = true;
  size_t count = roots_.size();
  for (size_t i = 0; i < count; ++i) {
    RootTask& r = *roots_[i];
    if ((r.kind != a && r.kind != b) || r.armed_at >= pass) continue;
    if (r.kind == WaitKind::time && r.due > time_ + DUE_TOLERANCE) continue;
    r.kind = WaitKind::none;
    r.resume.resume();
  }
  resuming_ = false;
  drop_finished();
}

double TaskRunner::time_to_next_due() const {
  double left = std::numeric_limits<double>::infinity();
  for (const auto& r : roots_)
    if (r->kind == WaitKind::time) left = std::min(left, std::max(0.0, r->due - time_));
  return left;
}

void TaskRunner::drop_finished() {
  std::erase_if(roots_, [](const std::unique_ptr<RootTask>& r) {
    if (!r->handle.done()) return false;
    r->handle.destroy();
    return true;
  });
}

void TaskRunner::advance(double dt) {
  if (resuming_) {
    log("TASK runner stepped from inside one of its tasks; ignored");
    return;
  }
  if (std::isfinite(dt) && dt > 0) time_ += dt;
  ++advances_;
  resume_due(WaitKind::time, WaitKind::next_frame, advances_);
}

void TaskRunner::frame_drawn() {
  if (resuming_) {
    log("TASK runner stepped from inside one of its tasks; ignored");
    return;
  }
  ++draws_;
  resume_due(WaitKind::frame_drawn, WaitKind::frame_drawn, draws_);
}

}  // namespace eng
