// libvips and the libraries it brings cost a program start several times what embedding JPEG
// files or a lossless compression take in all, so the engines load it only when an image must
// be decoded. This process links neither it nor anything that would load it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vips/version.h>

#include "compress/compress.h"
#include "convert/convert.h"
#include "convert/jpeg_file_encoder.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;

// RTLD_NOLOAD returns a handle only if the library is already mapped and never loads it, so the
// check does not change what it measures. dlclose drops the reference that dlopen just added.
bool image_library_loaded() {
  // The soname's major number is the libtool current minus age taken from the headers.
  const std::string file =
      "libvips.so." + std::to_string(VIPS_LIBRARY_CURRENT - VIPS_LIBRARY_AGE);
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The objects numbered from 1, the first the catalogue, with their cross-reference table.
std::string pdf_of(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Each offset is recorded before its object is appended, so it is the byte position the xref
    // table needs.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The count includes object 0, the free-list head, so n objects give n + 1 entries.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    const std::string number = std::to_string(offset);
    // Each entry is the offset padded to 10 digits plus " 00000 n \n", 20 bytes in all.
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string stream_object(const std::string& dictionary_entries, const std::string& data) {
  // /Length counts only the data, not the newline before "endstream".
  return "<< " + dictionary_entries + " /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream";
}

std::string deflated(const std::string& data) {
  // compressBound gives the worst case; compress writes the real size back, and the resize trims
  // to it.
  uLongf size = compressBound(data.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(data.data()), data.size());
  packed.resize(size);
  return packed;
}

// One page with a line on it and nothing else.
std::string one_page_pdf() {
  return pdf_of({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
      stream_object("", "0 0 m 100 100 l S\n"),
  });
}

// One page showing a 64 x 64 RGB image stored with zlib.
std::string flate_image_pdf() {
  std::string pixels(64 * 64 * 3, '\0');
  // i * 7 % 251 gives varied bytes; for example i = 36 gives 252 % 251 = 1.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i * 7 % 251);
  return pdf_of({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
      "/Resources << /XObject << /Im0 5 0 R >> >> >>",
      stream_object("", "q 100 0 0 100 0 0 cm /Im0 Do Q\n"),
      stream_object("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                    "/BitsPerComponent 8 /Filter /FlateDecode",
                    deflated(pixels)),
  });
}

std::string png_chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  // The length is big-endian and counts the data only, not the type.
  for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>((data.size() >> shift) & 0xff);
  chunk += type + data;
  // The CRC covers type and data but not the length, hence the start 4 bytes in.
  const uLong crc = crc32(crc32(0, nullptr, 0),
                          reinterpret_cast<const Bytef*>(chunk.data() + 4), chunk.size() - 4);
  for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>((crc >> shift) & 0xff);
  return chunk;
}

// 2 x 2 pixels, 8-bit RGB.
std::string tiny_png() {
  const std::string rows("\0\xff\0\0\0\xff\0\0\0\0\xff\0\0\0\xff", 14);
  const std::string header("\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 13);
  return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) +
         png_chunk("IDAT", deflated(rows)) + png_chunk("IEND", "");
}

void write_jpeg(const fs::path& path) {
  // 16 x 16 pixels at 4 bytes each, every byte 0x80; the row stride passed below is 16 * 4.
  std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x80);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(convert::encode_jpeg_to_fd(fd, pixels.data(), 16, 16, 16 * 4, 90).has_value());
  ::close(fd);
}

TEST(ImageLibraryLoading, WaitsForTheFirstImageThatMustBeDecoded) {
  // The process id keeps test runs that overlap from sharing a folder.
  const fs::path dir =
      fs::temp_directory_path() / ("folvane-loading-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Every later "not loaded" check means something only if nothing has loaded it yet.
  ASSERT_FALSE(image_library_loaded());

  write_file(dir / "text.pdf", one_page_pdf());
  for (const char* preset : {"lossless", "balanced"}) {
    SCOPED_TRACE(preset);
    // Both presets write the same out.pdf, overwriting it each time.
    auto compressed = compress_pdf_file(dir / "text.pdf", dir / "out.pdf", preset);
    ASSERT_TRUE(compressed.has_value()) << compressed.error();
  }
  EXPECT_FALSE(image_library_loaded()) << "a document without images";

  write_jpeg(dir / "photo.jpg");
  auto embedded = build_pdf_from_images({(dir / "photo.jpg").string()}, dir / "jpeg.pdf");
  ASSERT_TRUE(embedded.has_value()) << embedded.error();
  EXPECT_FALSE(image_library_loaded()) << "JPEG data goes in undecoded";

  // Plain 8-bit images are shrunk and encoded without it.
  write_file(dir / "flate.pdf", flate_image_pdf());
  // jpeg.pdf comes from the step above, so these steps must stay in order.
  for (const fs::path& document : {dir / "jpeg.pdf", dir / "flate.pdf"}) {
    SCOPED_TRACE(document.filename().string());
    auto compressed = compress_pdf_file(document, dir / "out.pdf", "maximum");
    ASSERT_TRUE(compressed.has_value()) << compressed.error();
  }
  EXPECT_FALSE(image_library_loaded()) << "8-bit grey and colour images";

  write_file(dir / "tiny.png", tiny_png());
  auto decoded = build_pdf_from_images({(dir / "tiny.png").string()}, dir / "png.pdf");
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  EXPECT_EQ(decoded->page_count, 1u);
  // Decoding the PNG is the first step that needs the library. Once it is loaded it stays loaded,
  // so this check has to come last.
  EXPECT_TRUE(image_library_loaded());

  fs::remove_all(dir);
}

}  // namespace
}  // namespace folvane
