// The runtime the command tasks run on: results, join failures and how tasks wait for jobs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "commands/runtime.h"

namespace folvane {
namespace {

using namespace std::chrono_literals;

// Opens once; waiting gives up after a while so a fault fails the test instead of hanging it.
class Gate {
 public:
  // The flag is set under the lock before notifying, so a waiter that checks the predicate cannot
  // miss the opening.
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  // Gives false when the limit passes first; the predicate form also guards against spurious
  // wakeups.
  bool wait(std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// A panic with no message (nullopt) drops the whole "with message" part rather than printing an
// empty quote.
TEST(JoinErrorText, NamesTheTaskAndWhatHappened) {
  const struct {
    JoinError error;
    const char* text;
  } cases[] = {
      {JoinError::panicked(7, "boom"), "task 7 panicked with message \"boom\""},
      {JoinError::panicked(12, std::nullopt), "task 12 panicked"},
      {JoinError::cancelled(3), "task 3 was cancelled"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(Runtime, AJobGivesItsResult) {
  Runtime runtime;
  auto handle = runtime.spawn_blocking([] { return std::string("done"); });
  EXPECT_EQ(handle.wait(), "done");
  // A job returning void still gives a result that converts to true when it succeeds.
  auto nothing = runtime.spawn_blocking([] {});
  EXPECT_TRUE(nothing.wait());
}

TEST(Runtime, AnExceptionEscapingAJobIsAPanicOfThatTask) {
  Runtime runtime;
  // The what() text of a std::exception escaping the job becomes the panic message, and the error
  // carries the same task number as the handle.
  auto failing = runtime.spawn_blocking([]() -> int { throw std::runtime_error("cannot read the file"); });
  const auto result = failing.wait();
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().is_panic());
  EXPECT_EQ(result.error().task(), failing.task_id());
  EXPECT_EQ(result.error().to_string(),
            "task " + std::to_string(failing.task_id()) + " panicked with message \"cannot read the file\"");

  // A thrown value that is not a std::exception (here an int) still counts as a panic, but one
  // without a message.
  auto odd = runtime.spawn_blocking([] { throw 42; });
  EXPECT_EQ(odd.wait().error().to_string(), "task " + std::to_string(odd.task_id()) + " panicked");
}

TEST(Runtime, TaskNumbersAreDistinct) {
  Runtime runtime;
  auto a = runtime.spawn_blocking([] { return 1; });
  auto b = runtime.spawn_blocking([] { return 2; });
  EXPECT_NE(a.task_id(), b.task_id());
  a.wait();
  b.wait();
}

TEST(Runtime, JobsNotStartedAtShutdownAreCancelled) {
  // One worker and one blocking thread, so the second job must queue behind the first.
  Runtime runtime(Runtime::Options{.worker_threads = 1, .max_blocking_threads = 1});
  Gate started;
  Gate release;
  auto running = runtime.spawn_blocking([&] {
    started.open();
    release.wait();
    return 1;
  });
  ASSERT_TRUE(started.wait());
  auto queued = runtime.spawn_blocking([] { return 2; });  // the only blocking thread is busy

  // shutdown runs on its own thread in case it waits for the running job. The main thread can then
  // see the queued job cancelled before it opens `release`, and only joins the stopper after that.
  std::thread stopper([&] { runtime.shutdown(); });
  const auto cancelled = queued.wait();
  ASSERT_FALSE(cancelled);
  EXPECT_TRUE(cancelled.error().is_cancelled());
  EXPECT_EQ(cancelled.error().to_string(), "task " + std::to_string(queued.task_id()) + " was cancelled");

  release.open();
  stopper.join();
  EXPECT_EQ(running.wait(), 1);  // a job already running is finished, not cancelled
  // After shutdown a new job gives a failed result instead of running.
  EXPECT_FALSE(runtime.spawn_blocking([] { return 3; }).wait());  // nothing starts afterwards
}

// While co_await waits, the task is suspended. The job counts itself in and opens the gate when
// the count reaches 2. If the gate's five-second wait expires, the result is "alone", which the
// caller's check rejects.
Task await_job(Runtime& runtime, Gate& both_running, std::atomic<int>& running, std::promise<std::string>& out) {
  auto result = co_await runtime.spawn_blocking([&] {
    if (++running == 2) both_running.open();
    return both_running.wait() ? std::string("met") : std::string("alone");
  });
  out.set_value(result ? *result : result.error().to_string());
}

TEST(Runtime, ATaskAwaitingAJobHoldsNoWorkerThread) {
  // With one worker, the second task can start its job only if the first task, while awaiting,
  // has given the worker back. Each job waits until both run at the same time.
  Runtime runtime(Runtime::Options{.worker_threads = 1});
  Gate both_running;
  std::atomic<int> running{0};
  std::promise<std::string> first, second;
  runtime.spawn(await_job(runtime, both_running, running, first));
  runtime.spawn(await_job(runtime, both_running, running, second));
  EXPECT_EQ(first.get_future().get(), "met");
  EXPECT_EQ(second.get_future().get(), "met");
}

Task await_failure(Runtime& runtime, std::promise<std::string>& out) {
  // The job throws std::invalid_argument; the awaiting task gets this back as a failed result, not
  // as an exception.
  auto result = co_await runtime.spawn_blocking([]() -> int { throw std::invalid_argument("bad preset"); });
  out.set_value(result ? std::string("ok") : "Compression task failed: " + result.error().to_string());
}

TEST(Runtime, ATaskSeesItsJobsPanicAsAJoinFailure) {
  Runtime runtime;
  std::promise<std::string> out;
  runtime.spawn(await_failure(runtime, out));
  const std::string text = out.get_future().get();
  EXPECT_TRUE(text.starts_with("Compression task failed: task ")) << text;
  EXPECT_TRUE(text.ends_with(" panicked with message \"bad preset\"")) << text;
}

// Six blocking jobs each wait until all six have arrived, so all six must run at once even with
// one worker. If fewer could run, the gate would time out and some handle would give false.
TEST(Runtime, TheBlockingPoolGrowsBeyondTheWorkerCount) {
  Runtime runtime(Runtime::Options{.worker_threads = 1});
  constexpr int kJobs = 6;
  std::atomic<int> arrived{0};
  Gate all;
  std::vector<JoinHandle<bool>> handles;
  for (int i = 0; i < kJobs; ++i)
    handles.push_back(runtime.spawn_blocking([&] {
      if (++arrived == kJobs) all.open();
      return all.wait();
    }));
  for (auto& h : handles) EXPECT_EQ(h.wait(), true);
}

}  // namespace
}  // namespace folvane
