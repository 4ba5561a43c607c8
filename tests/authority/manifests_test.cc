/*
 * Tests the permission manifest table, which holds one manifest per namespace key with its
 * permission entries, named permission sets and default set. The allowed_by helper expands an
 * identifier the way the manifests chain together. Default and set members are followed
 * recursively, a member with a colon is looked up in another manifest through find_manifest, and
 * plain entries contribute their commands_allow in order. The tests then compare what an
 * identifier finally grants, and check that the core and dialog manifests pair an allow entry with
 * a deny entry for every command.
 */
#include "context/manifests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace folvane {
namespace {

std::vector<std::string> to_strings(std::span<const std::string_view> items) {
  return {items.begin(), items.end()};
}

// The commands an identifier allows, following sets; "manifest:id" reaches other manifests.
void allowed_by(const PermissionManifest& manifest, std::string_view id,
                std::vector<std::string>& out) {
  // rfind takes the last colon, so core:window:default splits into manifest core:window and
  // identifier default, while a bare name stays in the current manifest.
  auto qualified = [&](std::string_view member) {
    auto colon = member.rfind(':');
    if (colon == std::string_view::npos) {
      allowed_by(manifest, member, out);
    } else {
      const PermissionManifest* other = find_manifest(member.substr(0, colon));
      // An ASSERT inside the lambda only returns from the lambda. The failure is recorded and the
      // walk carries on with the next member.
      ASSERT_NE(other, nullptr) << member;
      allowed_by(*other, member.substr(colon + 1), out);
    }
  };
  // default is checked first, so it reaches the default set even if an entry or set were also
  // named default.
  if (id == "default") {
    for (std::string_view member : manifest.default_set) qualified(member);
  } else if (const PermissionSet* set = find_permission_set(manifest, id)) {
    for (std::string_view member : set->permissions) qualified(member);
  } else {
    // Anything that is neither default nor a set must be a plain entry. A missing one fails with
    // both manifest and identifier named.
    const PermissionEntry* entry = find_permission(manifest, id);
    ASSERT_NE(entry, nullptr) << manifest.key << ":" << id;
    for (std::string_view command : entry->commands_allow) out.emplace_back(command);
  }
}

// The order is that of the key strings, so core sorts before core:app, and the core: keys sort
// before dialog.
TEST(PermissionManifests, OnePerNamespaceInKeyOrder) {
  std::vector<std::string> keys;
  for (const PermissionManifest& m : permission_manifests()) keys.emplace_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image",
                                            "core:menu", "core:path", "core:resources",
                                            "core:tray", "core:webview", "core:window", "dialog",
                                            "fs", "log", "opener"}));
}

TEST(PermissionManifests, CoreAndDialogFollowTheAllowDenyRule) {
  const struct {
    const char* key;
    std::size_t commands;
  } cases[] = {{"core:app", 14},  {"core:event", 4},   {"core:image", 5},
               {"core:menu", 22}, {"core:path", 8},    {"core:resources", 1},
               {"core:tray", 11}, {"core:webview", 18}, {"core:window", 76},
               {"dialog", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const PermissionManifest* m = find_manifest(c.key);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->sets.empty());
    // Each command has exactly one allow entry and one deny entry, hence twice the count.
    ASSERT_EQ(m->permissions.size(), 2 * c.commands);
    for (const PermissionEntry& entry : m->permissions) {
      SCOPED_TRACE(std::string(entry.identifier));
      EXPECT_FALSE(entry.has_scope);
      bool allow = entry.identifier.starts_with("allow-");
      const auto& commands = allow ? entry.commands_allow : entry.commands_deny;
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_TRUE((allow ? entry.commands_deny : entry.commands_allow).empty());
      // The identifier is derived from the command: set_icon must be named allow-set-icon or
      // deny-set-icon.
      std::string expected = std::string(allow ? "allow-" : "deny-") + std::string(commands[0]);
      for (char& ch : expected)
        if (ch == '_') ch = '-';
      EXPECT_EQ(entry.identifier, expected);
      // Both halves exist for every command.
      std::string other = std::string(allow ? "deny-" : "allow-") +
                          expected.substr(allow ? 6 : 5);
      EXPECT_NE(find_permission(*m, other), nullptr);
    }
  }
}

