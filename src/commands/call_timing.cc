// The timed build's record of one call at a time (the bench makes its calls one after another).
#ifdef FOLVANE_CALL_TIMING
#include "commands/call_timing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace folvane::call_timing {
namespace {

struct Record {
  std::mutex lock;
  bool open = false;
  std::string command;
  std::vector<std::pair<const char*, double>> marks;
};

Record& record() {
  static Record r;
  return r;
}

// Milliseconds since the epoch, the clock the page's performance.timeOrigin counts from.
double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

void begin(std::string_view command) {
  const double at = now_ms();
  Record& r = record();
  std::lock_guard guard(r.lock);
  r.open = true;
  r.command = command;
  r.marks = {{"request", at}};
}

void mark(const char* what) {
  const double at = now_ms();
  Record& r = record();
  std::lock_guard guard(r.lock);
  if (r.open) r.marks.emplace_back(what, at);
}

void end(const char* what) {
  const double at = now_ms();
  Record& r = record();
  std::lock_guard guard(r.lock);
  if (!r.open) return;
  r.open = false;
  r.marks.emplace_back(what, at);
  const char* file = std::getenv("FOLVANE_CALL_TIMING_FILE");
  if (!file) return;
  if (std::FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "{\"command\":\"%s\",\"marks\":{", r.command.c_str());
    for (std::size_t i = 0; i < r.marks.size(); ++i)
      std::fprintf(out, "%s\"%s\":%.3f", i ? "," : "", r.marks[i].first, r.marks[i].second);
    std::fprintf(out, "}}\n");
    std::fclose(out);
  }
}

}  // namespace folvane::call_timing
#endif
