/*
 * Delivers one answer per call to its sink, always through invoke_on_main_thread. The replied flag
 * in the shared State decides which path delivers: the first send wins and later ones are dropped,
 * and when the State is destroyed without any send it delivers a 500 JSON error instead.
 */
#include <glib.h>

#include <atomic>

#include "commands/invocation.h"
#include "commands/main_thread.h"
#include "support/json_string.h"

namespace folvane {

struct ReplyChannel::State {
  explicit State(Sink s) : sink(std::move(s)) {}
  ~State() {
    // exchange tests and claims the flag in one atomic step, so this and send never both deliver.
    if (!replied.exchange(true))
      deliver(sink, Answer{500, "application/json", json_string("the call was dropped without a reply")});
  }

  static void deliver(Sink& sink, Answer answer) {
    struct Delivery {
      Sink sink;
      Answer answer;
    };
    // The sink moves into a heap Delivery, and the notify callback deletes it after the function
    // has run, whether at once or from the idle source.
    auto* d = new Delivery{std::move(sink), std::move(answer)};
    invoke_on_main_thread(
        [](gpointer data) -> gboolean {
          auto* d = static_cast<Delivery*>(data);
          d->sink(std::move(d->answer));
          return G_SOURCE_REMOVE;
        },
        d, [](gpointer data) { delete static_cast<Delivery*>(data); });
  }

  Sink sink;
  std::atomic<bool> replied{false};
};

ReplyChannel::ReplyChannel(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

void ReplyChannel::send(Answer answer) {
  if (state_->replied.exchange(true)) return;
  State::deliver(state_->sink, std::move(answer));
}

void ReplyChannel::resolve_json(std::string json) {
  send({200, "application/json", std::move(json)});
}

void ReplyChannel::resolve_bytes(std::string bytes) {
  send({200, "application/octet-stream", std::move(bytes)});
}

void ReplyChannel::reject_json(std::string json_value, int status) {
  send({status, "application/json", std::move(json_value)});
}

}  // namespace folvane
