/*
 * Tests the built-in command authority and the check_plugin_call gate built on it.
 * resolved_authority() holds the sorted table of allowed plugin keys, each with its grant records,
 * together with denials and per-plug-in global scopes. CommandAuthority::assemble turns that
 * table, or one a test builds, into the object that find_allowed, global_scope and
 * check_plugin_call read. In these cases a call passes only with an exact key, window main and a
 * local page, and any URL or path arguments must then satisfy the plug-in's global scope, where
 * deny entries refuse before allow entries are tried.
 */
#include "context/authority.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace folvane {
namespace {

// The keys the main window is granted, by area or plug-in.
const std::map<std::string, std::vector<std::string>> kGrantedByArea = {
    {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
             "shell_version", "version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items",
              "new", "popup", "prepend", "remove", "remove_at", "set_accelerator",
              "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
              "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
              "resolve_directory"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
              "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
              "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                 "webview_size"}},
    {"window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
                "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
                "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
                "is_resizable", "is_visible", "monitor_from_point", "outer_position",
                "outer_size", "primary_monitor", "scale_factor", "set_icon", "theme", "title"}},
    {"dialog", {"ask", "confirm", "message", "open", "save"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"fs", {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file",
            "read_text_file_lines", "read_text_file_lines_next", "rename", "write",
            "write_file"}},
};

// The call site every grant admits: window label main on a local page. Cases that change either
// field are refused.
const CallSite kMain{"main", true};

TEST(CommandAuthority, GrantsExactlyTheListedKeysWithTheirRecords) {
  std::map<std::string, std::size_t> expected;  // key → grant records
  // Each granted command becomes a key of the form plugin:area|command, for example
  // plugin:fs|read_file, and is expected with one grant record.
  for (const auto& [area, commands] : kGrantedByArea)
    for (const auto& command : commands) expected["plugin:" + area + "|" + command] = 1;
  // Reached by two permissions each.
  for (const char* key : {"plugin:fs|read_file", "plugin:image|new", "plugin:image|from_bytes",
                          "plugin:image|from_path", "plugin:image|rgba", "plugin:image|size"})
    expected[key] = 2;

  const ResolvedAuthority& resolved = resolved_authority();
  std::map<std::string, std::size_t> actual;
  std::string previous;
  for (const CommandGrants& command : resolved.allowed) {
    std::string key(command.key);
    // previous starts empty, so the first key only has to be non-empty. Every later key must
    // compare strictly greater, which catches both disorder and duplicates.
    EXPECT_LT(previous, key) << "allowed keys are sorted and unique";
    previous = key;
    // Counts records rather than comparing their contents, so the keys reached by two permissions
    // show up as 2.
    actual[key] = command.grants.size();
    for (const GrantRecord& grant : command.grants) {
      SCOPED_TRACE(key);
      // Every record must be for local pages, name exactly one window pattern, main, and carry no
      // webview pattern and no scope reference.
      EXPECT_TRUE(grant.context.local);
      ASSERT_EQ(grant.window_patterns.size(), 1u);
      EXPECT_EQ(grant.window_patterns[0], "main");
      EXPECT_TRUE(grant.webview_patterns.empty());
      EXPECT_FALSE(grant.scope_reference.has_value());
    }
  }
  EXPECT_EQ(actual, expected);
  // The size is checked on its own: 7 app, 4 event, 5 image, 22 menu, 8 path, 1 resources, 11
  // tray, 4 webview, 27 window, 5 dialog, 2 opener and 11 fs keys make 107. Editing kGrantedByArea
  // means moving this number too.
  EXPECT_EQ(actual.size(), 107u);
  // No denials and no app manifest contribute to the built-in table.
  EXPECT_TRUE(resolved.denied.empty());
  EXPECT_FALSE(resolved.has_app_manifest);
}

TEST(CommandAuthority, GlobalScopesOfTheFileSystemAndTheOpener) {
  auto authority = CommandAuthority::assemble();
  const GlobalScope* fs = authority.global_scope("fs");
  ASSERT_NE(fs, nullptr);
  // The file-system scope is a single allow entry whose path field is **, with nothing denied.
  ASSERT_EQ(fs->allow.size(), 1u);
  ASSERT_EQ(fs->allow[0].fields.size(), 1u);
  EXPECT_EQ(fs->allow[0].fields[0].key, "path");
  EXPECT_EQ(fs->allow[0].fields[0].value, "**");
  EXPECT_TRUE(fs->deny.empty());

  const GlobalScope* opener = authority.global_scope("opener");
  ASSERT_NE(opener, nullptr);
  std::vector<std::string> urls;
  for (const ScopeEntry& entry : opener->allow) {
    ASSERT_EQ(entry.fields.size(), 1u);
    EXPECT_EQ(entry.fields[0].key, "url");
    urls.emplace_back(entry.fields[0].value);
  }
  // The opener's allow entries are compared in table order, each a scheme followed by a star.
  EXPECT_EQ(urls, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(opener->deny.empty());
  // Only these two plug-ins carry a global scope.
  EXPECT_EQ(resolved_authority().global_scopes.size(), 2u);
}

TEST(CheckPluginCall, CommandsByWindowAndPage) {
  const struct {
    const char* key;
    CallSite site;
    bool allowed;
  } cases[] = {
      {"plugin:window|set_icon", kMain, true},
      {"plugin:image|from_bytes", kMain, true},
      {"plugin:image|new", kMain, true},
      {"plugin:event|listen", kMain, true},
      {"plugin:dialog|save", kMain, true},
      {"plugin:fs|write_file", kMain, true},
      {"plugin:fs|rename", kMain, true},
      {"plugin:window|set_title", kMain, false},
      {"plugin:window|close", kMain, false},
      {"plugin:window|set_size", kMain, false},
      {"plugin:fs|remove", kMain, false},
      {"plugin:fs|copy_file", kMain, false},
      {"plugin:fs|write_text_file", kMain, false},
      {"plugin:opener|open_path", kMain, false},
      {"plugin:log|log", kMain, false},
      {"plugin:webview|create_webview_window", kMain, false},
      {"plugin:nonexistent|x", kMain, false},
      // Near misses of a granted key.
      {"plugin:Window|set_icon", kMain, false},
      {"plugin:window|set_icon ", kMain, false},
      {"plugin:window|set_ico", kMain, false},
      {"plugin:core:window|set_icon", kMain, false},
      // Only window "main", and only local pages.
      {"plugin:window|set_icon", {"other", true}, false},
      {"plugin:window|set_icon", {"mainx", true}, false},
      {"plugin:window|set_icon", {"", true}, false},
      {"plugin:window|set_icon", {"main", false}, false},
      {"plugin:fs|read_file", {"main", false}, false},
  };
  auto authority = CommandAuthority::assemble();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::string(c.site.window_label) +
                 (c.site.local_page ? " (local)" : " (remote)"));
    // The braces are the call's argument list, empty here because these cases test only the key
    // and the call site.
    auto result = check_plugin_call(authority, {c.key, c.site, {}});
    EXPECT_EQ(result.has_value(), c.allowed);
    // Every refusal in this table carries the same capability message, naming the key exactly as
    // given, trailing space included.
    if (!c.allowed && !result) {
      EXPECT_EQ(result.error(),
                "Command " + std::string(c.key) + " not allowed by the window's capability");
    }
  }
}

TEST(CheckPluginCall, OwnCommandsAreNotPluginCalls) {
  auto authority = CommandAuthority::assemble();
  // Without the plugin: prefix a name is not a plugin key, so the gate finds no grant for it and
  // refuses it.
  EXPECT_FALSE(is_plugin_key("compress_pdf_bytes"));
  EXPECT_TRUE(is_plugin_key("plugin:fs|read_file"));
  EXPECT_EQ(authority.find_allowed("compress_pdf_bytes"), nullptr);
  EXPECT_FALSE(check_plugin_call(authority, {"compress_pdf_bytes", kMain, {}}).has_value());
}

TEST(CheckPluginCall, OpenerOpensOnlyItsUrlSchemes) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:someone@example.com", true},
      {"tel:+441234567", true},
      {"file:///etc/passwd", false},
      {"ftp://example.com/file", false},
      {"javascript:alert(1)", false},
      {"https:example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  auto authority = CommandAuthority::assemble();
  // An uppercase scheme is expected to pass. A missing double slash, a leading space or an empty
  // string is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string_view url = c.url;
    // The URL travels as a one-element argument span pointing at the local string_view, which
    // stays alive for the whole call.
    auto result = check_plugin_call(authority, {"plugin:opener|open_url", kMain, {&url, 1}});
    EXPECT_EQ(result.has_value(), c.allowed);
    if (!result) {
      // Every refusal, whatever its cause, names the URL in the same message.
      EXPECT_EQ(result.error(), std::string("Not allowed to open url ") + c.url);
    }
  }
}

