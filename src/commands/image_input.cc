/*
 * Decodes image inputs from parsed JSON in the two shapes allowed: an object or a two-element
 * array. collect_image_inputs walks the list, picks a reader by each element's JSON kind, and
 * stops at the first failure, returning only that reason. The object reader first rebuilds the
 * member list, keeping the last value of a repeated key, and sorts it by key, so "data" is read
 * before "filename". The array reader checks the element count as it decodes, so which error is
 * reported depends on where the first problem lies.
 */
#include "commands/image_input.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "commands/wire_reader.h"
#include "commands/wire_reasons.h"

namespace folvane::wire {

std::expected<std::vector<ImageInput>, std::string> collect_image_inputs(
    std::span<const JsonValue> elements) {
  std::vector<ImageInput> out;
  out.reserve(cautious_capacity(elements.size(), kImageInputWeight));
  for (const JsonValue& element : elements) {
    std::expected<ImageInput, std::string> input;
    if (element.kind == JsonKind::object) {
      input = visit_image_input_map(element);
    } else if (element.kind == JsonKind::array) {
      input = visit_image_input_seq(element);
    } else {
      // Anything other than an object or an array, such as a string or a number, fails here with a
      // type reason.
      return std::unexpected(invalid_type(describe_value(element), expecting::kImageInput));
    }
    if (!input) return std::unexpected(std::move(input.error()));
    out.push_back(std::move(*input));
  }
  return out;
}

std::expected<ImageInput, std::string> visit_image_input_map(JsonValue object) {
  // The object as the argument parse leaves it: keys decoded, a repeated key keeping its last
  // value, visited in ascending byte order.
  std::vector<std::pair<std::string, JsonValue>> members;
  for_each_member(object, [&](std::string_view raw_key, JsonValue value) {
    // raw_key is the text between the quotes; widening it by one character on each side gives back
    // the quoted token, so decode_string handles its escapes. For example, a key of 4 characters
    // becomes a 6-character view.
    std::string key = decode_string(std::string_view(raw_key.data() - 1, raw_key.size() + 2));
    auto same = std::find_if(members.begin(), members.end(),
                             [&](const auto& member) { return member.first == key; });
    // A later duplicate overwrites the earlier value in place, so after the walk each key appears
    // once, holding its last value.
    if (same != members.end()) {
      same->second = value;
    } else {
      members.emplace_back(std::move(key), value);
    }
    return true;
  });
  std::sort(members.begin(), members.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  std::optional<Bytes> data;
  std::optional<std::string> filename;
  for (const auto& [key, value] : members) {
    if (key == "data") {
      if (data) return std::unexpected(duplicate_field("data"));
      auto bytes = decode_bytes(value);
      if (!bytes) return std::unexpected(std::move(bytes.error()));
      data = std::move(*bytes);
    } else if (key == "filename") {
      if (filename) return std::unexpected(duplicate_field("filename"));
      auto text = decode_text(value);
      if (!text) return std::unexpected(std::move(text.error()));
      filename = std::move(*text);
    }
  }
  // A missing "data" is reported before a missing "filename", so {} yields the missing-data
  // reason.
  if (!data) return std::unexpected(missing_field("data"));
  if (!filename) return std::unexpected(missing_field("filename"));
  return ImageInput{std::move(*data), std::move(*filename)};
}

std::expected<ImageInput, std::string> visit_image_input_seq(JsonValue array) {
  std::vector<JsonValue> elements;
  for_each_element(array, [&](JsonValue element) {
    elements.push_back(element);
    return true;
  });
  // Examples: [] fails with length 0. In [x], x is decoded first, so a bad first element reports
  // its decode error rather than the length 1. A third element is refused with its count only
  // after both of the first two decode.
  if (elements.empty())
    return std::unexpected(invalid_length(0, expecting::kImageInputElements));
  auto data = decode_bytes(elements[0]);
  if (!data) return std::unexpected(std::move(data.error()));
  if (elements.size() == 1)
    return std::unexpected(invalid_length(1, expecting::kImageInputElements));
  auto filename = decode_text(elements[1]);
  if (!filename) return std::unexpected(std::move(filename.error()));
  if (elements.size() > 2)
    return std::unexpected(invalid_length(elements.size(), expecting::kFewerElements));
  return ImageInput{std::move(*data), std::move(*filename)};
}

}  // namespace folvane::wire
