/*
 * Builds test PDFs in memory with qpdf and supplies the helpers the compression tests share.
 * PdfFixture wraps one QPDF document that starts empty: add_page appends pages, add_image stores
 * an image stream under the next "/ImNNN" name and appends a draw operator to the page's content,
 * and write saves the result with every stream left as stored and without object streams, so tests
 * can find each object again. The free functions make libvips pixels, JPEG and zlib bytes, manage
 * a temporary folder and files, and run the qpdf command-line checker. LogCapture installs the
 * process-wide log sink when built and clears it when destroyed.
 */
#include "pdf_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <zlib.h>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "support/vips_library.h"

namespace folvane::compress::test {

// emptyPDF gives a catalog with an empty page tree, which add_page and add_form_field then extend.
PdfFixture::PdfFixture() { qpdf_.emptyPDF(); }

QPDFObjectHandle PdfFixture::add_page(const std::string& content) {
  // The empty /XObject dictionary lets add_image insert its image without first checking that one
  // exists; 612 by 792 points is US letter.
  QPDFObjectHandle page = qpdf_.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /XObject << >> >> >>"));
  // The content is stored unfiltered, which add_image relies on when it appends to these raw bytes
  // as text.
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&qpdf_, content));
  // The false argument makes addPage append the page after the existing ones rather than put it
  // first.
  QPDFPageDocumentHelper(qpdf_).addPage(page, false);
  return page;
}

QPDFObjectHandle PdfFixture::add_image(QPDFObjectHandle page, const std::string& dict,
                                       const std::string& data, bool plain_stream) {
  // The bytes are stored exactly as given; a /Filter in `dict` only declares how they are encoded,
  // since nothing here encodes them.
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf_, data);
  QPDFObjectHandle entries = QPDFObjectHandle::parse(dict);
  QPDFObjectHandle stream_dict = stream.getDict();
  // Entries from `dict` overwrite any key the new stream already has.
  for (const auto& key : entries.getKeys()) stream_dict.replaceKey(key, entries.getKey(key));
  // With `plain_stream` the stream carries only what `dict` gives, so tests can make streams that
  // are not marked as images.
  if (!plain_stream) {
    stream_dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    stream_dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  }
  // The counter belongs to the fixture, not the page, so names stay unique across the document:
  // the first image on any page is /Im000, the next /Im001.
  const std::string name = image_name(image_count_++);
  // Assumes the page has /Resources with an /XObject dictionary, as pages from add_page do.
  page.getKey("/Resources").getKey("/XObject").replaceKey(name, stream);
  QPDFObjectHandle contents = page.getKey("/Contents");
  // The raw bytes are the content text only because add_page stored them unfiltered.
  auto current = contents.getRawStreamData();
  std::string drawn(reinterpret_cast<const char*>(current->getBuffer()), current->getSize());
  // Scales the unit image square to 200 by 200 at the origin; q and Q keep the scaling from
  // reaching later drawing.
  drawn += "q 200 0 0 200 0 0 cm " + name + " Do Q\n";
  // Null filter and decode parameters store the new content unfiltered again.
  contents.replaceStreamData(drawn, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  return stream;
}

// Both shapes are offered because a trailer may hold Info either as a reference or inline.
void PdfFixture::set_info(const std::string& dict, bool indirect) {
  QPDFObjectHandle info = QPDFObjectHandle::parse(dict);
  qpdf_.getTrailer().replaceKey("/Info", indirect ? qpdf_.makeIndirectObject(info) : info);
}

void PdfFixture::add_form_field(QPDFObjectHandle page) {
  // One dictionary serves as both the widget annotation and the field, with /P pointing back to
  // its page.
  QPDFObjectHandle field = qpdf_.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (value) /Rect [50 50 250 80] >>"));
  field.replaceKey("/P", page);
  if (!page.hasKey("/Annots")) page.replaceKey("/Annots", QPDFObjectHandle::newArray());
  page.getKey("/Annots").appendItem(field);
  QPDFObjectHandle root = qpdf_.getRoot();
  // AcroForm is created once, as an indirect object; later fields append to the same /Fields
  // array.
  if (!root.hasKey("/AcroForm")) {
    root.replaceKey("/AcroForm",
                    qpdf_.makeIndirectObject(QPDFObjectHandle::parse("<< /Fields [] >>")));
  }
  root.getKey("/AcroForm").getKey("/Fields").appendItem(field);
}

void PdfFixture::write(const std::filesystem::path& path) {
  QPDFWriter writer(qpdf_, path.c_str());
  // Preserve mode writes stream bytes as stored, so image data a test supplied comes back byte for
  // byte.
  writer.setStreamDataMode(qpdf_s_preserve);
  // Without object streams each object is written on its own, where qpdf can read it back by
  // object number.
  writer.setObjectStreamMode(qpdf_o_disable);
  writer.write();
}

