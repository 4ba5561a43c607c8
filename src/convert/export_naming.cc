/*
 * Derives the file names and pixel sizes of exported page images. The base name comes from a given
 * prefix or from a valid UTF-8 file stem, and page_file_name numbers each page. page_pixels turns
 * a page's size in points into pixels, and oversized_page refuses a bitmap above kMaxPagePixels.
 */
#include "convert/export_naming.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <limits>

namespace folvane::convert {
namespace {

bool valid_utf8(const std::string& text) {
  std::size_t i = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  while (i < text.size()) {
    const unsigned char c = s[i];
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return false;
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin rejects overlong forms such as C0 80 for NUL; surrogates and values past U+10FFFF are
    // refused as well.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> utf8_file_stem(const std::string& path) {
  const std::filesystem::path p(path);
  if (!p.has_filename()) return std::nullopt;
  std::string name = p.filename().string();
  // A path like "a/.." still has a filename, so these two must be excluded here.
  if (name == "." || name == "..") return std::nullopt;
  std::string stem = p.stem().string();
  if (stem.empty() || !valid_utf8(stem)) return std::nullopt;
  return stem;
}

std::string export_base_name(const std::string& input_path,
                             const std::optional<std::string>& name_prefix) {
  if (name_prefix) return *name_prefix;
  return utf8_file_stem(input_path).value_or("page");
}

bool is_png_format(const std::string& format) { return format == "png"; }

std::string page_file_name(const std::string& base, std::uint32_t page_number, bool png) {
  std::string number = std::to_string(page_number);
  // Pads to at least three digits: 7 gives "007", while 1234 stays "1234".
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return base + "_page_" + number + (png ? ".png" : ".jpg");
}

std::int32_t page_pixels(float points, std::uint32_t dpi) {
  const float scale = static_cast<float>(dpi) / 72.0f;
  // Example: 612 points at 144 dpi is 612 * 2 = 1224 pixels.
  const float pixels = points * scale;
  if (std::isnan(pixels)) return 0;
  // 2147483520 is the largest float below 2^31.
  if (pixels >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (pixels < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(pixels);
}

std::optional<std::string> oversized_page(std::int32_t w, std::int32_t h) {
  if (w <= 0 || h <= 0) return std::nullopt;  // no bitmap at all: the render fails as it is
  // The product is taken in 64 bits so large sides cannot overflow. 16384 x 16384 is exactly the
  // cap and passes, while 16385 x 16384 is refused.
  if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= kMaxPagePixels) {
    return std::nullopt;
  }
  return "the page would be " + std::to_string(w) + "x" + std::to_string(h) +
         " pixels, more than the " + std::to_string(kMaxPagePixels) +
         " pixels a page may have; choose a lower resolution";
}

}  // namespace folvane::convert
