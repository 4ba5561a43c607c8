/*
 * Reads a JPEG's width, height and EXIF orientation from its marker segments without decoding.
 * Both walkers step over fill bytes and standalone markers, skip every other segment by its 16-bit
 * length, and stop at SOS or EOI. read_jpeg_size reports failures as JpegHeaderError, while
 * read_jpeg_orientation falls back to 1. The orientation comes from the TIFF block inside the Exif
 * APP1 payload, read through TiffReader, whose reads are bounds-checked and follow the block's
 * byte order.
 */
#include "convert/jpeg_header.h"

#include <algorithm>
#include <iterator>

namespace folvane::convert {
namespace {

// Start-of-frame markers C0 to CF, leaving out DHT (C4), JPG (C8) and DAC (CC), which share that
// range.
bool is_frame_marker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// TEM and RST0 to RST7 carry no length field.
bool is_standalone(std::uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

std::unexpected<JpegHeaderError> unreadable(const char* why) {
  return std::unexpected(JpegHeaderError{JpegHeaderFailure::unreadable, why});
}

// Reads 16- and 32-bit numbers of a TIFF block in its own byte order; out of range reads give 0.
class TiffReader {
 public:
  explicit TiffReader(std::span<const std::uint8_t> block) : block_(block) {}
  bool start() {
    if (block_.size() < 8) return false;
    if (block_[0] == 'I' && block_[1] == 'I') little_ = true;
    else if (block_[0] == 'M' && block_[1] == 'M') little_ = false;
    else return false;
    return u16(2) == 42;
  }
  // Written so that `at + count` is never computed and cannot overflow.
  bool has(std::size_t at, std::size_t count) const {
    return at <= block_.size() && block_.size() - at >= count;
  }
  std::uint32_t u16(std::size_t at) const {
    if (!has(at, 2)) return 0;
    // In II order the bytes 2A 00 read as 42; in MM order the bytes 00 2A do.
    return little_ ? block_[at] | (block_[at + 1] << 8) : (block_[at] << 8) | block_[at + 1];
  }
  std::uint32_t u32(std::size_t at) const {
    if (!has(at, 4)) return 0;
    return little_ ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
  }

 private:
  std::span<const std::uint8_t> block_;
  bool little_ = false;
};

std::uint8_t exif_orientation(std::span<const std::uint8_t> tiff) {
  constexpr std::uint32_t kOrientationTag = 0x0112, kShort = 3;
  TiffReader reader(tiff);
  if (!reader.start()) return 1;
  // The first directory's offset is at byte 4, and each entry is 12 bytes: tag, type, count,
  // value. With the directory at 8, the first entry is at 10.
  const std::size_t directory = reader.u32(4);
  if (!reader.has(directory, 2)) return 1;
  const std::uint32_t entries = reader.u16(directory);
  for (std::uint32_t k = 0; k < entries; ++k) {
    const std::size_t entry = directory + 2 + std::size_t{12} * k;
    if (!reader.has(entry, 12)) break;
    if (reader.u16(entry) != kOrientationTag) continue;
    // Only a single SHORT is accepted; its value is the first two bytes of the value field.
    if (reader.u16(entry + 2) != kShort || reader.u32(entry + 4) != 1) return 1;
    const std::uint32_t value = reader.u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<std::uint8_t>(value) : 1;
  }
  return 1;
}

}  // namespace

std::expected<JpegSize, JpegHeaderError> read_jpeg_size(std::span<const std::uint8_t> data) {
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
    return std::unexpected(
        JpegHeaderError{JpegHeaderFailure::not_jpeg, "The image format could not be determined"});
  std::size_t i = 2;
  while (i < data.size()) {
    // Between segments the next byte must start a marker. The size reader fails on anything else,
    // while the orientation reader just stops.
    if (data[i] != 0xFF) return unreadable("JPEG marker expected");
    while (i < data.size() && data[i] == 0xFF) ++i;  // fill bytes
    if (i >= data.size()) break;
    const std::uint8_t marker = data[i++];
    if (marker == 0xD9 || marker == 0xDA) return unreadable("no frame header before the image data");
    if (is_standalone(marker)) continue;
    if (i + 2 > data.size()) break;
    // The length counts its own two bytes and `i` stands on them, so adding it reaches the next
    // marker: a length of 16 moves `i` on by 16.
    const std::size_t length = (std::size_t{data[i]} << 8) | data[i + 1];
    if (length < 2) return unreadable("invalid JPEG segment length");
    if (is_frame_marker(marker)) {
      // length, precision, height, width, components
      if (length < 8 || i + 7 > data.size()) break;
      const std::uint32_t height = (std::uint32_t{data[i + 3]} << 8) | data[i + 4];
      const std::uint32_t width = (std::uint32_t{data[i + 5]} << 8) | data[i + 6];
      if (width == 0 || height == 0) return unreadable("invalid JPEG image dimensions");
      return JpegSize{width, height};
    }
    i += length;
  }
  return unreadable("unexpected end of JPEG data");
}

std::uint8_t read_jpeg_orientation(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) return 1;
  std::size_t i = 2;
  while (i < data.size() && data[i] == 0xFF) {
    while (i < data.size() && data[i] == 0xFF) ++i;  // fill bytes
    if (i >= data.size()) break;
    const std::uint8_t marker = data[i++];
    if (marker == 0xD9 || marker == 0xDA) break;
    if (is_standalone(marker)) continue;
    if (i + 2 > data.size()) break;
    const std::size_t length = (std::size_t{data[i]} << 8) | data[i + 1];
    if (length < 2) break;
    // A segment cut short by the end of the file is read as far as it goes.
    const auto payload = data.subspan(i + 2, std::min(length - 2, data.size() - i - 2));
    if (marker == 0xE1 && payload.size() >= sizeof kExifHeader &&
        std::equal(std::begin(kExifHeader), std::end(kExifHeader), payload.begin()))
      return exif_orientation(payload.subspan(sizeof kExifHeader));
    // This may pass the end of the data; the loop condition then stops the walk.
    i += length;
  }
  return 1;
}

}  // namespace folvane::convert
