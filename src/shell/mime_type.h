// How the asset scheme names the type of what it serves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace folvane {

// By the file name's extension; "application/octet-stream" when it says nothing.
std::string_view mime_type_for_extension(std::string_view path);

// By the leading bytes; empty when they say nothing or only that the content is text.
std::string_view sniff_mime_type(std::span<const std::uint8_t> content);

// SVG by its extension; anything else by its content, falling back to the extension.
std::string_view asset_mime_type(std::string_view path, std::span<const std::uint8_t> content);

}  // namespace folvane
