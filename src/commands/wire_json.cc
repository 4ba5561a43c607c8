/*
 * Validates JSON text strictly without decoding it. parse_json checks UTF-8 with simdjson, then a
 * recursive-descent Validator walks the bytes and returns the top value's kind and text; when
 * asked, it also returns the top-level object's members as raw key and value text. decode_string,
 * classify_number and value_end work later on tokens from validated text and rely on that
 * validation. Arrays of short unsigned integers go through SSE2 block scans and a tight
 * per-element loop before the general path.
 */
#include "commands/wire_json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folvane::wire {
namespace {

// The top value has depth 0 and a container fails once its depth reaches this, so at most 128
// nested levels pass.
constexpr int kMaxDepth = 128;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// From `pos`, the start of an array element, checks whole 16-byte blocks made only of digits
// and commas: no empty element, no leading zero. Returns the start of the first element it
// did not check completely (the general loop goes on from there). Byte buffers are nearly all
// such blocks, and blocks do not depend on one another the way a per-element loop does.
std::size_t skip_digit_blocks(std::string_view t, std::size_t pos) {
#if defined(__SSE2__)
  std::size_t resume = pos;
  unsigned previous_comma = 1;  // the element start acts as a comma before the first byte
  unsigned pending_zero = 0;    // a '0' starting an element ended the last block
  const __m128i zero_char = _mm_set1_epi8('0');
  const __m128i comma_char = _mm_set1_epi8(',');
  const __m128i nine = _mm_set1_epi8(9);
  while (pos + 16 <= t.size()) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + pos));
    __m128i u = _mm_sub_epi8(x, zero_char);
    // Subtracting '0' leaves digits as 0 to 9 and every other byte above 9 when read as unsigned,
    // so min(u, 9) equals u only for digits. Bit i of each mask stands for byte i.
    unsigned digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(u, nine), u)));
    unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, comma_char)));
    unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero_char)));
    // Any other byte, such as ']' or a space, stops the scan.
    if ((digits | commas) != 0xFFFF) break;
    // Bit i is set when byte i starts an element: the commas shifted up cover bytes inside the
    // block, and previous_comma covers byte 0.
    unsigned after_comma = ((commas << 1) | previous_comma) & 0xFFFF;
    unsigned leading_zeros = digits & after_comma & zeros;
    // This rejects an element that starts with a comma (as in "1,,2"), a leading '0' followed by a
    // digit ("07"), and such a zero split across the block edge. A break leaves resume at an
    // earlier element start, so the general path checks that element again.
    if ((commas & after_comma) != 0 || (leading_zeros & (digits >> 1)) != 0 ||
        (pending_zero && (digits & 1)))
      break;
    pending_zero = leading_zeros >> 15;
    previous_comma = commas >> 15;
    // The highest comma bit marks the last comma, and the element after it may run into the next
    // block. For "1,22,333,4444,55" the last comma is byte 13 and resume is pos + 14.
    if (commas != 0) resume = pos + (31 - static_cast<unsigned>(__builtin_clz(commas))) + 1;
    pos += 16;
  }
  return resume;
#else
  return pos;
#endif
}

// Past the 16-byte blocks from `pos` that hold only digits and commas (no checks of the
// grammar: for passing over text already validated).
std::size_t skip_plain_blocks(std::string_view t, std::size_t pos) {
#if defined(__SSE2__)
  const __m128i zero_char = _mm_set1_epi8('0');
  const __m128i comma_char = _mm_set1_epi8(',');
  const __m128i nine = _mm_set1_epi8(9);
  while (pos + 16 <= t.size()) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + pos));
    __m128i u = _mm_sub_epi8(x, zero_char);
    __m128i plain = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(u, nine), u),
                                 _mm_cmpeq_epi8(x, comma_char));
    if (_mm_movemask_epi8(plain) != 0xFFFF) break;
    pos += 16;
  }
#endif
  return pos;
}

// Strict recursive-descent validation. Positions are byte offsets into the body.
class Validator {
 public:
  // members may be null. On failure, it keeps whatever members were recorded before the error.
  Validator(std::string_view text, std::vector<JsonMember>* members)
      : t_(text), members_(members) {}

