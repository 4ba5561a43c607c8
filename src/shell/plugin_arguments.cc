/*
 * Parses a call's argument text once into a wire::ArgumentObject and reads typed values from it.
 * Every getter goes through value(), which treats null like an absent key, then decodes with a
 * wire helper. Failures become the argument error text naming command and key, built by invalid()
 * and missing().
 */
#include "shell/plugin_arguments.h"

#include <utility>

#include "commands/wire_reasons.h"

namespace folvane {

std::expected<PluginArguments, std::string> PluginArguments::parse(const Invocation& call, std::string_view command) {
  PluginArguments args;
  // Copied, so the error texts built later do not depend on the caller's view.
  args.command_ = std::string(command);
  // An empty argument text parses as an empty object, so each key reads as missing instead of the
  // parse failing.
  const std::string_view body = call.arguments.empty() ? std::string_view("{}") : std::string_view(call.arguments);
  auto object = wire::ArgumentObject::parse(body);
  if (!object) return std::unexpected("invalid args for command `" + args.command_ + "`: " + object.error());
  args.object_ = std::move(*object);
  return args;
}

std::string PluginArguments::invalid(std::string_view key, std::string reason) const {
  return wire::argument_error_text(command_, key, {wire::ArgumentFailure::Kind::invalid, std::move(reason)});
}

std::string PluginArguments::missing(std::string_view key) const {
  return wire::argument_error_text(command_, key, {wire::ArgumentFailure::Kind::missing, {}});
}

std::optional<wire::JsonValue> PluginArguments::value(std::string_view key) const {
  const wire::JsonValue* v = object_.find(key);
  // Null and absent are one case here, so a required getter reports a null value as missing.
  if (!v || v->kind == wire::JsonKind::null) return std::nullopt;
  return *v;
}

std::expected<std::string, std::string> PluginArguments::text(std::string_view key) const {
  auto v = value(key);
  if (!v) return std::unexpected(missing(key));
  auto decoded = wire::decode_text(*v);
  if (!decoded) return std::unexpected(invalid(key, decoded.error()));
  return decoded;
}

std::expected<std::string, std::string> PluginArguments::path(std::string_view key) const {
  auto decoded = text(key);
  // Only a successfully decoded text is checked for NUL; a decoding failure passes through
  // unchanged.
  if (decoded && decoded->find('\0') != std::string::npos)
    return std::unexpected(invalid(key, wire::nul_in_path(*decoded)));
  return decoded;
}

std::expected<std::vector<std::string>, std::string> PluginArguments::text_list(std::string_view key) const {
  auto v = value(key);
  if (!v) return std::unexpected(missing(key));
  auto decoded = wire::decode_text_list(*v);
  if (!decoded) return std::unexpected(invalid(key, decoded.error()));
  return decoded;
}

std::expected<std::uint32_t, std::string> PluginArguments::u32(std::string_view key) const {
  auto v = value(key);
  if (!v) return std::unexpected(missing(key));
  auto decoded = wire::decode_u32(*v);
  if (!decoded) return std::unexpected(invalid(key, decoded.error()));
  return decoded;
}

std::expected<Bytes, std::string> PluginArguments::bytes(std::string_view key) const {
  auto v = value(key);
  if (!v) return std::unexpected(missing(key));
  auto decoded = wire::decode_bytes(*v);
  if (!decoded) return std::unexpected(invalid(key, decoded.error()));
  return decoded;
}

std::expected<std::optional<std::string>, std::string> PluginArguments::optional_text(std::string_view key) const {
  auto v = value(key);
  if (!v) return std::optional<std::string>();
  auto decoded = wire::decode_text(*v);
  if (!decoded) return std::unexpected(invalid(key, decoded.error()));
  return std::optional<std::string>(std::move(*decoded));
}

std::optional<wire::JsonValue> member_of(wire::JsonValue object, std::string_view key) {
  // A value that is not an object has no members to find.
  if (object.kind != wire::JsonKind::object) return std::nullopt;
  std::optional<wire::JsonValue> found;
  wire::for_each_member(object, [&](std::string_view raw_key, wire::JsonValue v) {
    if (raw_key == key) found = v;  // the last one wins, as for the top level
    return true;
  });
  // Null counts as absent, and this is checked after the scan. For {"a":1,"a":null} the last "a"
  // wins, so nothing is returned.
  if (found && found->kind == wire::JsonKind::null) return std::nullopt;
  return found;
}

}  // namespace folvane