TEST(PermissionManifests, DefaultSetsGrantTheirCommandsInOrder) {
  const struct {
    const char* key;
    std::vector<std::string> commands;
  } cases[] = {
      {"core:app", {"version", "name", "shell_version", "identifier", "bundle_type",
                    "register_listener", "remove_listener"}},
      {"core:event", {"listen", "unlisten", "emit", "emit_to"}},
      {"core:resources", {"close"}},
      {"core:webview", {"get_all_webviews", "webview_position", "webview_size",
                        "internal_toggle_devtools"}},
      {"dialog", {"ask", "confirm", "message", "save", "open"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"fs", {"mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
              "read_text_file_lines_next", "exists"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::string> got;
    // Order matters: the helper keeps members in set order and commands in entry order, with no
    // deduplication.
    allowed_by(*find_manifest(c.key), "default", got);
    EXPECT_EQ(got, c.commands);
  }
  // The nine area defaults together grant 88 commands; window's set_icon is not among them.
  std::vector<std::string> core;
  allowed_by(*find_manifest("core"), "default", core);
  EXPECT_EQ(core.size(), 88u);
  std::vector<std::string> window;
  allowed_by(*find_manifest("core:window"), "default", window);
  EXPECT_EQ(window.size(), 26u);
  EXPECT_EQ(std::count(window.begin(), window.end(), "set_icon"), 0);
  EXPECT_EQ(to_strings(find_manifest("core")->default_set),
            (std::vector<std::string>{"core:path:default", "core:event:default",
                                      "core:window:default", "core:webview:default",
                                      "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default",
                                      "core:tray:default"}));
}

TEST(PermissionManifests, FileSystemManifestCarriesItsScopesAndSets) {
  const PermissionManifest* fs = find_manifest("fs");
  ASSERT_NE(fs, nullptr);
  std::set<std::string> commands;
  std::size_t scope_permissions = 0;
  for (const PermissionEntry& entry : fs->permissions) {
    // Collects each command that has its own single-command allow entry. allow-write-file is left
    // out because it grants three commands, and write_file is added back by hand below.
    if (entry.identifier.starts_with("allow-") && entry.commands_allow.size() == 1 &&
        entry.identifier != "allow-write-file")
      commands.emplace(entry.commands_allow[0]);
    if (entry.identifier.starts_with("scope-")) {
      ++scope_permissions;
      EXPECT_TRUE(entry.has_scope);
      EXPECT_FALSE(entry.scope_allow.empty());
      EXPECT_TRUE(entry.commands_allow.empty());
    }
  }
  commands.emplace("write_file");
  EXPECT_EQ(commands.size(), 25u);
  EXPECT_EQ(scope_permissions, 25u * 3);
  std::vector<std::string> write;
  allowed_by(*fs, "allow-write-file", write);
  EXPECT_EQ(write, (std::vector<std::string>{"write_file", "open", "write"}));
  const PermissionEntry* deny_default = find_permission(*fs, "deny-default");
  ASSERT_NE(deny_default, nullptr);
  // deny-default exists but denies neither commands nor scope entries.
  EXPECT_TRUE(deny_default->commands_deny.empty());
  EXPECT_TRUE(deny_default->scope_deny.empty());
  for (const char* set : {"allow-download-read-recursive", "allow-temp-write", "allow-app-meta"})
    EXPECT_NE(find_permission_set(*fs, set), nullptr) << set;

  std::vector<std::string> log;
  allowed_by(*find_manifest("log"), "default", log);
  EXPECT_EQ(log, (std::vector<std::string>{"log"}));
}

}  // namespace
}  // namespace folvane
