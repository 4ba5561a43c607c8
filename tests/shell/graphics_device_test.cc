#include "shell/graphics_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// A display-only device (simpledrm, a VM's framebuffer) has card0 and no render node: GL there
// is the software rasteriser.
TEST(GraphicsDevice, ARenderNodeMeansAGpu) {
  const fs::path base = fs::path(::testing::TempDir()) / "folvane-dri-test";
  struct Case {
    const char* name;
    std::initializer_list<const char*> entries;
    bool gpu;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"display_only", {"card0", "by-path"}, false},
      {"gpu", {"card0", "renderD128"}, true},
      {"second_gpu_only", {"card1", "renderD129"}, true},
  };
  for (const Case& c : cases) {
    const fs::path dri = base / c.name;
    fs::create_directories(dri);
    for (const char* entry : c.entries) std::ofstream(dri / entry).put('x');
    EXPECT_EQ(has_render_node(dri), c.gpu) << c.name;
  }
  EXPECT_FALSE(has_render_node(base / "missing"));
  fs::remove_all(base);
}

}  // namespace
}  // namespace folvane
