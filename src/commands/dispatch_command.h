#pragma once

#include "commands/invocation.h"

namespace folvane {

// The command handler for the program's own commands: starts the command's task and returns at
// once; false for a name it does not know.
bool dispatch_command(Invocation invocation);

}  // namespace folvane
