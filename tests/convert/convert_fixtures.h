// Inputs the conversion tests build for themselves: images made with libvips, PDFs made with
// qpdf, a private temporary folder, and a progress sink that records what it was sent.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "convert/convert.h"

namespace folvane::test {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points the process's temporary directory (TMPDIR) at a private folder for one test.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const std::filesystem::path& dir);
  ~ScopedTmpdir();

 private:
  std::string saved_;
  bool had_ = false;
};

// Lowers the largest file this process may write to `bytes`, as a full disk would stop it;
// write() then fails with EFBIG (the signal that would kill the process is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& data);

// A w × h JPEG of one flat colour with `bands` components (1 grey, 3 RGB, 4 CMYK).
Bytes make_jpeg(int width, int height, int bands, std::vector<double> colour);
// A PNG from raw pixel samples (8-bit unless sixteen_bit), `bands` per pixel.
Bytes make_png(int width, int height, int bands, const std::vector<int>& samples,
               bool sixteen_bit = false);

// A 2 × 2 8-bit RGB image of the given samples, saved by the image library in `suffix`'s format
// (".webp" lossless, ".tif", ".gif", ".bmp", ...).
Bytes make_rgb_image(const std::vector<int>& samples, const std::string& suffix);
// The same for any size, with 3 (RGB) or 4 (RGBA) 8-bit samples a pixel.
Bytes make_image(int width, int height, int bands, const std::vector<int>& samples,
                 const std::string& suffix);

// An APP1 "Exif" segment (FF E1, length, "Exif" 00 00, TIFF block) whose first directory holds
// one entry. Layout from its first byte: the TIFF block at 10, its directory offset at 14, the
// entry count at 18, the entry at 20 (tag, type, count, value), the next-directory offset at 32.
struct ExifEntry {
  std::uint16_t tag = 0x0112;  // orientation
  std::uint16_t type = 3;      // SHORT
  std::uint32_t count = 1;
  std::uint16_t value = 1;
};
Bytes exif_segment(const ExifEntry& entry, bool big_endian);
// `jpeg` with `segment` inserted right after its start marker.
Bytes insert_after_soi(const Bytes& jpeg, const Bytes& segment);

struct Rgb {
  int r = 0, g = 0, b = 0;
};
// One pixel of an image file, as 8-bit RGB.
Rgb pixel_at(const std::string& path, int x, int y);
struct Size {
  int width = 0, height = 0;
};
Size image_size(const std::string& path);

// Every pixel of an 8-bit image file, decoded by libvips: rows of `bands` bytes, no padding.
struct Pixels {
  int width = 0, height = 0, bands = 0;
  std::vector<std::uint8_t> bytes;
};
Pixels read_pixels(const std::string& path);

// The first band of an image file, decoded row by row to the last (a truncated or damaged file
// throws): its lowest value, where one such pixel lies, and its mean. Holds no more than a few
// rows at a time, however large the image.
struct BandStats {
  int min = 0, min_x = 0, min_y = 0;
  double mean = 0;
};
BandStats first_band_stats(const std::string& path);

struct TestPage {
  double width = 612;
  double height = 792;
  std::string content;            // the page's content stream
  bool annotated = false;         // adds a square annotation and a form field, see make_pdf
};
// Writes a PDF with one page per shape. An annotated page gets a square annotation over
// [10 10 30 30] whose appearance fills green, and a text-field widget over [40 10 60 30] whose
// appearance fills yellow, listed in the document's AcroForm.
void make_pdf(const std::string& path, const std::vector<TestPage>& pages,
              const std::string& user_password = "");

class RecordingSink : public ProgressSink {
 public:
  void convert_progress(const ConvertProgress& progress) override;
  std::vector<ConvertProgress> events() const;

 private:
  mutable std::mutex lock_;
  std::vector<ConvertProgress> events_;
};

}  // namespace folvane::test
