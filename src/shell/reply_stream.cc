/*
 * Serves a reply body as a GInputStream: either a plain memory stream, or a ReplyStream that hands
 * out at most `piece` bytes per read. A ReplyStream owns its body string from reply_stream_new
 * until finalize. Blocking and pollable reads both advance `at` through it.
 */
#include "shell/reply_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace folvane {
namespace {

// `body` is owned and freed in finalize, `at` is the next byte to hand out, and `piece` caps each
// read.
struct ReplyStream {
  GInputStream parent;
  std::string* body;
  std::size_t at;
  std::size_t piece;
};

struct ReplyStreamClass {
  GInputStreamClass parent_class;
};

GType reply_stream_get_type();
void reply_stream_pollable_init(GPollableInputStreamInterface* iface);

G_DEFINE_TYPE_WITH_CODE(ReplyStream, reply_stream, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, reply_stream_pollable_init))

ReplyStream* as_reply(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, reply_stream_get_type(), ReplyStream);
}

gssize read_piece(ReplyStream* self, void* buffer, gsize count) {
  // Each read is bounded by the caller's buffer, the piece and what remains. A 10-byte body with
  // piece 4 reads 4, 4, 2 and then 0, which ends the stream.
  const std::size_t n = std::min({static_cast<std::size_t>(count), self->piece, self->body->size() - self->at});
  std::memcpy(buffer, self->body->data() + self->at, n);
  self->at += n;
  return static_cast<gssize>(n);
}

gssize reply_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError**) {
  return read_piece(as_reply(stream), buffer, count);
}

// Nothing to release here; the body lives until finalize.
gboolean reply_stream_close(GInputStream*, GCancellable*, GError**) { return TRUE; }

void reply_stream_finalize(GObject* object) {
  // Deleting a body that was never set is harmless, since init leaves it null.
  delete as_reply(object)->body;
  G_OBJECT_CLASS(reply_stream_parent_class)->finalize(object);
}

void reply_stream_class_init(ReplyStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = reply_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = reply_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = reply_stream_close;
}

void reply_stream_init(ReplyStream* self) {
  self->body = nullptr;
  self->at = 0;
  self->piece = 1;
}

// Pollable and always readable, so an asynchronous read completes on the calling thread's loop
// instead of going through a worker thread per piece.
gboolean reply_stream_is_readable(GPollableInputStream*) { return TRUE; }

GSource* reply_stream_create_source(GPollableInputStream* stream, GCancellable* cancellable) {
  // A zero timeout as the child source makes the pollable source fire on the next loop iteration.
  GSource* ready = g_timeout_source_new(0);
  GSource* source = g_pollable_source_new_full(stream, ready, cancellable);
  g_source_unref(ready);
  return source;
}

gssize reply_stream_read_nonblocking(GPollableInputStream* stream, void* buffer, gsize count, GError**) {
  return read_piece(as_reply(stream), buffer, count);
}

void reply_stream_pollable_init(GPollableInputStreamInterface* iface) {
  iface->is_readable = reply_stream_is_readable;
  iface->create_source = reply_stream_create_source;
  iface->read_nonblocking = reply_stream_read_nonblocking;
}

}  // namespace

GInputStream* reply_stream_new(std::string body, std::size_t piece) {
  // Whole: a plain memory stream, whose reads WebKit sizes itself.
  if (piece >= body.size()) {
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    return stream;
  }
  auto* self = as_reply(g_object_new(reply_stream_get_type(), nullptr));
  self->body = new std::string(std::move(body));
  // Clamped to at least 1, since a piece of 0 would make the first read return 0 and end a
  // non-empty stream at once.
  self->piece = std::max<std::size_t>(piece, 1);
  return G_INPUT_STREAM(self);
}

}  // namespace folvane
