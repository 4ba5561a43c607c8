// Shows a file in the desktop's file manager.
#pragma once

#include <expected>
#include <string>

namespace folvane {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to show `path`
// selected; without one, starts the desktop's application for folders on the folder holding it.
// The path itself is never examined. Returns once the request is handed over; fails (with the
// system's text) only when neither can be started.
std::expected<void, std::string> show_in_file_manager(const std::string& path);

}  // namespace folvane
