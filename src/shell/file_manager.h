// Shows a file in the desktop's file manager.
#pragma once

#include <expected>
#include <string>

namespace folvane {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to show `path`
// selected; without one, opens the folder holding it with the default handler. Returns once the
// request is handed over; the failure is the system's text.
std::expected<void, std::string> show_in_file_manager(const std::string& path);

}  // namespace folvane
