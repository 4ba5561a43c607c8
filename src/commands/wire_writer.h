// The replies' JSON texts: compact, keys in each record's fixed order, byte buffers as arrays
// of decimal numbers. The writers cannot fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/records.h"

namespace folvane {

std::string serialize_compress_result(const CompressResult& result);
std::string serialize_compress_bytes_result(const CompressBytesResult& result);
std::string serialize_images_to_pdf_result(const ImagesToPdfResult& result);
std::string serialize_page_image(const PageImage& page);
std::string encode_page_list(std::span<const PageImage> pages);
std::string serialize_convert_progress(const ConvertProgress& progress);

namespace wire {

// Appends "[", the bytes in decimal separated by ",", "]".
void append_byte_array(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace wire
}  // namespace folvane
