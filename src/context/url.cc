/*
 * Parses absolute URLs of the five special schemes into a Url and serialises them back. parse_url
 * cleans the input, reads the scheme, and splits the authority into userinfo, host and port. It
 * then normalises the path's dot segments and copies query and fragment, percent-encoding each
 * part with its own encode set. parse_host sends bracketed text to parse_ipv6 and hosts ending in
 * a numeric label to parse_ipv4, and lower-cases the rest. A port equal to the scheme default is
 * dropped, so href writes a port only when it differs.
 */
#include "context/url.h"

#include <array>
#include <charconv>
#include <vector>

namespace folvane {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::uint16_t port;
};
// Serves both as the list of accepted schemes and as their default ports; parse_url refuses any
// scheme missing here.
constexpr std::array<SpecialScheme, 5> kSchemes{{
    {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21}}};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
int hex_value(char c) { return is_digit(c) ? c - '0' : lower(c) - 'a' + 10; }

enum class EncodeSet { fragment, query, path, userinfo };

bool in_set(unsigned char c, EncodeSet set) {
  // Holds for every set, so percent_encode escapes each byte of a UTF-8 sequence on its own.
  if (c < 0x20 || c >= 0x7f) return true;  // C0 controls and every non-ASCII byte
  switch (set) {
    case EncodeSet::fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case EncodeSet::path:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' ||
             c == '{' || c == '}';
    case EncodeSet::userinfo:
      // The userinfo set extends the path set; the range '[' to '^' covers [, \, ] and ^.
      return in_set(c, EncodeSet::path) || c == '/' || c == ':' || c == ';' || c == '=' ||
             c == '@' || (c >= '[' && c <= '^') || c == '|';
  }
  return false;
}

// '%' is in no set, so existing escapes such as "%2F" pass through unchanged; a space becomes
// "%20".
std::string percent_encode(std::string_view s, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_set(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      // A '%' not followed by two hex digits is copied literally.
      out += s[i];
    }
  }
  return out;
}

// One part of an IPv4 address: decimal, octal after "0", hexadecimal after "0x".
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  int base = 10;
  // Example: "0x1F" is 31, "017" is octal 15, and "0" alone stays decimal.
  if (part.size() >= 2 && part[0] == '0' && lower(part[1]) == 'x') {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    // Non-hex characters get 99, so they fail in every base.
    const int digit = is_hex(c) ? hex_value(c) : 99;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Capping keeps the multiplication from overflowing; any capped value is still above every
    // limit parse_ipv4 accepts.
    if (value > 0xffffffffULL * 256) value = 0xffffffffULL * 256;  // saturate; too big anyway
  }
  return value;
}

bool ends_in_number(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  const auto dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_digit(c);
  // A last label like "1" or "255" makes the host an IPv4 address; otherwise only a "0x"
  // hexadecimal label does.
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' &&
         lower(last[1]) == 'x';
}

