// folvane-bench compress-corpus DIR: writes the benchmark documents of bench/compress_bench.sh.
//
//   photos.pdf  12 pages, one 3000x2000 camera photo each (JPEG, quality 90) shown 6 x 4 in
//   scans.pdf    6 pages, one 1700x2200 RGB scan each (zlib, no predictor)
//   text.pdf   120 pages of text, half of the content streams stored without a filter
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vips/vips8>

#include "bench_command.h"

namespace folvane::bench {
namespace {

// Each of the three colour planes is Gaussian noise on a grid 60 times smaller than the page,
// enlarged 60 times with a cubic kernel. This gives the smooth broad patches of a photo. The seeds
// seed*3+b differ for every plane and page, yet repeat from run to run.
vips::VImage photo(int width, int height, int seed) {
  std::vector<vips::VImage> planes;
  for (int b = 0; b < 3; ++b) {
    vips::VImage coarse = vips::VImage::gaussnoise(
        width / 60, height / 60,
        vips::VImage::option()->set("mean", 128.0)->set("sigma", 50.0)->set("seed", seed * 3 + b));
    planes.push_back(coarse.resize(60.0, vips::VImage::option()->set("kernel", VIPS_KERNEL_CUBIC)));
  }
  // The grain is sized from the enlarged plane rather than from width and height, so that its
  // bands line up with the joined planes when added.
  vips::VImage grain = vips::VImage::gaussnoise(
      planes[0].width(), planes[0].height(),
      vips::VImage::option()->set("mean", 0.0)->set("sigma", 5.0)->set("seed", seed));
  // copy_memory computes the lazy pipeline once, so encoding reads finished pixels.
  return (vips::VImage::bandjoin(planes) + grain).cast(VIPS_FORMAT_UCHAR).copy_memory();
}

vips::VImage scan(int width, int height, int seed) {
  // White paper, dark text-like strokes, a little noise.
  vips::VImage noise = vips::VImage::gaussnoise(
      width, height, vips::VImage::option()->set("mean", 235.0)->set("sigma", 8.0)->set("seed", seed));
  // xyz gives each pixel's coordinates, and band 1 is y. Rows where y mod 40 is below 12 form
  // 12-pixel bands every 40 rows, like lines of text.
  vips::VImage lines = (vips::VImage::xyz(width, height)[1] % 40) < 12;
  // Band 0 is x, grouped into 17-pixel cells. Cells 0 to 4 of every 7 are ink and the other two
  // form the gap between words.
  vips::VImage words = ((vips::VImage::xyz(width, height)[0] / 17).cast(VIPS_FORMAT_INT) % 7) < 5;
  // Where both masks hold, the pixel is 60, which is dark; elsewhere it is paper noise around 235.
  // Three equal bands make grey that fits /DeviceRGB.
  vips::VImage ink = (lines & words).ifthenelse(std::vector<double>{60.0}, noise);
  return vips::VImage::bandjoin({ink, ink, ink}).cast(VIPS_FORMAT_UCHAR).copy_memory();
}

// vips allocates the encoded buffer with GLib, so it is copied into a string and released with
// g_free.
std::string jpeg(const vips::VImage& image, int quality) {
  void* buffer = nullptr;
  std::size_t size = 0;
  image.write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", quality));
  std::string bytes(static_cast<char*>(buffer), size);
  g_free(buffer);
  return bytes;
}

// Raw pixels deflated at level 6, with no predictor. compressBound gives room for the worst case,
// and compress2 writes back the real length, which trims the string.
std::string deflated(const vips::VImage& image) {
  std::size_t size = 0;
  void* pixels = image.write_to_memory(&size);
  uLongf out_size = compressBound(size);
  std::string out(out_size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &out_size, static_cast<Bytef*>(pixels), size, 6);
  g_free(pixels);
  out.resize(out_size);
  return out;
}

// Every page gets a Helvetica font as /F1 and an XObject dictionary. The image is added as /Im0
// only when one is given; text pages pass an empty handle. addPage with false appends the page
// last.
QPDFObjectHandle add_page(QPDF& pdf, const std::string& content, QPDFObjectHandle image) {
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type /Font "
      "/Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << >> >> >>"));
  if (image.isInitialized()) page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
  QPDFPageDocumentHelper(pdf).addPage(page, false);
  return page;
}

