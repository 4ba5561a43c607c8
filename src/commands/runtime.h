// The asynchronous runtime of the command bridge: command tasks are coroutines run by a fixed set
// of worker threads; their file, PDF and image work runs as jobs on an elastic pool of blocking
// threads. A task awaiting a job is suspended and holds no worker thread.
//
//   Task compress(Invocation call) {
//     auto result = co_await Runtime::global().spawn_blocking([bytes = ...] { return work(bytes); });
//     if (!result) reply_error("Compression task failed: " + result.error().to_string());
//   }
//   Runtime::global().spawn(compress(std::move(call)));
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "commands/join_error.h"
#include "commands/runtime_state.h"

namespace folvane {

// A coroutine that the runtime starts on a worker thread and forgets; its effects are its output.
class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();  // never started
  }

 private:
  friend class Runtime;
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  std::coroutine_handle<promise_type> handle_;
};

// The outcome of one blocking job: `co_await` it inside a Task, or wait() for it elsewhere.
template <class T>
class JoinHandle {
 public:
  explicit JoinHandle(std::shared_ptr<runtime_detail::JobState<T>> state) : state_(std::move(state)) {}

  std::uint64_t task_id() const { return state_->id; }

  bool await_ready() const { return state_->ready(); }
  bool await_suspend(std::coroutine_handle<> waiter) { return state_->suspend(waiter); }
  JoinResult<T> await_resume() { return state_->take(); }

  // Blocks the calling thread; never call it on a worker thread.
  JoinResult<T> wait() {
    state_->wait();
    return state_->take();
  }

 private:
  std::shared_ptr<runtime_detail::JobState<T>> state_;
};

class Runtime final : public runtime_detail::Scheduler {
 public:
  struct Options {
    unsigned worker_threads = 0;  // 0: one per processor
    unsigned max_blocking_threads = 512;
    std::chrono::milliseconds blocking_keep_alive{10'000};  // an idle blocking thread then ends
  };

  Runtime();
  explicit Runtime(Options options);
  // Cancels queued jobs, waits for running ones and stops the workers.
  ~Runtime() override;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The program's runtime with default settings. It is never destroyed: when the window closes the
  // process ends and abandons whatever still runs.
  static Runtime& global();

  // Starts `task` on a worker thread and forgets it.
  void spawn(Task task);

  // Runs `job` once on the blocking pool. An exception escaping it is the job's panic.
  template <class F>
  JoinHandle<std::invoke_result_t<F>> spawn_blocking(F job);

  void shutdown();
  void schedule(std::coroutine_handle<> handle) override;

 private:
  struct Impl;
  void submit_blocking(runtime_detail::BlockingJob job);
  std::uint64_t next_task_id();

  std::unique_ptr<Impl> impl_;
};

template <class F>
JoinHandle<std::invoke_result_t<F>> Runtime::spawn_blocking(F job) {
  using T = std::invoke_result_t<F>;
  auto state = std::make_shared<runtime_detail::JobState<T>>(next_task_id(), this);
  runtime_detail::BlockingJob blocking{
      [state, job = std::move(job)]() mutable {
        try {
          if constexpr (std::is_void_v<T>) {
            job();
            state->complete(JoinResult<T>());
          } else {
            state->complete(JoinResult<T>(job()));
          }
        } catch (const std::exception& e) {
          state->complete(std::unexpected(JoinError::panicked(state->id, e.what())));
        } catch (...) {
          state->complete(std::unexpected(JoinError::panicked(state->id, std::nullopt)));
        }
      },
      [state] { state->complete(std::unexpected(JoinError::cancelled(state->id))); }};
  submit_blocking(std::move(blocking));
  return JoinHandle<T>(std::move(state));
}

}  // namespace folvane
