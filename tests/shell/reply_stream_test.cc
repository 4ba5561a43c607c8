/*
 * Tests that reply_stream_new serves a body as a GInputStream one piece at a time. Each read
 * returns at most the smaller of the piece size and the caller's buffer. This is checked with
 * blocking reads, and with async reads completed by iterating the default main context.
 */
#include "shell/reply_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/gobject_ptr.h"

namespace folvane {
namespace {

// Cycling digits make a missing, repeated or misplaced piece show up when the result is compared
// with the body.
std::string body_of(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('0' + i % 10);
  return body;
}

// Every read hands out at most one piece, however much room the caller offers, and the pieces
// add up to the body.
TEST(ReplyStream, HandsOutTheBodyInPieces) {
  struct Case {
    std::size_t size, piece, room;
  };
  // The cases cover an empty body, which reads 0 at once, and a buffer of 3 smaller than a piece
  // of 4. A body of 9000 with pieces of 3584 reads as 3584, 3584 and 1832. A piece of 9000 is
  // capped by the 8192-byte buffer.
  for (const Case c : {Case{0, 4, 8192}, Case{10, 4, 8192}, Case{10, 4, 3}, Case{9000, 3584, 8192},
                       Case{9000, 9000, 8192}}) {
    const std::string body = body_of(c.size);
    GObjectPtr<GInputStream> stream(reply_stream_new(body, c.piece));
    std::string read;
    std::string room(c.room, '\0');
    for (;;) {
      const gssize n = g_input_stream_read(stream.get(), room.data(), room.size(), nullptr, nullptr);
      ASSERT_GE(n, 0);
      if (n == 0) break;
      EXPECT_LE(static_cast<std::size_t>(n), std::min(c.piece, c.room)) << c.size << "/" << c.piece;
      read.append(room.data(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(read, body) << c.size << "/" << c.piece << "/" << c.room;
  }
}

// WebKit reads the reply asynchronously; the reads complete on the caller's main loop.
TEST(ReplyStream, ReadsAsynchronously) {
  const std::string body = body_of(20000);
  GObjectPtr<GInputStream> stream(reply_stream_new(body, 3584));
  struct State {
    std::string room = std::string(8192, '\0');
    std::string read;
    bool done = false;
  } state;
  const auto on_read = [](GObject* source, GAsyncResult* result, gpointer data) {
    auto& s = *static_cast<State*>(data);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    // End of stream or a failed read both stop the loop. A failure then shows in the final
    // comparison.
    if (n <= 0) {
      s.done = true;
      return;
    }
    s.read.append(s.room.data(), static_cast<std::size_t>(n));
  };
  while (!state.done) {
    const std::size_t before = state.read.size();
    // Only one read is in flight at a time, because it fills the shared buffer. The inner loop
    // waits until the callback has appended or finished before the next read starts.
    g_input_stream_read_async(stream.get(), state.room.data(), state.room.size(), G_PRIORITY_DEFAULT, nullptr,
                              on_read, &state);
    while (!state.done && state.read.size() == before) g_main_context_iteration(nullptr, TRUE);
  }
  EXPECT_EQ(state.read, body);
}

}  // namespace
}  // namespace folvane
