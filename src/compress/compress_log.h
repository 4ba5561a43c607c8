// Log records of the compressor. Nothing is written anywhere unless a sink is installed; the
// program installs none, and the messages are not even formatted then.
#pragma once

#include <functional>
#include <string_view>

namespace folvane::compress {

inline constexpr std::string_view kCompressLogTarget = "folvane_lib::compress";

enum class LogLevel { Info, Warning };

struct LogRecord {
  LogLevel level;
  std::string_view target;
  std::string_view message;
};

using LogSink = std::function<void(const LogRecord&)>;

// Installs `sink` for every thread (an empty function removes it). The sink may be called from
// several threads at once.
void set_log_sink(LogSink sink);

bool log_enabled();

void emit_log_record(LogLevel level, std::string_view message);

// `make_message` is called only when a sink is installed.
template <typename MakeMessage>
void log_record(LogLevel level, MakeMessage&& make_message) {
  if (!log_enabled()) return;
  emit_log_record(level, make_message());
}

}  // namespace folvane::compress