vips::VImage photo_like(int width, int height, int bands, int seed) {
  vips_library();
  // Coarse noise blown up with a smooth interpolator: soft shapes and gradients.
  const int cells_x = std::max(2, width / 40);
  const int cells_y = std::max(2, height / 40);
  std::vector<vips::VImage> planes;
  for (int b = 0; b < bands; ++b) {
    vips::VImage noise = vips::VImage::gaussnoise(
        cells_x, cells_y,
        vips::VImage::option()->set("mean", 128.0)->set("sigma", 50.0)->set("seed", seed * 7 + b));
    planes.push_back(noise.resize(static_cast<double>(width) / cells_x,
                                  vips::VImage::option()
                                      ->set("vscale", static_cast<double>(height) / cells_y)
                                      ->set("kernel", VIPS_KERNEL_CUBIC)));
  }
  // bandjoin is used only when there are several planes.
  vips::VImage joined = planes.size() == 1 ? planes[0] : vips::VImage::bandjoin(planes);
  // Fine grain, as a camera leaves it, so deflate cannot shrink the pixels much.
  vips::VImage grain = vips::VImage::gaussnoise(
      joined.width(), joined.height(),
      vips::VImage::option()->set("mean", 0.0)->set("sigma", 6.0)->set("seed", seed));
  // The crop trims the resized image to the size asked for, the cast turns the floating-point sum
  // into bytes, and copy_memory renders it once so later uses do not recompute the noise.
  return (joined + grain)
      .crop(0, 0, width, height)
      .cast(VIPS_FORMAT_UCHAR)
      .copy_memory();
}

VipsImageRef ref_of(const vips::VImage& image) { return VipsImageRef::share(image.get_image()); }

vips::VImage vimage_of(const VipsImageRef& image) {
  // NOSTEAL makes the VImage take its own reference, so the ref keeps its own.
  return vips::VImage(image.get(), vips::NOSTEAL);
}

std::string pixels_of(const vips::VImage& image) {
  std::size_t size = 0;
  // The buffer holds the raw pixels, band-interleaved, allocated by glib, hence the g_free after
  // copying.
  void* memory = image.write_to_memory(&size);
  std::string pixels(static_cast<const char*>(memory), size);
  g_free(memory);
  return pixels;
}

std::string jpeg_of(const vips::VImage& image, int quality, bool tight) {
  void* buffer = nullptr;
  std::size_t size = 0;
  // `tight` switches both metadata stripping and optimised Huffman coding together.
  image.write_to_buffer(".jpg", &buffer, &size,
                        vips::VImage::option()
                            ->set("Q", quality)
                            ->set("strip", tight)
                            ->set("optimize_coding", tight));
  std::string jpeg(static_cast<const char*>(buffer), size);
  g_free(buffer);
  return jpeg;
}

std::string zlib_of(const std::string& data) {
  // compressBound sizes the buffer for the worst case; compress2 then lowers `size` to the bytes
  // written, and the string is cut to that.
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), data.size(), 6);
  out.resize(size);
  return out;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "folvane_test_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder, so the string then holds its real
  // name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string image_name(int index) {
  char name[16];
  // Three-digit padding keeps the names in numeric order up to /Im999.
  std::snprintf(name, sizeof name, "/Im%03d", index);
  return name;
}

bool qpdf_check_clean(const std::filesystem::path& path) {
  const std::string command = "qpdf --check '" + path.string() + "' >/dev/null 2>&1";
  // qpdf exits with 0 only when the check finds neither errors nor warnings; its output is
  // discarded.
  return std::system(command.c_str()) == 0;
}

// Collects both standard output and errors; the report stays empty if the command cannot be
// started.
std::string qpdf_check_report(const std::filesystem::path& path) {
  const std::string command = "qpdf --check '" + path.string() + "' 2>&1";
  std::string report;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) report.append(chunk, count);
    ::pclose(pipe);
  }
  return report;
}

std::size_t page_count(const std::filesystem::path& path) {
  QPDF pdf;
  // Warnings are suppressed so damaged or repaired files open quietly.
  pdf.setSuppressWarnings(true);
  pdf.processFile(path.c_str());
  return QPDFPageDocumentHelper(pdf).getAllPages().size();
}

OpenedPdf::OpenedPdf(const std::filesystem::path& path) {
  qpdf.setSuppressWarnings(true);
  qpdf.processFile(path.c_str());
}

LogCapture::LogCapture() {
  // The sink keeps only records for the compressor's target; the lock guards records_ against
  // records() reading while the sink appends.
  set_log_sink([this](const LogRecord& record) {
    if (record.target != kCompressLogTarget) return;
    std::lock_guard lock(mutex_);
    records_.emplace_back(record.level, std::string(record.message));
  });
}

LogCapture::~LogCapture() { set_log_sink(nullptr); }

std::vector<std::pair<LogLevel, std::string>> LogCapture::records() {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock.
  return records_;
}

}  // namespace folvane::compress::test

namespace folvane::compress::test {

QPDFObjectHandle page_image(QPDF& pdf, std::size_t page_index, const std::string& name) {
  // at() throws for an index past the last page.
  auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  return pages.at(page_index).getObjectHandle().getKey("/Resources").getKey("/XObject").getKey(
      name);
}

std::string raw_bytes(QPDFObjectHandle stream) {
  auto buffer = stream.getRawStreamData();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

std::string minimal_pdf() {
  const char* objects[] = {
      "<</Type/Catalog/Pages 2 0 R>>",
      "<</Type/Pages/Kids[3 0 R]/Count 1>>",
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 9 9]>>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (int i = 0; i < 3; ++i) {
    // Each object's start offset is recorded before it is written, for the cross-reference table.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj" + objects[i] + "endobj\n";
  }
  const std::size_t xref = pdf.size();
  // Four entries: the free entry 0 and objects 1 to 3.
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[21];
    // Each entry is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space,
    // "n", a space and a newline; the 21-byte buffer also holds the terminating NUL.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer<</Size 4/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace folvane::compress::test
