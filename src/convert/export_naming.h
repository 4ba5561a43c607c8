// Names and pixel sizes of exported page images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace folvane::convert {

// name_prefix when given (even empty), else the input file's stem when it is valid UTF-8,
// else "page".
std::string export_base_name(const std::string& input_path,
                             const std::optional<std::string>& name_prefix);

// The stem of a path's last component, when there is one and it is valid UTF-8.
std::optional<std::string> utf8_file_stem(const std::string& path);

// "png" only for exactly "png"; every other format text means JPEG.
bool is_png_format(const std::string& format);

// "{base}_page_{p:03}.{ext}"
std::string page_file_name(const std::string& base, std::uint32_t page_number, bool png);

// Points times dpi/72, all in 32-bit floats, truncated toward zero into a signed 32-bit integer
// (saturating; not-a-number gives 0).
std::int32_t page_pixels(float points, std::uint32_t dpi);

// The most pixels a page is rendered to. Its bitmap takes 4 bytes a pixel, 1 GiB at the cap, and
// the encoders add little to it (JPEG reads the rows in place, a PNG this large is deflated in
// bands), so an export peaks at about 1.1 GB. A0 paper at 300 dpi is about half the cap; 2A0 at
// 300 dpi is more.
inline constexpr std::uint64_t kMaxPagePixels = std::uint64_t{1} << 28;

// Why a w x h render is refused, or nullopt when it fits within kMaxPagePixels.
std::optional<std::string> oversized_page(std::int32_t w, std::int32_t h);

}  // namespace folvane::convert
