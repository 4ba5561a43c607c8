/*
 * Answers the path commands with std::filesystem, working on text alone except where resolve
 * starts from the current directory. resolve_directory turns a numbered base folder from
 * base_directory into a path and can extend it. Every answer is a JSON string, except
 * is_absolute's boolean.
 */
#include <glib.h>
#include <unistd.h>

#include <filesystem>

#include "context/app_context.h"
#include "shell/core_plugins.h"
#include "shell/plugin_arguments.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;

// The page names base folders by number.
std::optional<std::string> base_directory(std::uint32_t id, const AppContext& context) {
  // A special folder the user has not set gives nothing, which invoke reports as an unknown path.
  auto special = [](GUserDirectory d) -> std::optional<std::string> {
    const char* p = g_get_user_special_dir(d);
    return p ? std::optional<std::string>(p) : std::nullopt;
  };
  const std::string app = context.config.identifier;
  // Ids without a case, such as 0, 11, 19 and 20, give nothing. The pairs 4 and 5, and 14 and 15,
  // name the same folder. App-specific folders append config.identifier, so 17 is <data
  // dir>/<identifier>/logs.
  switch (id) {
    case 1: return special(G_USER_DIRECTORY_MUSIC);
    case 2: return std::string(g_get_user_cache_dir());
    case 3: return std::string(g_get_user_config_dir());
    case 4:
    case 5: return std::string(g_get_user_data_dir());
    case 6: return special(G_USER_DIRECTORY_DOCUMENTS);
    case 7: return special(G_USER_DIRECTORY_DOWNLOAD);
    case 8: return special(G_USER_DIRECTORY_PICTURES);
    case 9: return special(G_USER_DIRECTORY_PUBLIC_SHARE);
    case 10: return special(G_USER_DIRECTORY_VIDEOS);
    case 12: return std::string(g_get_tmp_dir());
    case 13: return (fs::path(g_get_user_config_dir()) / app).string();
    case 14:
    case 15: return (fs::path(g_get_user_data_dir()) / app).string();
    case 16: return (fs::path(g_get_user_cache_dir()) / app).string();
    case 17: return (fs::path(g_get_user_data_dir()) / app / "logs").string();
    case 18: return special(G_USER_DIRECTORY_DESKTOP);
    case 21: return std::string(g_get_home_dir());
    case 22: return g_getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(g_getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    case 23: return special(G_USER_DIRECTORY_TEMPLATES);
    default: return std::nullopt;
  }
}

}  // namespace

void PathPlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  auto reject = [&](const std::string& text) { call.reply.reject_json(json_string(text)); };
  auto resolve = [&](std::string s) { call.reply.resolve_json(json_string(s)); };

  if (command == "resolve_directory") {
    auto directory = args->u32("directory");
    if (!directory) return reject(directory.error());
    auto base = base_directory(*directory, host.context());
    if (!base) return reject("unknown path");
    fs::path p(*base);
    // An optional "path" is appended below the base when it is present and not null.
    if (auto extra = args->optional_text("path"); extra && *extra) p /= **extra;
    return resolve(p.string());
  }
  if (command == "join" || command == "resolve") {
    auto paths = args->text_list("paths");
    if (!paths) return reject(paths.error());
    // join only concatenates; resolve starts from the current directory and normalizes. With the
    // current directory at /w, ["a", "../b"] joins to a/../b and resolves to /w/b.
    fs::path p = command == "resolve" ? fs::current_path() : fs::path();
    for (const auto& part : *paths) p /= part;
    return resolve(command == "resolve" ? p.lexically_normal().string() : p.string());
  }
  auto path = args->text("path");
  if (!path) return reject(path.error());
  const fs::path p(*path);
  if (command == "normalize") return resolve(p.lexically_normal().string());
  if (command == "dirname") return resolve(p.parent_path().string());
  if (command == "basename") {
    std::string base = p.filename().string();
    // The suffix is cut only when the file name ends with it. "a.txt" with ext ".txt" gives "a",
    // but with ext ".md" stays "a.txt".
    if (auto ext = args->optional_text("ext"); ext && *ext && base.ends_with(**ext))
      base.resize(base.size() - (*ext)->size());
    return resolve(base);
  }
  if (command == "extname") {
    const std::string ext = p.extension().string();
    if (ext.empty()) return reject("path does not have an extension");
    // The leading dot is dropped, so "b.tar.gz" gives "gz". Under std::filesystem a name like
    // ".bashrc" has no extension and is rejected.
    return resolve(ext.substr(1));
  }
  if (command == "is_absolute") return call.reply.resolve_json(p.is_absolute() ? "true" : "false");
  reply_not_implemented(call);
}

}  // namespace folvane
