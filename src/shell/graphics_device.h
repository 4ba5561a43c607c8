// Whether the web view should draw with the GPU.
#pragma once

#include <filesystem>

namespace folvane {

// True when `dri` holds a DRM render node (renderD*), the device a GPU driver gives GL. Without
// one, GL is Mesa's software rasteriser, and WebKit's GL compositor on it takes up to seconds a
// frame once a screen of page images shows (frames, and with them the page's drawing, wait);
// WebKit's own CPU drawing is then the faster road.
bool has_render_node(const std::filesystem::path& dri = "/dev/dri");

}  // namespace folvane