QPDFObjectHandle image_stream(QPDF& pdf, const std::string& data, int width, int height,
                              const char* filter) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, data);
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
  dict.replaceKey("/Filter", QPDFObjectHandle::newName(filter));
  return stream;
}

// Preserve mode writes every stream as built. Unfiltered text stays unfiltered, and the JPEG and
// Flate data are not re-encoded, so the corpus keeps the mix the compressor is measured on.
void write(QPDF& pdf, const std::filesystem::path& path) {
  pdf.getTrailer().replaceKey(
      "/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                   "<< /Title (Benchmark) /Author (folvane-bench) /Producer (qpdf) >>")));
  QPDFWriter writer(pdf, path.c_str());
  writer.setStreamDataMode(qpdf_s_preserve);
  writer.write();
}

// Scales the image to the whole 612 by 792 point page; the photo form draws it 432 by 288 points,
// or 6 by 4 inches, with its corner at 90,400.
const char* kDrawImage = "q 612 0 0 792 0 0 cm /Im0 Do Q\n";
const char* kDrawPhoto = "q 432 0 0 288 90 400 cm /Im0 Do Q\n";

int corpus_main(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: folvane-bench compress-corpus DIR\n");
    return 2;
  }
  // vips must be initialised before any image is made.
  if (VIPS_INIT("folvane-bench") != 0) return 1;
  const std::filesystem::path dir = argv[0];
  std::filesystem::create_directories(dir);

  QPDF photos;
  photos.emptyPDF();
  for (int i = 0; i < 12; ++i) {
    add_page(photos, kDrawPhoto,
             image_stream(photos, jpeg(photo(3000, 2000, i), 90), 3000, 2000, "/DCTDecode"));
  }
  write(photos, dir / "photos.pdf");

  QPDF scans;
  scans.emptyPDF();
  for (int i = 0; i < 6; ++i) {
    add_page(scans, kDrawImage,
             image_stream(scans, deflated(scan(1700, 2200, i)), 1700, 2200, "/FlateDecode"));
  }
  write(scans, dir / "scans.pdf");

  QPDF text;
  text.emptyPDF();
  for (int p = 0; p < 120; ++p) {
    // 10-point text with 12-point leading, starting at 56,740. Each ' operator moves down a line
    // before showing, so the 55 lines run from y 728 down to y 80.
    std::string content = "BT /F1 10 Tf 12 TL 56 740 Td\n";
    for (int line = 0; line < 55; ++line) {
      content += "(Page " + std::to_string(p + 1) + ", line " + std::to_string(line + 1) +
                 ": the quick brown fox jumps over the lazy dog.) '\n";
    }
    content += "ET\n";
    QPDFObjectHandle page = add_page(text, content, QPDFObjectHandle());
    // Odd indexes 1, 3 and so on up to 119 are 60 of the 120 pages. replaceStreamData sets
    // /FlateDecode with null decode parameters.
    if (p % 2 == 1) {
      // Half the pages arrive already deflated, as most producers write them.
      QPDFObjectHandle contents = page.getKey("/Contents");
      uLongf size = compressBound(content.size());
      std::string out(size, '\0');
      compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(content.data()), content.size(), 6);
      out.resize(size);
      contents.replaceStreamData(out, QPDFObjectHandle::newName("/FlateDecode"),
                                 QPDFObjectHandle::newNull());
    }
  }
  write(text, dir / "text.pdf");
  return 0;
}

const CommandRegistration registration("compress-corpus", "DIR", corpus_main);

}  // namespace
}  // namespace folvane::bench
