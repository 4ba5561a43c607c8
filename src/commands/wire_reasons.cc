/*
 * Builds the English reason texts that the argument readers return, each made of a description of
 * the value found and of the form expected.
 */
#include "commands/wire_reasons.h"

#include <cmath>
#include <string>

#include "commands/wire_double.h"
#include "support/json_string.h"

namespace folvane::wire {

std::string describe_integer(std::uint64_t value) {
  return "integer `" + std::to_string(value) + "`";
}
std::string describe_integer(std::int64_t value) {
  return "integer `" + std::to_string(value) + "`";
}

std::string describe_floating(double value) {
  // NaN and the two infinities get fixed spellings and never reach format_double.
  if (std::isnan(value)) return "floating point `NaN`";
  if (std::isinf(value)) return value < 0 ? "floating point `-inf`" : "floating point `inf`";
  return "floating point `" + format_double(value) + "`";
}

std::string describe_value(JsonValue value) {
  switch (value.kind) {
    case JsonKind::null: return "null";
    case JsonKind::boolean: return "boolean `" + std::string(value.text) + "`";
    case JsonKind::array: return "sequence";
    case JsonKind::object: return "map";
    case JsonKind::string: {
      // A string is decoded and then written back as a JSON string literal, so the quoted form
      // shown comes from append_json_string and not from the raw token.
      std::string out = "string ";
      append_json_string(out, decode_string(value.text));
      return out;
    }
    case JsonKind::number: {
      // Numbers are classed as the readers class them, so "-3" is described as integer `-3` and
      // "2.5" as floating point.
      JsonNumber n = classify_number(value.text);
      switch (n.number_class) {
        case NumberClass::unsigned_integer: return describe_integer(n.unsigned_value);
        case NumberClass::negative_integer: return describe_integer(n.negative_value);
        case NumberClass::floating: return describe_floating(n.floating_value);
      }
    }
  }
  // Reached only for a kind outside the enumeration, which gives an empty description.
  return {};
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view field) {
  return "missing field `" + std::string(field) + "`";
}

std::string nul_in_path(std::string_view path) {
  std::string found = "string ";
  append_json_string(found, path);
  return invalid_value(found, expecting::kPath);
}

std::string duplicate_field(std::string_view field) {
  return "duplicate field `" + std::string(field) + "`";
}

}  // namespace folvane::wire
