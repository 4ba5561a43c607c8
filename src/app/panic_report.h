#pragma once

#include <exception>
#include <string_view>

namespace folvane {

// Writes "thread '<name>' panicked at <file>:<line>:<column>: <message>" to standard error, the
// location only when the panic carried one.
void report_panic(std::string_view thread_name, std::exception_ptr panic);

}  // namespace folvane
