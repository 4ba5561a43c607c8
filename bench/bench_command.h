// A subcommand of folvane-bench registers itself from its own file.
#pragma once

#include <functional>
#include <string_view>

namespace folvane::bench {

// Receives the arguments after the subcommand's name; returns the process exit status.
using CommandMain = std::function<int(int argc, char** argv)>;

struct CommandRegistration {
  CommandRegistration(std::string_view name, std::string_view usage, CommandMain main);
};

}  // namespace folvane::bench
