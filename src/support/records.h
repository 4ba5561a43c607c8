// The records the native commands exchange with the page. The engines fill them; the wire
// code of commands/ turns them into JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace folvane {

using Bytes = std::vector<std::uint8_t>;

struct CompressResult {
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  double percent_saved = 0.0;
};

struct CompressBytesResult {
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  double percent_saved = 0.0;
  Bytes data;  // the compressed document
};

// One image handed to the images-to-PDF command as bytes; only the name's extension is used.
struct ImageInput {
  Bytes data;
  std::string filename;
};

struct ImagesToPdfResult {
  std::string output_path;
  std::uint32_t page_count = 0;
  std::uint64_t total_size = 0;
};

struct PageImage {
  std::uint32_t page_number = 0;  // 1-based
  std::string file_path;
  std::string file_name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t file_size = 0;
};

// Payload of the "convert-progress" event.
struct ConvertProgress {
  std::uint32_t current_page = 0;  // 1-based
  std::uint32_t total_pages = 0;
};

}  // namespace folvane