  bool value(std::size_t& pos, int depth) {
    if (pos >= t_.size()) return fail(pos, "expected a value");
    switch (t_[pos]) {
      case '{': return object(pos, depth);
      case '[': return array(pos, depth);
      case '"': return string(pos);
      case 't': return literal(pos, "true");
      case 'f': return literal(pos, "false");
      case 'n': return literal(pos, "null");
      default:
        if (t_[pos] == '-' || is_digit(t_[pos])) return number(pos);
        return fail(pos, "expected a value");
    }
  }

  std::size_t skip_space(std::size_t pos) const { return detail::skip_space(t_, pos); }
  // Only the first error is kept, so the failure passed up through the recursion keeps the
  // innermost position and reason.
  bool fail(std::size_t pos, std::string_view what) {
    if (error_.empty())
      error_ = "invalid JSON at byte " + std::to_string(pos) + ": " + std::string(what);
    return false;
  }
  std::string take_error() { return std::move(error_); }

 private:
  bool object(std::size_t& pos, int depth) {
    if (depth >= kMaxDepth) return fail(pos, "nesting too deep");
    pos = skip_space(pos + 1);
    if (pos < t_.size() && t_[pos] == '}') return ++pos, true;
    for (;;) {
      if (pos >= t_.size() || t_[pos] != '"') return fail(pos, "expected a key");
      std::size_t key_start = pos;
      if (!string(pos)) return false;
      // The key is taken without its quotes, with its escapes still raw.
      std::string_view raw_key = t_.substr(key_start + 1, pos - key_start - 2);
      pos = skip_space(pos);
      if (pos >= t_.size() || t_[pos] != ':') return fail(pos, "expected ':'");
      pos = skip_space(pos + 1);
      std::size_t value_start = pos;
      if (!value(pos, depth + 1)) return false;
      // Only depth-0 members are recorded, in text order, with duplicate keys kept.
      if (depth == 0 && members_ != nullptr) {
        members_->push_back({raw_key, JsonValue{detail::kind_of(t_[value_start]),
                                                t_.substr(value_start, pos - value_start)}});
      }
      pos = skip_space(pos);
      if (pos >= t_.size()) return fail(pos, "unterminated object");
      if (t_[pos] == '}') return ++pos, true;
      if (t_[pos] != ',') return fail(pos, "expected ',' or '}'");
      pos = skip_space(pos + 1);
    }
  }

  bool array(std::size_t& pos, int depth) {
    if (depth >= kMaxDepth) return fail(pos, "nesting too deep");
    pos = skip_space(pos + 1);
    if (pos < t_.size() && t_[pos] == ']') return ++pos, true;
    for (;;) {
      // Byte buffers are long runs of short numbers: take whole blocks of them, then
      // "digits," pairs in a tight loop, and leave everything else to the general path.
      pos = skip_digit_blocks(t_, pos);
      while (pos + 8 <= t_.size()) {
        unsigned n = detail::leading_digits8(t_.data() + pos);
        // Since n is unsigned, n - 1 >= 7 rejects n = 0 by wrap-around and also n = 8. So only
        // runs of n from 1 to 7 followed by a comma pass, and a run of more than one byte must not
        // start with '0'.
        if (n - 1 >= 7 || t_[pos + n] != ',' || (n > 1 && t_[pos] == '0')) break;
        pos += n + 1;
      }
      pos = skip_space(pos);  // both loops stop just after a comma
      std::size_t run = pos;
      if (pos + 8 <= t_.size()) {
        run += detail::leading_digits8(t_.data() + pos);
        if (run == pos + 8) run = pos;  // eight digits or more: the general path
      } else {
        while (run < t_.size() && is_digit(t_[run])) ++run;
      }
      // An integer of up to seven digits with no leading zero, followed by anything but a fraction
      // or an exponent, skips value(). The byte after it is checked below.
      if (run != pos && t_[pos] != '0' && run < t_.size() && t_[run] != '.' && t_[run] != 'e' &&
          t_[run] != 'E') {
        pos = run;
      } else if (run == pos + 1 && t_[pos] == '0' && run < t_.size() && !is_digit(t_[run]) &&
                 t_[run] != '.' && t_[run] != 'e' && t_[run] != 'E') {
        // Only a single '0' followed by a delimiter gets here; "05", "0.5" and "0e1" go through
        // value().
        pos = run;
      } else if (!value(pos, depth + 1)) {
        return false;
      }
      if (pos < t_.size() && t_[pos] == ',') {
        pos = skip_space(pos + 1);
        continue;
      }
      pos = skip_space(pos);
      if (pos >= t_.size()) return fail(pos, "unterminated array");
      if (t_[pos] == ']') return ++pos, true;
      if (t_[pos] != ',') return fail(pos, "expected ',' or ']'");
      pos = skip_space(pos + 1);
    }
  }

