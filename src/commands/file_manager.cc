#include "commands/file_manager.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace folvane {
namespace {

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
struct GFree {
  void operator()(void* p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<char, GFree>;
struct Unref {
  void operator()(void* p) const { g_object_unref(p); }
};

std::string uri_of(const std::string& path) {
  std::unique_ptr<GFile, Unref> file(g_file_new_for_path(path.c_str()));
  return CharPtr(g_file_get_uri(file.get())).get();
}

// Only a bus that already runs: GIO would otherwise try to start one for us.
bool session_bus_known() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

bool ask_file_manager(const std::string& uri) {
  if (!session_bus_known()) return false;
  GError* raw = nullptr;
  std::unique_ptr<GDBusConnection, Unref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  ErrorPtr error(raw);
  if (!bus) return false;
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw);
  error.reset(raw);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

std::expected<void, std::string> show_in_file_manager(const std::string& path) {
  if (ask_file_manager(uri_of(path))) return {};
  // The folders' default application, started on the folder's address as written: looking the
  // address up (what launching by URI does) would make the answer depend on the path, which is
  // the file manager's affair. Only a missing or unstartable application is a failure.
  std::unique_ptr<GAppInfo, Unref> app(g_app_info_get_default_for_type("inode/directory", FALSE));
  if (!app) return std::unexpected(std::string("no application is set to open folders"));
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const std::string uri = uri_of(folder.empty() ? "." : folder);
  GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
  GError* raw = nullptr;
  if (g_app_info_launch_uris(app.get(), &uris, nullptr, &raw)) return {};
  ErrorPtr error(raw);
  return std::unexpected(error ? std::string(error->message) : std::string("the folder application did not start"));
}

}  // namespace folvane
