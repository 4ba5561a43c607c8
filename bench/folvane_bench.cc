/*
 * Dispatches the folvane-bench subcommands. Each command file holds a static CommandRegistration
 * that adds its name, usage and entry function to a map before main runs. main calls the command
 * named by the first argument and hands it only the arguments after that name; with no name or an
 * unknown name, it prints every usage line in name order and returns 2.
 */
#include "bench_command.h"

#include <cstdio>
#include <map>
#include <string>

namespace folvane::bench {
namespace {

struct Command {
  std::string usage;
  CommandMain main;
};

std::map<std::string, Command, std::less<>>& registry() {
  // A function-local static, so the map is built on first use. The registrations in other files
  // run as static initializers in no fixed order, and this guarantees the map exists for whichever
  // comes first.
  static std::map<std::string, Command, std::less<>> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(std::string_view name, std::string_view usage,
                                         CommandMain main) {
  registry().emplace(std::string(name), Command{std::string(usage), std::move(main)});
}

}  // namespace folvane::bench

int main(int argc, char** argv) {
  using folvane::bench::registry;
  if (argc >= 2) {
    auto it = registry().find(std::string_view(argv[1]));
    if (it != registry().end()) return it->second.main(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "usage: folvane-bench COMMAND ARGS...\n");
  for (const auto& [name, command] : registry())
    std::fprintf(stderr, "  %s %s\n", name.c_str(), command.usage.c_str());
  return 2;
}
