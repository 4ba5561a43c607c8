// The page PNG writer against an independent decoder (libvips over libpng): every byte of every
// pixel comes back, alpha included, whatever the row padding, size or order of the images, and
// whether the image is compressed whole or in bands.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <string>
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

// Above this many pixels the second encoder of the tests works in bands, so that the few-pixel
// images between the larger ones go whole through the same encoder.
constexpr std::uint64_t kTestOneShotPixels = 4096;

std::expected<void, std::string> encode_file(PngEncoder& encoder, const Rows& rows,
                                             const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return std::unexpected(std::string("cannot create ") + path);
  auto written = encoder.encode_to_fd(fd, rows.bytes.data(), rows.width, rows.height, rows.stride);
  ::close(fd);
  return written;
}

TEST(PngEncoderTest, DecodedPixelsEqualTheRows) {
  test::TempDir dir;
  // Each encoder takes all the images, as an export uses one page after page.
  PngEncoder whole;
  PngEncoder banded(kTestOneShotPixels);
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
      // 2.4 MB of filtered rows: the band (1 MiB) fills twice, mid-row.
      {"noise over several bands", 1000, 601, 8, Fill::kNoise},
      // Each row alone is more than a band.
      {"rows longer than a band", 300001, 3, 4, Fill::kRamps},
  };
  int n = 0;
  for (PngEncoder* encoder : {&whole, &banded}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (encoder == &whole ? ", whole" : ", in bands"));
      const Rows rows = make_rows(c.width, c.height, c.padding, c.fill);
      // A name of its own: libvips keeps what it opened by file name.
      const std::string path = dir.file("out" + std::to_string(++n) + ".png");
      auto written = encode_file(*encoder, rows, path);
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
}

using test::FileSizeLimit;

TEST(PngEncoderTest, FailuresAreReported) {
  test::TempDir dir;
  PngEncoder whole;
  PngEncoder banded(kTestOneShotPixels);
  // 2.4 MB of noise: several bands, and as much compressed.
  const Rows rows = make_rows(1000, 601, 0, Fill::kNoise);
  for (PngEncoder* encoder : {&whole, &banded}) {
    SCOPED_TRACE(encoder == &whole ? "whole" : "in bands");
    // A full disk, before the first byte: the system's description.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    auto written = encoder->encode_to_fd(full, rows.bytes.data(), rows.width, rows.height,
                                         rows.stride);
    ::close(full);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "No space left on device");
    // A disk that fills after the first megabyte, amid the compressed rows.
    {
      FileSizeLimit limit(1 << 20);
      written = encode_file(*encoder, rows, dir.file("cut.png"));
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "File too large");
  }

  PngEncoder encoder;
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