  bool string(std::size_t& pos) {
    std::size_t start = pos++;
    for (;;) {
      if (pos >= t_.size()) return fail(start, "unterminated string");
      unsigned char c = static_cast<unsigned char>(t_[pos]);
      if (c == '"') return ++pos, true;
      // Bytes below 0x20 are rejected. Bytes from 0x80 up pass, because parse_json has already
      // checked UTF-8.
      if (c < 0x20) return fail(pos, "control character in string");
      if (c != '\\') {
        ++pos;
        continue;
      }
      if (pos + 1 >= t_.size()) return fail(pos, "unterminated string");
      char e = t_[pos + 1];
      if (e == 'u') {
        int unit = hex4(pos + 2);
        if (unit < 0) return fail(pos, "invalid \\u escape");
        pos += 6;
        // A low surrogate (0xDC00 to 0xDFFF) may only follow a high one. The error points at the
        // backslash.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(pos - 6, "lone surrogate in \\u escape");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          int low = (pos + 1 < t_.size() && t_[pos] == '\\' && t_[pos + 1] == 'u') ? hex4(pos + 2) : -1;
          if (low < 0xDC00 || low > 0xDFFF) return fail(pos - 6, "lone surrogate in \\u escape");
          pos += 6;
        }
        continue;
      }
      if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
          e != 't')
        return fail(pos, "invalid escape");
      pos += 2;
    }
  }

  int hex4(std::size_t pos) const {
    if (pos + 4 > t_.size()) return -1;
    int v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      int h = hex_value(t_[pos + i]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    return v;
  }

  bool literal(std::size_t& pos, std::string_view word) {
    if (t_.substr(pos, word.size()) != word) return fail(pos, "expected a value");
    pos += word.size();
    return true;
  }

  bool number(std::size_t& pos) {
    std::size_t start = pos;
    if (t_[pos] == '-') ++pos;
    if (pos >= t_.size() || !is_digit(t_[pos])) return fail(start, "invalid number");
    // A leading '0' ends the integer part. In "01" the '1' is left over, and the caller rejects
    // it.
    if (t_[pos] == '0') {
      ++pos;
    } else {
      while (pos < t_.size() && is_digit(t_[pos])) ++pos;
    }
    if (pos < t_.size() && t_[pos] == '.') {
      ++pos;
      if (pos >= t_.size() || !is_digit(t_[pos])) return fail(start, "invalid number");
      while (pos < t_.size() && is_digit(t_[pos])) ++pos;
    }
    if (pos < t_.size() && (t_[pos] == 'e' || t_[pos] == 'E')) {
      ++pos;
      if (pos < t_.size() && (t_[pos] == '+' || t_[pos] == '-')) ++pos;
      if (pos >= t_.size() || !is_digit(t_[pos])) return fail(start, "invalid number");
      while (pos < t_.size() && is_digit(t_[pos])) ++pos;
    }
    return true;
  }

  std::string_view t_;
  std::vector<JsonMember>* members_;  // the outermost object's members, when asked for
  std::string error_;
};

// Encodes a code point as 1 to 4 bytes. For example, U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6) and then
// 0xA9 (0x80 | 0xE9 & 0x3F).
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::uint32_t read_hex4(const char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v * 16 + static_cast<std::uint32_t>(hex_value(p[i]));
  return v;
}

double parse_double(std::string_view token) {
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; only the magnitude matters for the reason text.
    std::size_t e = token.find_first_of("eE");
    // A '-' after the exponent means underflow, as in "1e-400". Without an exponent, only a "0."
    // start can underflow, such as a long run of zeros after the point. Every other case
    // overflowed, as "1e400" does.
    bool tiny = e != std::string_view::npos
                    ? token[e + 1] == '-'
                    : token.substr(token.front() == '-' ? 1 : 0, 2) == "0.";
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    value = token.front() == '-' ? -magnitude : magnitude;
  }
  return value;
}

}  // namespace

