/*
 * Turns text into JSON string literals. append_json_string scans byte by byte. Plain ASCII and
 * well-formed UTF-8 sequences, checked by utf8_sequence, stay in a pending run, which is copied in
 * one append when a byte needs escaping and again at the end. json_string wraps this for a fresh
 * string.
 */
#include "support/json_string.h"

#include <cstddef>

namespace folvane {
namespace wire {
namespace {

// Length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0 when it is not one.
std::size_t utf8_sequence(const unsigned char* p, std::size_t left) {
  unsigned char c = p[0];
  auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
  // Continuation bytes have the form 10xxxxxx. Leads 0xC0 and 0xC1 could only encode ASCII
  // overlong, so two-byte sequences start at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    if (c == 0xED && p[1] > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    // An F0 lead followed by a byte below 0x90 is overlong. An F4 lead followed by a byte above
    // 0x8F would go past U+10FFFF.
    if (c == 0xF0 && p[1] < 0x90) return 0;
    if (c == 0xF4 && p[1] > 0x8F) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::size_t run = 0;  // start of the bytes not yet copied
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      std::size_t len = utf8_sequence(p + i, n - i);
      if (len != 0) {
        i += len;
        continue;
      }
    }
    out.append(text.data() + run, i - run);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          // A byte that starts no valid sequence, such as a stray continuation byte or 0xFF,
          // becomes one U+FFFD, and scanning goes on at the next byte. The bytes 61 FF 62
          // therefore come out as "a", EF BF BD, "b".
          out += "\xEF\xBF\xBD";
        }
    }
    // The escaped byte is consumed, and the next pending run starts after it.
    run = ++i;
  }
  out.append(text.data() + run, n - run);
  out += '"';
}

}  // namespace wire

std::string json_string(std::string_view text) {
  std::string out;
  wire::append_json_string(out, text);
  return out;
}

}  // namespace folvane
