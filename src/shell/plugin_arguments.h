// Reading a plug-in command's arguments from its JSON object (or, for a byte body, from the
// JSON the call carried beside it).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/invocation.h"
#include "commands/wire_reader.h"

namespace folvane {

class PluginArguments {
 public:
  // Borrows call.arguments: keep the call alive and unmoved while reading. An empty text reads
  // as an empty object.
  static std::expected<PluginArguments, std::string> parse(const Invocation& call, std::string_view command);

  // Failures are the shell's argument error naming the key and the command.
  std::expected<std::string, std::string> text(std::string_view key) const;
  // A text that names a file: one holding a NUL is refused, since the system would read it
  // only up to the NUL and so name another file.
  std::expected<std::string, std::string> path(std::string_view key) const;
  std::expected<std::vector<std::string>, std::string> text_list(std::string_view key) const;
  std::expected<std::uint32_t, std::string> u32(std::string_view key) const;
  std::expected<Bytes, std::string> bytes(std::string_view key) const;
  // Absent or null: nothing; a value of another kind fails.
  std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  // The raw value, when present and not null.
  std::optional<wire::JsonValue> value(std::string_view key) const;

 private:
  std::string invalid(std::string_view key, std::string reason) const;
  std::string missing(std::string_view key) const;

  std::string command_;
  wire::ArgumentObject object_;
};

// A member of a validated JSON object by its (escape-free) key, or nothing.
std::optional<wire::JsonValue> member_of(wire::JsonValue object, std::string_view key);

}  // namespace folvane
