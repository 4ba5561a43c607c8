/*
 * Looks the call's command up in the table and, when it is found, starts its task on the global
 * runtime without waiting. dispatch_command uses the engine work.
 */
#include "commands/dispatch_command.h"

#include "commands/command_table.h"
#include "commands/command_tasks.h"
#include "commands/command_work.h"
#include "commands/runtime.h"

namespace folvane {

bool dispatch_command_with(Invocation invocation, const CommandWork& work) {
  const std::optional<CommandId> id = select_command(invocation.command);
  if (!id) return false;
  Runtime::global().spawn(run_command_task(*id, std::move(invocation), work));
  return true;
}

bool dispatch_command(Invocation invocation) { return dispatch_command_with(std::move(invocation), engine_work()); }

}  // namespace folvane
