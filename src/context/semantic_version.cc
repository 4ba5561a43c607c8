/*
 * Parses and prints semantic versions. parse_semantic_version peels build metadata off at the
 * first '+', then pre-release off the rest at the first '-', and checks each with
 * check_identifiers. Only then does it read the three core numbers through parse_number. Every
 * failure comes back as an error text, not an exception. to_string rebuilds the parts in the same
 * order, so an accepted version prints back as the text it came from.
 */
#include "context/semantic_version.h"

#include <charconv>

namespace folvane {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::expected<std::uint64_t, std::string> parse_number(std::string_view part, const char* what) {
  if (part.empty()) return std::unexpected(std::string("empty ") + what + " version number");
  for (char c : part)
    if (!is_digit(c))
      return std::unexpected(std::string("unexpected character in ") + what + " version number");
  // Zero alone is allowed, but "01" is refused.
  if (part.size() > 1 && part[0] == '0')
    return std::unexpected(std::string("leading zero in ") + what + " version number");
  std::uint64_t value = 0;
  // from_chars reports out-of-range past 2^64 - 1, so "18446744073709551616" lands in the error
  // below.
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size())
    return std::unexpected(std::string(what) + " version number is too large");
  return value;
}

// Dot-separated identifiers; numeric ones of a pre-release carry no leading zero.
std::expected<void, std::string> check_identifiers(std::string_view part, bool pre_release) {
  const char* what = pre_release ? "pre-release" : "build metadata";
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id = part.substr(start, dot == std::string_view::npos ? part.npos : dot - start);
    // Catches "rc..1", a trailing dot, and an empty part right after '-' or '+'.
    if (id.empty()) return std::unexpected(std::string("empty identifier in ") + what);
    bool numeric = true;
    for (char c : id) {
      if (!is_identifier_char(c))
        return std::unexpected(std::string("unexpected character in ") + what);
      numeric = numeric && is_digit(c);
    }
    // Only pre-release refuses "01"; build metadata such as "001" passes.
    if (pre_release && numeric && id.size() > 1 && id[0] == '0')
      return std::unexpected("leading zero in numeric pre-release identifier");
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

std::string SemanticVersion::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) s += "-" + pre_release;
  if (!build_metadata.empty()) s += "+" + build_metadata;
  return s;
}

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  std::string_view rest = text;
  // Build metadata is split off first so that a '-' inside it, as in "1.0.0+a-b", is not taken for
  // a pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    v.build_metadata = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    if (auto ok = check_identifiers(v.build_metadata, false); !ok) return std::unexpected(ok.error());
  }
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre_release = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    if (auto ok = check_identifiers(v.pre_release, true); !ok) return std::unexpected(ok.error());
  }
  const auto dot1 = rest.find('.');
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos)
    return std::unexpected("expected major.minor.patch in \"" + std::string(text) + "\"");
  auto major = parse_number(rest.substr(0, dot1), "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parse_number(rest.substr(dot2 + 1), "patch");
  if (!patch) return std::unexpected(patch.error());
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

}  // namespace folvane
