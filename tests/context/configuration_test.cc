// The built-in context as generate_app_context assembles it from the configuration files.
#include <gtest/gtest.h>

#include "context/generate_app_context.h"

namespace folvane {
namespace {

const AppContext& context() {
  static const AppContext built = run_context_builder(AssetTable(AssetMap{1, {}, {}}, {}, PageDigestMap{1, {}, {}}));
  return built;
}

TEST(Configuration, IdentityAndPackageDetails) {
  const AppContext& c = context();
  EXPECT_EQ(c.config.product_name, "Folvane");
  EXPECT_EQ(c.config.version, "3.0.2");
  EXPECT_EQ(c.config.identifier, "com.brackwatertech.folvane");
  EXPECT_FALSE(c.config.main_binary_name);

  EXPECT_EQ(c.package.name, "Folvane");
  EXPECT_EQ(c.package.version, (SemanticVersion{3, 0, 2, "", ""}));
  EXPECT_EQ(c.package.authors, "Brackwater Technologies");
  EXPECT_EQ(c.package.description, "Folvane \xe2\x80\x94 PDF Merge, Split & Compress Tools");  // em dash
  EXPECT_EQ(c.package.package_name, "folvane");
}

// Only what the shell applies to the window it opens; fields it never reads are left out.
TEST(Configuration, TheOneWindow) {
  const auto& windows = context().config.windows;
  ASSERT_EQ(windows.size(), 1u);
  const WindowSettings& w = windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Folvane");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 750);
  EXPECT_EQ(w.min_width, 520);
  EXPECT_EQ(w.min_height, 700);
  EXPECT_FALSE(w.max_width);
  EXPECT_FALSE(w.max_height);
  EXPECT_FALSE(w.x);
  EXPECT_FALSE(w.y);
  EXPECT_TRUE(w.create);
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focus);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.closable);
  EXPECT_TRUE(w.decorations);
  EXPECT_FALSE(w.center);
  EXPECT_FALSE(w.fullscreen);
  EXPECT_FALSE(w.maximized);
  EXPECT_FALSE(w.always_on_top);
  EXPECT_FALSE(w.always_on_bottom);
  EXPECT_FALSE(w.skip_taskbar);
  EXPECT_FALSE(w.visible_on_all_workspaces);
  EXPECT_FALSE(w.javascript_disabled);
  EXPECT_EQ(context().config.window("main"), &w);
}

TEST(Configuration, SecurityKeepsTheShellDefaults) {
  const SecuritySettings& s = context().config.security;
  EXPECT_FALSE(s.csp);
  EXPECT_FALSE(s.dev_csp);
  EXPECT_TRUE(s.headers.empty());
  EXPECT_FALSE(s.freeze_prototype);
  EXPECT_FALSE(s.asset_protocol_enabled);
  EXPECT_TRUE(s.asset_protocol_scope.empty());
  EXPECT_FALSE(s.dangerous_disable_csp_modification);
  EXPECT_EQ(s.pattern, PagePattern::direct);
  EXPECT_FALSE(s.global_script_object);
  EXPECT_TRUE(context().config.plugins.empty());
}

TEST(Configuration, DevelopmentAndPackaging) {
  const AppConfiguration& c = context().config;
  EXPECT_EQ(c.build.dev_url.href(), "http://127.0.0.1:1420/");
  EXPECT_EQ(c.build.dev_url.host, "127.0.0.1");
  EXPECT_EQ(c.build.dev_url.effective_port(), 1420);
  EXPECT_EQ(c.build.frontend_dist, std::filesystem::path("../dist"));
  EXPECT_EQ(c.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                      "icons/icon.ico", "icons/icon.png"}));
}

TEST(Configuration, DefaultWindowIconIsThe16PixelIcon) {
  const WindowIcon& icon = context().default_window_icon;
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  ASSERT_EQ(icon.rgba.size(), 1024u);
  const auto alpha = [&](int x, int y) { return icon.rgba[(y * 16 + x) * 4 + 3]; };
  EXPECT_LT(alpha(0, 0), 32);    // the rounded corner is transparent
  EXPECT_EQ(alpha(8, 8), 255);   // the middle is opaque
  EXPECT_GT(icon.rgba[(8 * 16 + 1) * 4 + 2], icon.rgba[(8 * 16 + 1) * 4]);  // the blue border
}

TEST(Configuration, TheAssetsMoveIntoTheirBox) {
  ASSERT_NE(context().assets, nullptr);
  EXPECT_FALSE(context().assets->get("/index.html"));  // the empty table given above
}

}  // namespace
}  // namespace folvane
