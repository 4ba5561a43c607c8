#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "commands/invocation.h"

namespace folvane {
namespace {

// A worker's reply reaches the sink on the main thread, even when the main thread is between
// two iterations of its loop and leaves the context free: it must not run on the worker (which
// could take the free context), or a main thread about to wait for it would wait for ever.
TEST(ReplyChannel, WorkerRepliesRunOnTheMainThread) {
  const std::thread::id main_thread = std::this_thread::get_id();
  std::optional<std::thread::id> ran_on;
  ReplyChannel reply([&](ReplyChannel::Answer) { ran_on = std::this_thread::get_id(); });
  std::thread worker([&reply] { reply.resolve_json("null"); });
  worker.join();
  EXPECT_FALSE(ran_on.has_value()) << "ran on the worker";
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!ran_on && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(ran_on.has_value());
  EXPECT_EQ(*ran_on, main_thread);
}

// On the main thread, while its loop runs, the sink is called at once.
TEST(ReplyChannel, MainThreadRepliesRunAtOnceInsideTheLoop) {
  bool ran = false;
  bool ran_at_once = false;
  GMainContext* context = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(context));
  ReplyChannel reply([&](ReplyChannel::Answer) { ran = true; });
  reply.resolve_json("null");
  ran_at_once = ran;
  g_main_context_release(context);
  EXPECT_TRUE(ran_at_once);
}

}  // namespace
}  // namespace folvane
