// The page PNG writer against an independent decoder (libvips over libpng): every byte of every
// pixel comes back, alpha included, whatever the row padding, size or order of the images.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "convert/png_file_encoder.h"
#include "convert_fixtures.h"

namespace folvane::convert {
namespace {

struct Rows {
  int width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bytes;  // stride * height, padding included
};

enum class Fill { kNoise, kWhite, kRamps };

// Noise is incompressible and has every alpha value, 0 included (its colour must survive too).
Rows make_rows(int width, int height, int padding, Fill fill) {
  Rows r{width, height, width * 4 + padding, {}};
  r.bytes.resize(static_cast<std::size_t>(r.stride) * height, 0xAB);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 4; ++x) {
      std::uint8_t& b = r.bytes[static_cast<std::size_t>(y) * r.stride + x];
      switch (fill) {
        case Fill::kNoise:
          seed = seed * 1664525u + 1013904223u;
          b = static_cast<std::uint8_t>(seed >> 24);
          break;
        case Fill::kWhite: b = 0xFF; break;
        case Fill::kRamps: b = static_cast<std::uint8_t>(x % 4 == 3 ? 255 : (x * 7 + y * 3) % 256); break;
      }
    }
  }
  return r;
}

TEST(PngEncoderTest, DecodedPixelsEqualTheRows) {
  test::TempDir dir;
  PngEncoder encoder;  // one encoder for all, as an export uses it page after page
  struct Case {
    const char* name;
    int width, height, padding;
    Fill fill;
  } cases[] = {
      {"one pixel", 1, 1, 0, Fill::kNoise},
      {"odd width, padded rows", 17, 9, 12, Fill::kNoise},
      {"noise over several IDAT chunks", 400, 300, 0, Fill::kNoise},
      {"smaller image after a larger one", 5, 4, 4, Fill::kRamps},
      {"white page", 300, 200, 0, Fill::kWhite},
      {"colour ramps", 123, 77, 0, Fill::kRamps},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rows rows = make_rows(c.width, c.height, c.padding, c.fill);
    // A name of its own: libvips keeps what it opened by file name.
    const std::string path = dir.file("out" + std::to_string(++n) + ".png");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    auto written = encoder.encode_to_fd(fd, rows.bytes.data(), c.width, c.height, rows.stride);
    ::close(fd);
    ASSERT_TRUE(written) << written.error();

    const test::Pixels decoded = test::read_pixels(path);
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    ASSERT_EQ(decoded.bands, 4);
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width * 4; ++x)
        differing += decoded.bytes[static_cast<std::size_t>(y) * c.width * 4 + x] !=
                     rows.bytes[static_cast<std::size_t>(y) * rows.stride + x];
    EXPECT_EQ(differing, 0);
  }
}

TEST(PngEncoderTest, FailuresAreReported) {
  PngEncoder encoder;
  const Rows rows = make_rows(64, 64, 0, Fill::kNoise);
  // A full disk: the system's description.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  auto written = encoder.encode_to_fd(full, rows.bytes.data(), 64, 64, rows.stride);
  ::close(full);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No space left on device");

  struct Case {
    const char* name;
    int width, height, stride;
  } cases[] = {
      {"no width", 0, 64, 256},
      {"no height", 64, 0, 256},
      {"rows shorter than the width", 64, 64, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto refused = encoder.encode_to_fd(-1, rows.bytes.data(), c.width, c.height, c.stride);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "image dimensions out of range for PNG");
  }
}

}  // namespace
}  // namespace folvane::convert
