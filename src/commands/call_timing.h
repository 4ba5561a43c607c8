// Time marks along one call's road (arrival, body read, arguments decoded, work, reply encoded,
// reply handed to WebKit), for the bench's timed build of the program only: bench/CMakeLists.txt
// builds folvane-timed with FOLVANE_CALL_TIMING, which writes one JSON line per call to the file
// named by $FOLVANE_CALL_TIMING_FILE. Every other build compiles the marks to nothing.
#pragma once

#ifdef FOLVANE_CALL_TIMING
#include <string_view>

namespace folvane::call_timing {
// Starts the record of a call; marks before the next begin belong to it.
void begin(std::string_view command);
void mark(const char* what);
// Marks `what` and writes the record, when one was begun.
void end(const char* what);
}  // namespace folvane::call_timing

#define FOLVANE_TIMING_BEGIN(command) ::folvane::call_timing::begin(command)
#define FOLVANE_TIMING_MARK(what) ::folvane::call_timing::mark(what)
#define FOLVANE_TIMING_END(what) ::folvane::call_timing::end(what)
#else
#define FOLVANE_TIMING_BEGIN(command) ((void)0)
#define FOLVANE_TIMING_MARK(what) ((void)0)
#define FOLVANE_TIMING_END(what) ((void)0)
#endif
