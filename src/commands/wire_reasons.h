// The reader's reason texts, in one place so tests can compare them literally. They follow
// the usual deserializer wording: "invalid type: string \"x\", expected u32".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "commands/wire_json.h"

namespace folvane::wire {

// What a reader wanted, as its reasons say it.
namespace expecting {
inline constexpr std::string_view kByte = "u8";
inline constexpr std::string_view kU32 = "u32";
inline constexpr std::string_view kText = "a string";
inline constexpr std::string_view kSequence = "a sequence";
inline constexpr std::string_view kImageInput = "struct ImageInput";
inline constexpr std::string_view kImageInputElements = "struct ImageInput with 2 elements";
inline constexpr std::string_view kFewerElements = "fewer elements in array";
inline constexpr std::string_view kPath = "a path without NUL characters";
}  // namespace expecting

// How the value found is named: `string "x"`, `integer `7``, `floating point `1.5``,
// `boolean `true``, `null`, `sequence`, `map`.
std::string describe_value(JsonValue value);
std::string describe_integer(std::uint64_t value);
std::string describe_integer(std::int64_t value);
std::string describe_floating(double value);

std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view field);
std::string duplicate_field(std::string_view field);
// A path text holding a NUL: `invalid value: string "a\u0000b", expected a path without NUL
// characters`.
std::string nul_in_path(std::string_view path);

}  // namespace folvane::wire
