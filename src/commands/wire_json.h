// A validated JSON value as a span of the request body. The bridge reads arguments straight
// from the body text: a byte buffer of a 100 MB document is a ~350 MB array of numbers, and a
// tree or a tape of it would cost several times the body's size.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::wire {

enum class JsonKind { null, boolean, number, string, array, object };

// `text` is the value's exact text (no surrounding white space). It borrows the body it was
// found in, and is only ever made by the validating scan, so readers may trust its grammar.
struct JsonValue {
  JsonKind kind = JsonKind::null;
  std::string_view text;
};

// One member of an object: the key between its quotes (escapes not yet decoded) and the value.
struct JsonMember {
  std::string_view raw_key;
  JsonValue value;
};

// Validates `body` as one JSON value (UTF-8, RFC 8259, nesting at most 128 deep) with optional
// white space around it. The result borrows `body`. Failure: a text giving the byte offset.
// When the value is an object and `members` is given, its members are appended to it in text
// order, found by the same pass.
std::expected<JsonValue, std::string> parse_json(std::string_view body,
                                                 std::vector<JsonMember>* members = nullptr);

// Calls `visit(JsonValue element)` for each element of a validated array, in order; stops
// early and returns false when `visit` returns false.
template <typename Visit>
bool for_each_element(JsonValue array, Visit&& visit);

// Calls `visit(std::string_view raw_key, JsonValue value)` for each member of a validated
// object in text order; `raw_key` is the key between its quotes, escapes not yet decoded.
template <typename Visit>
bool for_each_member(JsonValue object, Visit&& visit);

// The content of a validated JSON string token (with its quotes), escapes decoded.
std::string decode_string(std::string_view token);

// The three classes a JSON number falls into. Written with a fraction or an exponent, or
// outside the 64-bit ranges, it is floating; "-0" is floating too (it has no integer form).
enum class NumberClass { unsigned_integer, negative_integer, floating };

struct JsonNumber {
  NumberClass number_class = NumberClass::unsigned_integer;
  std::uint64_t unsigned_value = 0;
  std::int64_t negative_value = 0;
  double floating_value = 0.0;
};

// Classes a validated number token.
JsonNumber classify_number(std::string_view token);

namespace detail {
// Offset just past the validated value starting at `pos` (white space not included).
std::size_t value_end(std::string_view text, std::size_t pos);
JsonKind kind_of(char first);
inline bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline std::size_t skip_space(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_space(text[pos])) ++pos;
  return pos;
}

// The number of leading ASCII digits of the eight bytes at `p` (8 when all are digits),
// without a branch per byte: byte arrays alternate one- to three-digit numbers at random.
inline unsigned leading_digits8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  // A byte above '9' overflows into bit 7, one below '0' borrows into it, and a non-ASCII byte
  // has it already. Carries and borrows only travel upwards, past the first non-digit.
  std::uint64_t non_digit = ((w + 0x4646464646464646ULL) | (w - 0x3030303030303030ULL) | w) & kHigh;
  return non_digit == 0 ? 8u : static_cast<unsigned>(std::countr_zero(non_digit)) / 8;
}
}  // namespace detail

template <typename Visit>
bool for_each_element(JsonValue array, Visit&& visit) {
  std::string_view t = array.text;
  std::size_t pos = detail::skip_space(t, 1);
  if (t[pos] == ']') return true;
  for (;;) {
    std::size_t end = detail::value_end(t, pos);
    if (!visit(JsonValue{detail::kind_of(t[pos]), t.substr(pos, end - pos)})) return false;
    pos = detail::skip_space(t, end);
    if (t[pos] == ']') return true;
    pos = detail::skip_space(t, pos + 1);  // the comma
  }
}

template <typename Visit>
bool for_each_member(JsonValue object, Visit&& visit) {
  std::string_view t = object.text;
  std::size_t pos = detail::skip_space(t, 1);
  if (t[pos] == '}') return true;
  for (;;) {
    std::size_t key_end = detail::value_end(t, pos);
    std::string_view raw_key = t.substr(pos + 1, key_end - pos - 2);
    pos = detail::skip_space(t, detail::skip_space(t, key_end) + 1);  // past the colon
    std::size_t end = detail::value_end(t, pos);
    if (!visit(raw_key, JsonValue{detail::kind_of(t[pos]), t.substr(pos, end - pos)}))
      return false;
    pos = detail::skip_space(t, end);
    if (t[pos] == '}') return true;
    pos = detail::skip_space(t, pos + 1);
  }
}

}  // namespace folvane::wire
