// What start-up hands the shell before it builds the application.
#include <gtest/gtest.h>

#include "application.h"
#include "startup/process_entry.h"

namespace folvane {
namespace {

TEST(Startup, RegistersThePluginsInOrder) {
  const ApplicationBuilder builder = configure_builder();
  std::vector<std::string> names;
  for (const auto& plugin : builder.plugins()) names.emplace_back(plugin->name());
  EXPECT_EQ(names, (std::vector<std::string>{"dialog", "fs", "opener"}));
}

}  // namespace
}  // namespace folvane
