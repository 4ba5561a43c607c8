// Reading a command's arguments from the request body, one reader per value form.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/wire_json.h"
#include "support/records.h"

namespace folvane::wire {

// Why an argument could not be read. The shell wraps it with the argument's key and the
// command's name (argument_error_text).
struct ArgumentFailure {
  enum class Kind {
    missing,   // the key is absent, or the arguments are not an object
    invalid,   // `reason` says why the value was refused
    raw_body,  // the call carried raw bytes instead of an argument object
  };
  Kind kind = Kind::missing;
  std::string reason;
};

// The argument object of one call. It borrows the body it was parsed from: keep the body
// alive, and unmoved, while arguments are read.
class ArgumentObject {
 public:
  // A call whose body is JSON text. Invalid JSON fails with the parser's text; valid JSON
  // that is not an object gives an object in which every key is missing.
  static std::expected<ArgumentObject, std::string> parse(std::string_view body);
  // A call that carried raw bytes: every read fails with ArgumentFailure::Kind::raw_body.
  static ArgumentObject raw_body();

  // The value under `key` (the last one when the text repeats the key), or nothing.
  const JsonValue* find(std::string_view key) const;
  bool is_raw_body() const { return raw_body_; }

 private:
  std::vector<std::pair<std::string, JsonValue>> members_;
  bool raw_body_ = false;
};

// Value readers: the value or the reason it was refused.
std::expected<std::string, std::string> decode_text(JsonValue value);
std::expected<std::uint32_t, std::string> decode_u32(JsonValue value);
std::expected<Bytes, std::string> decode_bytes(JsonValue value);
std::expected<std::vector<std::string>, std::string> decode_text_list(JsonValue value);
std::expected<std::vector<ImageInput>, std::string> decode_image_input_list(JsonValue value);

// Argument readers: look `key` up, then read its value by the form.
std::expected<std::string, ArgumentFailure> read_text(const ArgumentObject& args,
                                                      std::string_view key);
std::expected<std::uint32_t, ArgumentFailure> read_u32(const ArgumentObject& args,
                                                       std::string_view key);
std::expected<Bytes, ArgumentFailure> read_bytes(const ArgumentObject& args,
                                                 std::string_view key);
std::expected<std::vector<std::string>, ArgumentFailure> read_text_list(
    const ArgumentObject& args, std::string_view key);
std::expected<std::vector<ImageInput>, ArgumentFailure> read_image_inputs(
    const ArgumentObject& args, std::string_view key);

// The shell's argument error: names the argument and the command, then says why.
std::string argument_error_text(std::string_view command, std::string_view key,
                                const ArgumentFailure& failure);

// Room reserved before reading a list: as many elements as the text can hold, but never more
// than 1 MiB worth, counting `element_weight` bytes per element; storage grows beyond that.
std::size_t cautious_capacity(std::size_t text_bound, std::size_t element_weight);

// Element weights for cautious_capacity, fixed so the caps do not depend on the standard
// library: a byte weighs 1; a text or a buffer three machine words (24); an ImageInput, being
// a buffer and a text, 48 (1 MiB then holds 21845 records).
inline constexpr std::size_t kByteWeight = 1;
inline constexpr std::size_t kTextWeight = 24;
inline constexpr std::size_t kImageInputWeight = 48;

}  // namespace folvane::wire
