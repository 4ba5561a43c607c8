#include "dispatch_command.h"

namespace folvane {

// No own command exists yet; the shell answers every call with its not-found failure.
bool dispatch_command(Invocation invocation) {
  (void)invocation;
  return false;
}

}  // namespace folvane
