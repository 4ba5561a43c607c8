#include "commands/wire_double.h"

#include <charconv>
#include <cmath>

namespace folvane::wire {

void append_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // to_chars' scientific form without a precision is the shortest round-trip form:
  // "d.ddde+XX". Take its digits and exponent and lay them out again.
  char buf[40];
  const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[20];
  int length = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[length++] = *p;
  // to_chars writes no terminator: read the exponent up to `end` only, or whatever the buffer
  // held after it would be taken for more digits.
  const char* exponent_text = p + 1;
  if (*exponent_text == '+') ++exponent_text;
  int exponent = 0;  // value = d.ddd × 10^exponent
  std::from_chars(exponent_text, end, exponent);
  if (length == 1 && digits[0] == '0') {
    out += "0.0";
    return;
  }
  int point = exponent + 1;  // digits before the decimal point
  if (length <= point && point <= 16) {
    out.append(digits, length);
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else if (0 < point && point <= 16) {
    out.append(digits, point);
    out += '.';
    out.append(digits + point, length - point);
  } else if (-5 < point && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out.append(digits, length);
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits + 1, length - 1);
    }
    out += 'e';
    char exp[8];
    out.append(exp, std::to_chars(exp, exp + sizeof exp, exponent).ptr);
  }
}

std::string format_double(double value) {
  std::string out;
  append_double(out, value);
  return out;
}

}  // namespace folvane::wire
