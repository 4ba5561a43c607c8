// A failure that leaves the program unable to go on: it ends the thread that raised it, and
// start-up turns it into exit code 101. Ordinary failures are values, never this.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace folvane {

class Panic : public std::runtime_error {
 public:
  explicit Panic(const std::string& message,
                 std::source_location where = std::source_location::current())
      : std::runtime_error(message), where_(where) {}

  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

}  // namespace folvane
