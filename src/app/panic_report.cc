#include "app/panic_report.h"

#include <cstdio>
#include <string>

#include "context/panic.h"

namespace folvane {
namespace {

// Source paths are absolute at build time; the part from "src/" on is what a reader needs.
std::string_view short_path(std::string_view path) {
  const auto at = path.rfind("/src/");
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

}  // namespace

void report_panic(std::string_view thread_name, std::exception_ptr panic) {
  std::string line = "thread '" + std::string(thread_name) + "' panicked";
  try {
    std::rethrow_exception(panic);
  } catch (const Panic& p) {
    line += " at " + std::string(short_path(p.where().file_name())) + ":" + std::to_string(p.where().line()) +
            ":" + std::to_string(p.where().column()) + ": " + p.what();
  } catch (const std::exception& e) {
    line += ": " + std::string(e.what());
  } catch (...) {
    line += ": an exception of unknown type";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace folvane
