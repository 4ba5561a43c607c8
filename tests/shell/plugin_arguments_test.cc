// The file plug-in's path arguments: a NUL, which the system would take as the end of the path,
// is refused with the argument error.
#include "shell/plugin_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace folvane {
namespace {

std::expected<std::string, std::string> path_of(const std::string& arguments) {
  Invocation call{"plugin:fs|write_file", false, arguments, {}, "main", "folvane://localhost",
                  ReplyChannel([](ReplyChannel::Answer) {}), {}};
  auto args = PluginArguments::parse(call, "write_file");
  if (!args) return std::unexpected(args.error());
  return args->path("path");
}

TEST(PluginArguments, PathsWithANulAreRefused) {
  EXPECT_EQ(path_of(R"({"path":"/home/u/out.pdf"})"), "/home/u/out.pdf");
  EXPECT_EQ(path_of(R"({"path":"/home/u/out.pdf\u0000/etc/passwd"})").error(),
            "invalid args `path` for command `write_file`: invalid value: string "
            "\"/home/u/out.pdf\\u0000/etc/passwd\", expected a path without NUL characters");
  EXPECT_EQ(path_of(R"({"path":7})").error(),
            "invalid args `path` for command `write_file`: invalid type: integer `7`, expected a "
            "string");
}

}  // namespace
}  // namespace folvane
