// What start-up hands the shell before it builds the application.
#include <gtest/gtest.h>

#include "app/process_entry.h"
#include "shell/application.h"

namespace folvane {
namespace {

// The plug-ins in their order, then the start-up hook, and the command handler last.
TEST(Startup, RegistersPluginsHookAndHandlerInOrder) {
  const ApplicationBuilder builder = configure_builder();
  EXPECT_EQ(builder.registrations(), (std::vector<std::string>{"plugin dialog", "plugin fs", "plugin opener",
                                                               "setup", "handler"}));
}

}  // namespace
}  // namespace folvane
