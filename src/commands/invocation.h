// One call from the page, as the shell hands it to a plug-in or to the command handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_string.h"

namespace folvane {

// The reply side of one call. Copies share the call; the first reply wins and later ones are
// ignored. May be used from any thread: the answer is handed to the main thread. A call whose
// every copy is dropped unanswered is answered with a failure, so the page never waits forever.
class ReplyChannel {
 public:
  struct Answer {
    int status = 200;  // 2xx: success; anything else: the body is the rejection value
    std::string content_type = "application/json";
    std::string body;  // JSON text or raw bytes; a string so a reply text moves in without a copy
  };
  using Sink = std::function<void(Answer)>;  // runs once, on the main thread

  explicit ReplyChannel(Sink sink);

  void resolve_json(std::string json);
  void resolve_bytes(std::string bytes);  // raw bytes, application/octet-stream
  // `json_value`: the rejection value as JSON (a string for every own command's failure).
  void reject_json(std::string json_value, int status = 400);

 private:
  struct State;
  void send(Answer answer);
  std::shared_ptr<State> state_;
};

// Sends an event (name, JSON payload) to the page of every window. May be used from any thread;
// delivery happens on the main thread. Failing to deliver is never the sender's concern.
using EventEmitter = std::function<void(std::string event, std::string payload_json)>;

struct Invocation {
  std::string command;  // an own command's name, or "plugin:<name>|<command>"
  bool raw_body = false;  // the body is bytes, not a JSON argument object
  std::string arguments;  // JSON text of the argument object; with raw_body the other arguments' JSON
  std::string bytes;      // the raw body, when raw_body
  std::string window_label;  // from the web view that made the call, never from the page
  std::string origin;        // likewise
  ReplyChannel reply;
  // The calling window's application handle as far as the own commands need it: its events.
  EventEmitter emit_to_all;
};

// The command handler: takes the call, starts its work and returns at once; false when it does
// not know the command (the shell then answers with its not-found failure).
using CommandHandler = std::function<bool(Invocation)>;

}  // namespace folvane
