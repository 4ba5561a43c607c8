// Show in folder without a file manager on the bus: the folder goes to the desktop's folder
// application as written, so the answer never depends on whether the path exists.
#include "commands/file_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// A desktop of its own: no session bus, and one application registered for folders.
class FolderApplicationOnly {
 public:
  FolderApplicationOnly() {
    std::string pattern = (fs::temp_directory_path() / "folvane-desktop-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(root_ / "applications");
    std::ofstream(root_ / "applications" / "folders.desktop")
        << "[Desktop Entry]\nType=Application\nName=Folders\nExec=/bin/true %u\n"
           "MimeType=inode/directory;\n";
    std::ofstream(root_ / "mimeapps.list")
        << "[Default Applications]\ninode/directory=folders.desktop\n";
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", root_.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);  // holds no "bus"
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  ~FolderApplicationOnly() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

 private:
  fs::path root_;
};

TEST(FileManager, AMissingFolderIsHandedOverWithoutBeingLookedUp) {
  FolderApplicationOnly desktop;
  for (const char* path : {"/no/such/folder/report.pdf", "relative/missing.pdf", ""}) {
    SCOPED_TRACE(path);
    auto shown = show_in_file_manager(path);
    EXPECT_TRUE(shown) << shown.error();
  }
}

}  // namespace
}  // namespace folvane
