/*
 * Keeps one process-wide sink behind a mutex, with an atomic flag mirroring its presence so
 * log_enabled needs no lock. emit_log_record copies the shared pointer under the lock, so a sink
 * swapped out during a call stays alive until that call returns.
 */
#include "compress/compress_log.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace folvane::compress {
namespace {

std::mutex sink_mutex;
std::shared_ptr<const LogSink> installed_sink;
std::atomic<bool> sink_present{false};

}  // namespace

void set_log_sink(LogSink sink) {
  std::lock_guard lock(sink_mutex);
  if (sink) {
    installed_sink = std::make_shared<const LogSink>(std::move(sink));
  } else {
    installed_sink.reset();
  }
  sink_present.store(installed_sink != nullptr, std::memory_order_release);
}

bool log_enabled() { return sink_present.load(std::memory_order_acquire); }

void emit_log_record(LogLevel level, std::string_view message) {
  std::shared_ptr<const LogSink> sink;
  {
    std::lock_guard lock(sink_mutex);
    sink = installed_sink;
  }
  // Called outside the lock so a sink may log or swap sinks itself.
  if (sink) (*sink)(LogRecord{level, kCompressLogTarget, message});
}

}  // namespace folvane::compress
