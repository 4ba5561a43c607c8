// ImageInput on the wire: an object {"data": bytes, "filename": text} (other keys passed over)
// or an array [bytes, text].
#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "commands/wire_json.h"
#include "support/records.h"

namespace folvane::wire {

// Reads the elements in order; the first that fails ends the reading with its reason, and
// nothing read before it is kept.
std::expected<std::vector<ImageInput>, std::string> collect_image_inputs(
    std::span<const JsonValue> elements);

// Object form. Keys are visited in ascending byte order, so "data" is read before "filename"
// whatever their order in the text.
std::expected<ImageInput, std::string> visit_image_input_map(JsonValue object);

// Array form: exactly two elements, the bytes first.
std::expected<ImageInput, std::string> visit_image_input_seq(JsonValue array);

}  // namespace folvane::wire
