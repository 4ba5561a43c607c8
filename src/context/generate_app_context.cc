/*
 * Builds the start-up context from the generated configuration. It parses the version and the
 * development URL first and throws Panic if either fails, then moves the parsed values and the
 * text fields into the configuration and the package details.
 */
#include "context/generate_app_context.h"

#include <algorithm>

#include "context/configuration_source.h"
#include "context/panic.h"

namespace folvane {
namespace {

std::string ascii_lower(std::string s) {
  std::ranges::transform(s, s.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return s;
}

}  // namespace

void generate_app_context(std::optional<AppContext>& place, AssetTable assets) {
  ConfigurationSource source = builtin_configuration();

  // Both parses run before anything is moved out of source, so the Panic texts can still quote the
  // raw strings.
  auto version = parse_semantic_version(source.version);
  if (!version)
    throw Panic("failed to parse the package version \"" + source.version + "\": " + version.error());
  auto dev_url = parse_url(source.dev_url);
  if (!dev_url)
    throw Panic("failed to parse the development server URL \"" + source.dev_url +
                "\": " + dev_url.error());

  AppContext context;
  // Copied, not moved, because the package name and the lower-cased package name read product_name
  // again below.
  context.config.product_name = source.product_name;
  context.config.version = source.version;
  context.config.identifier = std::move(source.identifier);
  context.config.main_binary_name = std::move(source.main_binary_name);
  context.config.windows = std::move(source.windows);
  context.config.security = std::move(source.security);
  context.config.build.dev_url = std::move(*dev_url);
  context.config.build.frontend_dist = std::filesystem::path(source.frontend_dist);
  context.config.bundle.icons = std::move(source.bundle_icons);
  // emplace keeps the first settings when a plug-in name appears twice.
  for (auto& [name, settings] : source.plugins) context.config.plugins.emplace(name, settings);

  context.package.name = source.product_name;
  context.package.version = std::move(*version);
  context.package.authors = std::move(source.authors);
  context.package.description = std::move(source.description);
  // Only ASCII letters are lowered: "My App" becomes "my app", and other bytes stay as they are.
  context.package.package_name = ascii_lower(source.product_name);

  context.default_window_icon = source.default_window_icon;
  context.assets = std::make_unique<AssetTable>(std::move(assets));
  context.permissions = build_context_permissions();
  place = std::move(context);
}

AppContext run_context_builder(AssetTable assets) {
  std::optional<AppContext> place;
  generate_app_context(place, std::move(assets));
  // generate_app_context either fills place or throws, so the optional always holds a value here.
  return std::move(*place);
}

}  // namespace folvane
