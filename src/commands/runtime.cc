/*
 * Runs command coroutines on a fixed set of worker threads that share one handle queue. Blocking
 * jobs run on detached threads that are started on demand, up to max_threads, and end after
 * keep_alive without work. A finished job hands its waiting coroutine back through schedule.
 * shutdown runs once and in order: it cancels queued jobs, waits for running ones, lets the
 * workers drain the handle queue and join, then resumes any late handles on its own thread. After
 * that, schedule resumes handles inline.
 */
#include "commands/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <thread>
#include <vector>

namespace folvane {
namespace {

// Detached blocking threads share this with the runtime, so it outlives whichever ends last.
struct BlockingPool {
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable all_ended;
  std::deque<runtime_detail::BlockingJob> queue;
  unsigned live = 0;
  unsigned idle = 0;
  bool stopping = false;
  unsigned max_threads = 0;
  std::chrono::milliseconds keep_alive{};
};

// Jobs are taken in FIFO order and run outside the lock. An idle thread waits at most keep_alive
// and ends on a timeout with no work, or on stopping once the queue is empty. The last thread to
// end wakes shutdown.
void blocking_thread(std::shared_ptr<BlockingPool> pool) {
  std::unique_lock lock(pool->mutex);
  for (;;) {
    if (!pool->queue.empty()) {
      auto job = std::move(pool->queue.front());
      pool->queue.pop_front();
      lock.unlock();
      job.run();
      lock.lock();
      continue;
    }
    if (pool->stopping) break;
    ++pool->idle;
    const bool woken = pool->work.wait_for(lock, pool->keep_alive,
                                           [&] { return !pool->queue.empty() || pool->stopping; });
    --pool->idle;
    if (!woken) break;
  }
  if (--pool->live == 0) pool->all_ended.notify_all();
}

}  // namespace

struct Runtime::Impl {
  std::atomic<std::uint64_t> next_id{1};
  std::shared_ptr<BlockingPool> pool = std::make_shared<BlockingPool>();

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::coroutine_handle<>> queue;
  bool stopping = false;
  bool workers_gone = false;
  std::vector<std::jthread> workers;
  std::once_flag shut;

  void worker() {
    std::unique_lock lock(mutex);
    for (;;) {
      ready.wait(lock, [&] { return !queue.empty() || stopping; });
      // Only a stopped runtime with an empty queue ends a worker, so handles queued before
      // shutdown still run.
      if (queue.empty()) return;
      auto handle = queue.front();
      queue.pop_front();
      lock.unlock();
      handle.resume();
      lock.lock();
    }
  }
};

void Task::promise_type::unhandled_exception() noexcept {
  // A task replies through its invocation; an exception here means it could not, so say so.
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "folvane: a command task ended with an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "folvane: a command task ended with an exception\n");
  }
}

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options) : impl_(std::make_unique<Impl>()) {
  unsigned workers = options.worker_threads ? options.worker_threads : std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when it is unknown; two workers are then used.
  if (workers == 0) workers = 2;
  // With a value of 0, no thread could ever start and queued jobs would never run, so at least 1
  // is kept.
  impl_->pool->max_threads = std::max(1u, options.max_blocking_threads);
  impl_->pool->keep_alive = options.blocking_keep_alive;
  for (unsigned i = 0; i < workers; ++i) impl_->workers.emplace_back([this] { impl_->worker(); });
}

Runtime::~Runtime() { shutdown(); }

Runtime& Runtime::global() {
  static Runtime* runtime = new Runtime();  // deliberately never destroyed
  return *runtime;
}

std::uint64_t Runtime::next_task_id() { return impl_->next_id++; }

// release hands the handle to the queue so that Task's destructor leaves it alone; the coroutine
// starts suspended and first runs on a worker.
void Runtime::spawn(Task task) { schedule(task.release()); }

void Runtime::schedule(std::coroutine_handle<> handle) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->workers_gone) {
      impl_->queue.push_back(handle);
      impl_->ready.notify_one();
      return;
    }
  }
  handle.resume();  // the workers are gone: finish the task on the caller's thread
}

void Runtime::submit_blocking(runtime_detail::BlockingJob job) {
  auto& pool = impl_->pool;
  {
    std::lock_guard lock(pool->mutex);
    if (!pool->stopping) {
      pool->queue.push_back(std::move(job));
      // A thread is started only when queued jobs outnumber idle threads. For example, two queued
      // jobs with one idle thread start one new thread; otherwise an idle thread is woken. At
      // max_threads the job waits in the queue.
      if (pool->queue.size() > pool->idle && pool->live < pool->max_threads) {
        ++pool->live;
        std::thread(blocking_thread, pool).detach();
      } else {
        pool->work.notify_one();
      }
      return;
    }
  }
  // Once shutdown has begun, the job never runs, and cancel completes its state as cancelled.
  job.cancel();
}

void Runtime::shutdown() {
  std::call_once(impl_->shut, [this] {
    auto& pool = impl_->pool;
    std::deque<runtime_detail::BlockingJob> never_started;
    {
      std::unique_lock lock(pool->mutex);
      pool->stopping = true;
      never_started.swap(pool->queue);
    }
    pool->work.notify_all();
    // Cancelled outside the lock, since cancel may schedule the coroutine waiting on the job.
    for (auto& job : never_started) job.cancel();
    {
      std::unique_lock lock(pool->mutex);
      // The blocking pool must end before the workers stop, so that a job completing now still
      // finds workers to resume its waiter.
      pool->all_ended.wait(lock, [&] { return pool->live == 0; });
    }
    {
      std::lock_guard lock(impl_->mutex);
      impl_->stopping = true;
    }
    impl_->ready.notify_all();
    impl_->workers.clear();  // joins after the queue has drained
    std::deque<std::coroutine_handle<>> late;
    {
      std::lock_guard lock(impl_->mutex);
      impl_->workers_gone = true;
      late.swap(impl_->queue);
    }
    // These handles were queued after the workers saw an empty queue but before workers_gone was
    // set.
    for (auto handle : late) handle.resume();
  });
}

}  // namespace folvane
