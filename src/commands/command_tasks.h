// One task per own command: reads the arguments in the table's order, runs the work on the
// blocking pool and sends the one reply.
#pragma once

#include "commands/command_table.h"
#include "commands/command_work.h"
#include "commands/invocation.h"
#include "commands/runtime.h"

namespace folvane {

// `work` must outlive the task.
Task run_command_task(CommandId id, Invocation call, const CommandWork& work);

}  // namespace folvane