TEST(CheckPluginCall, FileSystemScopeCoversEveryPath) {
  auto authority = CommandAuthority::assemble();
  for (const char* path : {"/", "/root/out.pdf", "/home/u/My Files/a.pdf", "relative.pdf",
                           "/tmp/../etc/x", "C:\\Users\\x.pdf"}) {
    SCOPED_TRACE(path);
    // Each call carries the tested path followed by a second path. The ** scope lets relative,
    // parent-climbing and Windows-style paths through.
    std::string_view paths[] = {path, "/tmp/other"};
    EXPECT_TRUE(check_plugin_call(authority, {"plugin:fs|write_file", kMain, paths}).has_value());
    EXPECT_TRUE(check_plugin_call(authority, {"plugin:fs|rename", kMain, paths}).has_value());
  }
  // The scope does not make a refused command allowed.
  std::string_view path = "/tmp/x";
  EXPECT_FALSE(check_plugin_call(authority, {"plugin:fs|remove", kMain, {&path, 1}}).has_value());
}

TEST(CheckPluginCall, ScopesWithDenyEntriesRefuseFirst) {
  // A scope shaped like the built-in ones, with a deny entry, to show deny beats allow.
  static constexpr ScopeField kAll[] = {{"path", "**"}};
  static constexpr ScopeField kSecrets[] = {{"path", "/secret/**"}};
  static constexpr ScopeEntry kAllow[] = {{kAll}};
  static constexpr ScopeEntry kDeny[] = {{kSecrets}};
  static constexpr GlobalScope kScopes[] = {{"fs", kAllow, kDeny}};
  static constexpr std::string_view kWindows[] = {"main"};
  // One grant: local pages only, window pattern main, no webview patterns and no scope reference.
  static constexpr GrantRecord kGrant[] = {{{true, {}}, kWindows, {}, std::nullopt}};
  static constexpr CommandGrants kAllowed[] = {{"plugin:fs|read_file", kGrant}};
  // Holds the allowed keys, no denials, the one fs scope and no app manifest.
  static constexpr ResolvedAuthority kResolved{kAllowed, {}, kScopes, false};
  auto authority = CommandAuthority::assemble(kResolved);
  std::string_view open = "/home/a", secret = "/secret/keys/id";
  EXPECT_TRUE(check_plugin_call(authority, {"plugin:fs|read_file", kMain, {&open, 1}}).has_value());
  auto refused = check_plugin_call(authority, {"plugin:fs|read_file", kMain, {&secret, 1}});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "forbidden path: /secret/keys/id");
}

}  // namespace
}  // namespace folvane
