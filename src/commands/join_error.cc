/*
 * Turns a JoinError into text, reporting cancellation, a panic, or a panic with its message.
 */
#include "commands/join_error.h"

namespace folvane {

std::string JoinError::to_string() const {
  const std::string task = "task " + std::to_string(task_);
  if (!panicked_) return task + " was cancelled";
  if (!message_) return task + " panicked";
  return task + " panicked with message \"" + *message_ + "\"";
}

}  // namespace folvane
