// Why a blocking job produced no result.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace folvane {

class JoinError {
 public:
  static JoinError cancelled(std::uint64_t task) { return JoinError(task, false, std::nullopt); }
  // `message`: the what() of the exception that escaped the job, when it had one.
  static JoinError panicked(std::uint64_t task, std::optional<std::string> message) {
    return JoinError(task, true, std::move(message));
  }

  bool is_cancelled() const { return !panicked_; }
  bool is_panic() const { return panicked_; }
  std::uint64_t task() const { return task_; }

  // "task 7 was cancelled", "task 7 panicked with message \"…\"" or "task 7 panicked".
  std::string to_string() const;

 private:
  JoinError(std::uint64_t task, bool panicked, std::optional<std::string> message)
      : task_(task), panicked_(panicked), message_(std::move(message)) {}

  std::uint64_t task_;
  bool panicked_;
  std::optional<std::string> message_;
};

template <class T>
using JoinResult = std::expected<T, JoinError>;

}  // namespace folvane
