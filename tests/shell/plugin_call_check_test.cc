// The shell's check of plug-in calls against the main window's authority, with the caller taken
// from the requesting view and the scoped values from the arguments.
#include <gtest/gtest.h>

#include "context/context_permissions.h"
#include "shell/plugin_call_check.h"

namespace folvane {
namespace {

std::expected<void, std::string> check(std::string key, std::string arguments, std::string label = "main",
                                       std::string origin = "folvane://localhost", bool raw = false) {
  static const ContextPermissions permissions = build_context_permissions();
  Invocation call{std::move(key), raw, std::move(arguments), {}, std::move(label), std::move(origin),
                  ReplyChannel([](ReplyChannel::Answer) {}), {}};
  auto result = check_plugin_invocation(permissions.authority, call);
  call.reply.resolve_json("null");  // settle the channel so dropping it has nothing to do
  return result;
}

TEST(PluginCallCheck, GrantsAndRefusals) {
  struct Case {
    const char* key;
    const char* arguments;
    const char* refusal;  // empty: allowed; otherwise the start of the refusal text
  };
  const Case cases[] = {
      {"plugin:window|set_icon", R"({"label":"main","value":1})", ""},
      {"plugin:window|title", "{}", ""},
      {"plugin:dialog|save", R"({"options":{}})", ""},
      {"plugin:event|emit", R"({"event":"x"})", ""},
      {"plugin:image|from_bytes", R"({"bytes":[1]})", ""},
      {"plugin:fs|read_file", R"({"path":"/etc/hostname"})", ""},
      {"plugin:fs|rename", R"({"oldPath":"/tmp/a","newPath":"/tmp/b"})", ""},
      {"plugin:opener|open_url", R"({"url":"https://example.org/x"})", ""},
      {"plugin:opener|open_url", R"({"url":"MAILTO:someone@example.org"})", ""},
      {"plugin:window|set_title", R"({"value":"x"})", "Command plugin:window|set_title not allowed"},
      {"plugin:fs|remove", R"({"path":"/tmp/a"})", "Command plugin:fs|remove not allowed"},
      {"plugin:fs|copy_file", R"({"fromPath":"/a","toPath":"/b"})", "Command plugin:fs|copy_file not allowed"},
      {"plugin:fs|write_text_file", R"({"path":"/tmp/a"})", "Command plugin:fs|write_text_file not allowed"},
      {"plugin:log|log", R"({"message":"x"})", "Command plugin:log|log not allowed"},
      {"plugin:opener|open_url", R"({"url":"file:///etc/passwd"})", "Not allowed to open url file:///etc/passwd"},
      {"plugin:opener|open_url", R"({"url":"ftp://example.org/"})", "Not allowed to open url ftp://example.org/"},
      {"plugin:opener|open_url", "{}", "Not allowed to open url"},
      // A path that is no text is refused rather than passed unchecked.
      {"plugin:fs|rename", R"({"oldPath":"/tmp/a","newPath":["/tmp/b"]})", "invalid args `newPath`"},
      {"plugin:fs|read_file", "{\"path\":", "invalid args"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.arguments);
    auto result = check(c.key, c.arguments);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(result.has_value()) << result.error();
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_TRUE(result.error().starts_with(c.refusal)) << result.error();
    }
  }
}

TEST(PluginCallCheck, TheCallerComesFromTheShellNotThePage) {
  // The same granted call from another window or from a page that is not ours.
  EXPECT_TRUE(check("plugin:fs|read_file", R"({"path":"/a"})").has_value());
  EXPECT_FALSE(check("plugin:fs|read_file", R"({"path":"/a"})", "other").has_value());
  EXPECT_FALSE(check("plugin:fs|read_file", R"({"path":"/a"})", "main", "https://example.org").has_value());
  EXPECT_FALSE(check("plugin:fs|read_file", R"({"path":"/a"})", "main", "folvane://localhost.example.org").has_value());
  // A byte call's path travels beside the body and is checked all the same.
  EXPECT_TRUE(check("plugin:fs|write_file", R"({"path":"/tmp/x.pdf"})", "main", "folvane://localhost", true).has_value());
}

}  // namespace
}  // namespace folvane