namespace detail {

// The first byte alone decides the kind, so this needs the start of a validated value.
JsonKind kind_of(char first) {
  switch (first) {
    case '{': return JsonKind::object;
    case '[': return JsonKind::array;
    case '"': return JsonKind::string;
    case 't':
    case 'f': return JsonKind::boolean;
    case 'n': return JsonKind::null;
    default: return JsonKind::number;
  }
}

// Returns the offset just past the value that starts at pos. Strings and containers are scanned
// with no bounds checks, so the text must already be validated.
std::size_t value_end(std::string_view t, std::size_t pos) {
  char first = t[pos];
  if (first == '"') {
    ++pos;
    for (;;) {
      char c = t[pos];
      if (c == '"') return pos + 1;
      // A backslash skips the byte after it, so an escaped quote never ends the string.
      pos += c == '\\' ? 2 : 1;
    }
  }
  if (first == '[' || first == '{') {
    std::size_t depth = 0;
    for (;; ++pos) {
      char c = t[pos];
      if (c >= '0' && c <= '9') {
        // Inside a byte buffer: pass over whole blocks of digits and commas.
        std::size_t past = skip_plain_blocks(t, pos);
        // past - 1 is used because the loop's ++pos then lands on the byte where the block scan
        // stopped.
        if (past != pos) pos = past - 1;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (--depth == 0) return pos + 1;
      } else if (c == '"') {
        pos = value_end(t, pos) - 1;
      }
    }
  }
  while (pos < t.size()) {
    char c = t[pos];
    if (c == ',' || c == ']' || c == '}' || c == ':' || is_space(c)) break;
    ++pos;
  }
  return pos;
}

}  // namespace detail

std::expected<JsonValue, std::string> parse_json(std::string_view body,
                                                 std::vector<JsonMember>* members) {
  // UTF-8 is checked once for the whole body, so the Validator can pass high bytes without
  // decoding them.
  if (!simdjson::validate_utf8(body.data(), body.size()))
    return std::unexpected(std::string("invalid JSON: the text is not valid UTF-8"));
  Validator validator(body, members);
  std::size_t pos = validator.skip_space(0);
  std::size_t start = pos;
  if (!validator.value(pos, 0)) return std::unexpected(validator.take_error());
  std::size_t end = pos;
  pos = validator.skip_space(pos);
  if (pos != body.size()) {
    validator.fail(pos, "trailing characters");
    return std::unexpected(validator.take_error());
  }
  return JsonValue{detail::kind_of(body[start]), body.substr(start, end - start)};
}

std::string decode_string(std::string_view token) {
  // token includes its quotes. Text without a backslash is returned unchanged.
  std::string_view s = token.substr(1, token.size() - 2);
  std::string out;
  std::size_t escape = s.find('\\');
  if (escape == std::string_view::npos) return std::string(s);
  out.reserve(s.size());
  std::size_t pos = 0;
  while (escape != std::string_view::npos) {
    out.append(s.substr(pos, escape - pos));
    char e = s[escape + 1];
    pos = escape + 2;
    switch (e) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        std::uint32_t unit = read_hex4(s.data() + escape + 2);
        pos = escape + 6;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          std::uint32_t low = read_hex4(s.data() + pos + 2);
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          pos += 6;
        }
        append_utf8(out, unit);
        break;
      }
      default: out += e; break;  // '"', '\\' and '/'
    }
    escape = s.find('\\', pos);
  }
  out.append(s.substr(pos));
  return out;
}

JsonNumber classify_number(std::string_view token) {
  JsonNumber n;
  bool negative = token.front() == '-';
  std::string_view digits = negative ? token.substr(1) : token;
  // Any '.', 'e' or 'E' makes the number floating, so "1.0" and "1e2" never become integers.
  bool whole = digits.find_first_of(".eE") == std::string_view::npos;
  if (whole) {
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc()) {
      constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
      if (!negative) {
        n.number_class = NumberClass::unsigned_integer;
        n.unsigned_value = magnitude;
        return n;
      }
      // The magnitude may reach 2^63, which is mapped straight to the int64 minimum because
      // negating 2^63 as int64 overflows. "-0" and anything larger stay floating, so -0.0 keeps
      // its sign.
      if (magnitude != 0 && magnitude <= kMinMagnitude) {
        n.number_class = NumberClass::negative_integer;
        n.negative_value = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude);
        return n;
      }
    }
  }
  n.number_class = NumberClass::floating;
  n.floating_value = parse_double(token);
  return n;
}

}  // namespace folvane::wire
