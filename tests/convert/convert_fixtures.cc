#include "convert_fixtures.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vips/vips8>

namespace folvane::test {

using vips::VImage;

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "folvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedTmpdir::ScopedTmpdir(const std::filesystem::path& dir) {
  if (const char* old = ::getenv("TMPDIR")) {
    had_ = true;
    saved_ = old;
  }
  ::setenv("TMPDIR", dir.c_str(), 1);
}

ScopedTmpdir::~ScopedTmpdir() {
  if (had_) ::setenv("TMPDIR", saved_.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &old_);
  rlimit lowered = old_;
  lowered.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_);
  ::signal(SIGXFSZ, old_handler_);
}

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

Bytes take_blob(void* data, std::size_t size) {
  Bytes out(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
  g_free(data);
  return out;
}

}  // namespace

Bytes make_jpeg(int width, int height, int bands, std::vector<double> colour) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  VImage image = VImage::black(width, height, VImage::option()->set("bands", bands))
                     .linear({1.0}, colour)
                     .cast(VIPS_FORMAT_UCHAR);
  VipsInterpretation kind = bands == 1   ? VIPS_INTERPRETATION_B_W
                            : bands == 4 ? VIPS_INTERPRETATION_CMYK
                                         : VIPS_INTERPRETATION_sRGB;
  image = image.copy(VImage::option()->set("interpretation", kind));
  void* data = nullptr;
  std::size_t size = 0;
  image.write_to_buffer(".jpg", &data, &size, VImage::option()->set("Q", 90));
  return take_blob(data, size);
}

Bytes make_png(int width, int height, int bands, const std::vector<int>& samples,
               bool sixteen_bit) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  std::vector<std::uint16_t> wide(samples.begin(), samples.end());
  std::vector<std::uint8_t> narrow(samples.begin(), samples.end());
  VImage image =
      sixteen_bit
          ? VImage::new_from_memory(wide.data(), wide.size() * 2, width, height, bands,
                                    VIPS_FORMAT_USHORT)
          : VImage::new_from_memory(narrow.data(), narrow.size(), width, height, bands,
                                    VIPS_FORMAT_UCHAR);
  VipsInterpretation kind =
      bands <= 2 ? (sixteen_bit ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                 : (sixteen_bit ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
  image = image.copy(VImage::option()->set("interpretation", kind));
  void* data = nullptr;
  std::size_t size = 0;
  image.write_to_buffer(".png", &data, &size);
  return take_blob(data, size);
}

Bytes make_rgb_image(const std::vector<int>& samples, const std::string& suffix) {
  return make_image(2, 2, 3, samples, suffix);
}

Bytes make_image(int width, int height, int bands, const std::vector<int>& samples,
                 const std::string& suffix) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  std::vector<std::uint8_t> narrow(samples.begin(), samples.end());
  VImage image = VImage::new_from_memory(narrow.data(), narrow.size(), width, height, bands,
                                         VIPS_FORMAT_UCHAR)
                     .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  void* data = nullptr;
  std::size_t size = 0;
  if (suffix == ".bmp") {
    VipsBlob* blob = image.magicksave_buffer(VImage::option()->set("format", "bmp"));
    std::size_t length = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(vips_blob_get(blob, &length));
    Bytes out(bytes, bytes + length);
    vips_area_unref(VIPS_AREA(blob));
    return out;
  } else {
    image.write_to_buffer((suffix == ".webp" ? suffix + "[lossless]" : suffix).c_str(), &data, &size);
  }
  return take_blob(data, size);
}