std::expected<std::string, std::string> parse_ipv4(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  std::vector<std::uint64_t> numbers;
  std::size_t start = 0;
  while (true) {
    const auto dot = host.find('.', start);
    const auto part = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    const auto n = parse_ipv4_number(part);
    if (part.empty() || !n) return std::unexpected("invalid IPv4 address");
    numbers.push_back(*n);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (numbers.size() > 4) return std::unexpected("invalid IPv4 address");
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::unexpected("invalid IPv4 address");
  // The last number fills all remaining bytes: it must be below 2^32 when alone and below 256 with
  // four parts.
  if (numbers.back() >= (1ULL << (8 * (5 - numbers.size()))))
    return std::unexpected("invalid IPv4 address");
  std::uint64_t address = numbers.back();
  // Example "192.168.1": 192 << 24 plus 168 << 16 plus the last number 1 gives 192.168.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// Bracketed IPv6: eight 16-bit pieces, serialised with the longest run of zeros compressed.
std::expected<std::string, std::string> parse_ipv6(std::string_view s) {
  std::array<std::uint16_t, 8> pieces{};
  int index = 0;
  int compress = -1;
  std::size_t i = 0;
  // A leading "::" starts compression at piece 0; a lone leading ':' is invalid.
  if (s.starts_with("::")) {
    compress = 0;
    i = 2;
  } else if (!s.empty() && s[0] == ':') {
    return std::unexpected("invalid IPv6 address");
  }
  while (i < s.size()) {
    if (index == 8) return std::unexpected("invalid IPv6 address");
    if (s[i] == ':') {
      // A ':' reached here completes a "::"; a second one is refused.
      if (compress != -1) return std::unexpected("invalid IPv6 address");
      ++i;
      compress = index;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    // At most four hex digits per piece, so the value stays below 65536.
    while (length < 4 && i < s.size() && is_hex(s[i])) {
      value = value * 16 + hex_value(s[i]);
      ++i;
      ++length;
    }
    if (length == 0) return std::unexpected("invalid IPv6 address");
    if (i < s.size()) {
      if (s[i] != ':') return std::unexpected("invalid IPv6 address");
      ++i;
      if (i == s.size()) return std::unexpected("invalid IPv6 address");
    }
    pieces[index++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // Moves the pieces after the "::" to the end. Example "1::2": pieces 1, 2 with compress 1
    // become 1, 0, 0, 0, 0, 0, 0, 2.
    int swaps = index - compress;
    index = 7;
    while (index != 0 && swaps > 0) {
      std::swap(pieces[index], pieces[compress + swaps - 1]);
      --index;
      --swaps;
    }
  } else if (index != 8) {
    return std::unexpected("invalid IPv6 address");
  }
  // best_len starts at 1, so only a run of two or more zero pieces is compressed, and on a tie the
  // first longest run wins.
  int best = -1, best_len = 1;
  for (int a = 0; a < 8;) {
    int b = a;
    while (b < 8 && pieces[b] == 0) ++b;
    if (b - a > best_len) {
      best = a;
      best_len = b - a;
    }
    a = b == a ? a + 1 : b;
  }
  std::string out = "[";
  for (int p = 0; p < 8; ++p) {
    if (p == best) {
      // Mid-address, the ':' before the run is already written, so one more gives "::". After the
      // run, the next piece adds no leading colon. Example: "[1::2]".
      out += p == 0 ? "::" : ":";
      p += best_len - 1;
      continue;
    }
    char buf[8];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, pieces[p], 16);
    out.append(buf, end);
    if (p != 7) out += ':';
  }
  return out + "]";
}

std::expected<std::string, std::string> parse_host(std::string_view input) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return std::unexpected("invalid IPv6 address");
    // Strips the brackets; parse_ipv6 puts them back in its output.
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // Decoding comes before the checks, so "%2F" in a host is caught as a forbidden '/'.
  std::string host = percent_decode(input);
  if (host.empty()) return std::unexpected("empty host");
  for (char& c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return std::unexpected("internationalised domain names are not supported");
    if (u <= 0x20 || u == 0x7f || std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos)
      return std::unexpected("forbidden code point in host");
    c = lower(c);
  }
  if (ends_in_number(host)) return parse_ipv4(host);
  return host;
}

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
bool is_double_dot(std::string_view s) {
  if (s.size() == 2) return s == "..";
  std::string l;
  for (char c : s) l += lower(c);
  return l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

}  // namespace

std::uint16_t Url::effective_port() const {
  if (port) return *port;
  for (const auto& s : kSchemes)
    if (s.name == scheme) return s.port;
  // 0 only for a scheme outside kSchemes, which parse_url never produces.
  return 0;
}

std::string Url::href() const {
  std::string out = scheme + "://";
  // The '@' is written when either credential is present; an empty username with a password gives
  // "://:pw@".
  if (!username.empty() || !password.empty()) {
    out += username;
    if (!password.empty()) out += ":" + password;
    out += "@";
  }
  out += host;
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::expected<Url, std::string> parse_url(std::string_view raw) {
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  // The trim above removes C0 controls and spaces at both ends; tabs and newlines are removed here
  // even from the middle.
  std::string input;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') input += c;

  Url url;
  std::size_t i = 0;
  // There is no base URL to resolve against, so any input not starting with a letter fails.
  if (input.empty() || !is_alpha(input[0])) return std::unexpected("relative URL without a base");
  while (i < input.size() && (is_alpha(input[i]) || is_digit(input[i]) || input[i] == '+' ||
                              input[i] == '-' || input[i] == '.'))
    url.scheme += lower(input[i++]);
  if (i == input.size() || input[i] != ':') return std::unexpected("relative URL without a base");
  ++i;
  bool special = false;
  for (const auto& s : kSchemes) special = special || s.name == url.scheme;
  if (!special) return std::unexpected("unsupported URL scheme \"" + url.scheme + "\"");

  while (i < input.size() && (input[i] == '/' || input[i] == '\\')) ++i;
  // Any number of slashes or backslashes before the authority was skipped above; the authority
  // runs to the first '/', '\', '?' or '#'.
  const std::size_t authority_end = input.find_first_of("/\\?#", i);
  std::string_view authority = std::string_view(input).substr(
      i, authority_end == std::string::npos ? std::string::npos : authority_end - i);
  i = authority_end == std::string::npos ? input.size() : authority_end;

  // The last '@' splits userinfo from host, so "a@b@host" has userinfo "a@b", whose '@' is then
  // encoded as %40.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    // The first ':' ends the username; later colons belong to the password and are encoded as %3A.
    const auto colon = userinfo.find(':');
    url.username = percent_encode(userinfo.substr(0, colon), EncodeSet::userinfo);
    if (colon != std::string_view::npos)
      url.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::userinfo);
    authority.remove_prefix(at + 1);
  }
  std::string_view host_part = authority;
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  // A ':' counts as the port separator only after any ']', so the colons inside an IPv6 literal
  // are not taken for one.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host_part = authority.substr(0, colon);
    const std::string_view digits = authority.substr(colon + 1);
    // An empty port, as in "host:", leaves the port absent.
    if (!digits.empty()) {
      std::uint32_t port = 0;
      for (char c : digits) {
        if (!is_digit(c)) return std::unexpected("invalid port");
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so a long digit string cannot overflow the 32-bit accumulator.
        if (port > 65535) return std::unexpected("port out of range");
      }
      url.port = static_cast<std::uint16_t>(port);
    }
  }
  auto host = parse_host(host_part);
  if (!host) return std::unexpected(host.error());
  url.host = std::move(*host);
  if (url.port) {
    const auto given = *url.port;
    url.port.reset();
    if (url.effective_port() != given) url.port = given;  // keep only a non-default port
  }

  const std::size_t path_end = input.find_first_of("?#", i);
  const std::string_view raw_path = std::string_view(input).substr(
      i, path_end == std::string::npos ? std::string::npos : path_end - i);
  std::vector<std::string> segments;
  // When not empty, raw_path begins with '/' or '\' because the authority ended there.
  std::size_t start = raw_path.empty() ? 0 : 1;  // skip the leading slash
  if (!raw_path.empty()) {
    while (true) {
      const auto next = raw_path.find_first_of("/\\", start);
      const std::string_view seg = raw_path.substr(
          start, next == std::string_view::npos ? std::string_view::npos : next - start);
      const bool last = next == std::string_view::npos;
      // Example "/a/b/../c" gives "/a/c". A final ".." or "." pushes an empty segment, so
      // "/a/b/.." gives "/a/".
      if (is_double_dot(seg)) {
        // At the root ".." is dropped: "/../x" gives "/x".
        if (!segments.empty()) segments.pop_back();
        if (last) segments.emplace_back();
      } else if (is_single_dot(seg)) {
        if (last) segments.emplace_back();
      } else {
        segments.push_back(percent_encode(seg, EncodeSet::path));
      }
      if (last) break;
      start = next + 1;
    }
  }
  for (const auto& s : segments) url.path += "/" + s;
  if (url.path.empty()) url.path = "/";
  i = path_end == std::string::npos ? input.size() : path_end;

  if (i < input.size() && input[i] == '?') {
    const auto hash = input.find('#', i);
    // The query ends at the first '#' after the '?'.
    url.query = percent_encode(
        std::string_view(input).substr(i + 1, hash == std::string::npos ? std::string::npos : hash - i - 1),
        EncodeSet::query);
    i = hash == std::string::npos ? input.size() : hash;
  }
  if (i < input.size() && input[i] == '#')
    url.fragment = percent_encode(std::string_view(input).substr(i + 1), EncodeSet::fragment);
  return url;
}

}  // namespace folvane
