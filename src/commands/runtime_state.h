// Internals shared by the runtime's templates; not for use outside runtime.h.
#pragma once

#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "commands/join_error.h"

namespace folvane::runtime_detail {

struct Scheduler {
  virtual ~Scheduler() = default;
  virtual void schedule(std::coroutine_handle<> handle) = 0;
};

struct BlockingJob {
  std::move_only_function<void()> run;
  std::move_only_function<void()> cancel;  // called instead of run when the job never starts
};

template <class T>
struct JobState {
  JobState(std::uint64_t task_id, Scheduler* s) : id(task_id), scheduler(s) {}

  const std::uint64_t id;
  Scheduler* const scheduler;
  std::mutex mutex;
  std::condition_variable done;
  std::optional<JoinResult<T>> result;
  std::coroutine_handle<> waiter;

  bool ready() {
    std::lock_guard lock(mutex);
    return result.has_value();
  }

  // False when the result came first, so the awaiting coroutine goes straight on.
  bool suspend(std::coroutine_handle<> h) {
    std::lock_guard lock(mutex);
    if (result) return false;
    waiter = h;
    return true;
  }

  void complete(JoinResult<T> r) {
    std::coroutine_handle<> resume;
    {
      std::lock_guard lock(mutex);
      if (result) return;
      result.emplace(std::move(r));
      resume = std::exchange(waiter, {});
    }
    done.notify_all();
    if (resume) scheduler->schedule(resume);
  }

  void wait() {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return result.has_value(); });
  }

  JoinResult<T> take() {
    std::lock_guard lock(mutex);
    return std::move(*result);
  }
};

}  // namespace folvane::runtime_detail
