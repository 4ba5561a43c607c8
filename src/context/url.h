// URLs of the network schemes (http, https, ws, wss, ftp), parsed by the WHATWG URL Standard's
// rules for special schemes: no base URL, no internationalised domain names.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace folvane {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::string host;  // lower-case domain, dotted IPv4, or bracketed IPv6
  std::optional<std::uint16_t> port;  // absent when it is the scheme's default
  std::string path;                   // always begins with "/"
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  std::uint16_t effective_port() const;
  std::string href() const;  // the serialised form
};

std::expected<Url, std::string> parse_url(std::string_view input);

}  // namespace folvane
