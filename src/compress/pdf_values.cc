/*
 * Reads PDF values only as they are stored in the object, never following a reference. Integers
 * come back as they are, and reals are parsed from their text and truncated with saturation. Names
 * lose their slash, and a dictionary entry is given only when the key is present.
 */
#include "compress/pdf_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace folvane::compress {

std::int64_t saturating_truncate(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact in a double. A value at or above it does not fit int64_t, while -2^63 does,
  // hence >= above and < below.
  constexpr double two_to_63 = 9223372036854775808.0;
  if (value >= two_to_63) return std::numeric_limits<std::int64_t>::max();
  if (value < -two_to_63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(value));
}

std::optional<std::int64_t> stored_integer(QPDFObjectHandle value) {
  if (value.isIndirect()) return std::nullopt;
  if (value.isInteger()) return static_cast<std::int64_t>(value.getIntValue());
  if (value.isReal()) {
    std::string text = value.getRealValue();
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    double parsed = 0.0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // An overflowing literal such as 1e400 becomes a signed infinity, so the truncation gives the
    // int64 limit. Unparsable text gives 0.
    if (error == std::errc::result_out_of_range) {
      parsed = digits.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
    } else if (error != std::errc()) {
      parsed = 0.0;
    }
    return saturating_truncate(parsed);
  }
  return std::nullopt;
}

std::optional<std::string> stored_name(QPDFObjectHandle value) {
  if (value.isIndirect() || !value.isName()) return std::nullopt;
  std::string name = value.getName();
  if (name.starts_with('/')) name.erase(0, 1);
  return name;
}

std::optional<QPDFObjectHandle> stored_entry(QPDFObjectHandle dict, const std::string& key) {
  if (!dict.isDictionary() || !dict.hasKey(key)) return std::nullopt;
  return dict.getKey(key);
}

}  // namespace folvane::compress