Bytes exif_segment(const ExifEntry& entry, bool big_endian) {
  Bytes segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  auto put = [&](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      const int shift = 8 * (big_endian ? bytes - 1 - k : k);
      segment.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  segment.push_back(big_endian ? 'M' : 'I');
  segment.push_back(big_endian ? 'M' : 'I');
  put(42, 2);
  put(8, 4);  // the first directory follows the header
  put(1, 2);
  put(entry.tag, 2);
  put(entry.type, 2);
  put(entry.count, 4);
  put(entry.value, 2);
  put(0, 2);  // the rest of the value field
  put(0, 4);  // no next directory
  const std::size_t length = segment.size() - 2;
  segment[2] = static_cast<std::uint8_t>(length >> 8);
  segment[3] = static_cast<std::uint8_t>(length);
  return segment;
}

Bytes insert_after_soi(const Bytes& jpeg, const Bytes& segment) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

Rgb pixel_at(const std::string& path, int x, int y) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  VImage image = VImage::new_from_file(path.c_str());
  std::vector<double> p = image.getpoint(x, y);
  if (p.size() >= 3) return Rgb{static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2])};
  return Rgb{static_cast<int>(p[0]), static_cast<int>(p[0]), static_cast<int>(p[0])};
}

Size image_size(const std::string& path) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  VImage image = VImage::new_from_file(path.c_str());
  return Size{image.width(), image.height()};
}

Pixels read_pixels(const std::string& path) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  VImage image = VImage::new_from_file(path.c_str(), VImage::option()->set("access", "sequential"));
  if (image.format() != VIPS_FORMAT_UCHAR) throw std::runtime_error("not 8-bit: " + path);
  std::size_t size = 0;
  void* data = image.write_to_memory(&size);
  Pixels out{image.width(), image.height(), image.bands(),
             std::vector<std::uint8_t>(static_cast<std::uint8_t*>(data),
                                       static_cast<std::uint8_t*>(data) + size)};
  g_free(data);
  return out;
}

BandStats first_band_stats(const std::string& path) {
  if (VIPS_INIT("convert-tests") != 0) throw std::runtime_error("vips");
  VImage image = VImage::new_from_file(
      path.c_str(),
      VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
  // Row 0 covers all bands, row 1 the one band here; its columns: min, max, sum, sum of
  // squares, mean, deviation, then x and y of a minimum and of a maximum.
  VImage stats = image.extract_band(0).stats();
  auto at = [&](int column) { return stats.getpoint(column, 1)[0]; };
  return BandStats{static_cast<int>(at(0)), static_cast<int>(at(6)), static_cast<int>(at(7)), at(4)};
}

namespace {

QPDFObjectHandle appearance(QPDF& pdf, const std::string& fill) {
  QPDFObjectHandle stream = pdf.newStream(fill + " 0 0 20 20 re f");
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dict.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 20 20]"));
  return stream;
}

}  // namespace

void make_pdf(const std::string& path, const std::vector<TestPage>& pages,
              const std::string& user_password) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFPageDocumentHelper helper(pdf);
  QPDFObjectHandle fields = QPDFObjectHandle::newArray();
  for (const TestPage& shape : pages) {
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 " + std::to_string(shape.width) + " " +
        std::to_string(shape.height) + "] /Resources << >> >>"));
    page.replaceKey("/Contents", pdf.newStream(shape.content));
    if (shape.annotated) {
      QPDFObjectHandle square = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] /F 4 >>"));
      square.replaceKey("/AP", QPDFObjectHandle::newDictionary(
                                   {{"/N", appearance(pdf, "0 1 0 rg")}}));
      QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [40 10 60 30] /F 4 >>"));
      field.replaceKey("/AP", QPDFObjectHandle::newDictionary(
                                  {{"/N", appearance(pdf, "1 1 0 rg")}}));
      field.replaceKey("/P", page);
      page.replaceKey("/Annots", QPDFObjectHandle::newArray({square, field}));
      fields.appendItem(field);
    }
    helper.addPage(QPDFPageObjectHelper(page), false);
  }
  if (fields.getArrayNItems() > 0) {
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", fields);
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
  }
  QPDFWriter writer(pdf, path.c_str());
  if (!user_password.empty())
    writer.setR6EncryptionParameters(user_password.c_str(), "owner", true, true, true, true,
                                     true, true, qpdf_r3p_full, true);
  writer.write();
}

void RecordingSink::convert_progress(const ConvertProgress& progress) {
  std::lock_guard guard(lock_);
  events_.push_back(progress);
}

std::vector<ConvertProgress> RecordingSink::events() const {
  std::lock_guard guard(lock_);
  return events_;
}

}  // namespace folvane::test
