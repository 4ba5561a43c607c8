/*
 * Writes the reply records as compact JSON text into a string. Each serializer takes a reserved
 * buffer and opens an ObjectWriter, whose constructor and destructor write the braces, then adds
 * keys in a fixed order. Byte buffers go through a table of decimal texts that is built at compile
 * time.
 */
#include "commands/wire_writer.h"

#include <array>
#include <charconv>
#include <cstring>

#include "commands/wire_buffer.h"
#include "commands/wire_double.h"
#include "support/json_string.h"

namespace folvane {
namespace wire {
namespace {

// Each byte's decimal text followed by a comma, padded to four characters, and its length:
// the byte writer copies four characters and advances by the length.
struct ByteText {
  std::array<char, 4> text;
  std::uint8_t length;
};

// Example entries: 7 gives "7," with length 2, 42 gives "42," with length 3, and 255 gives "255,"
// with length 4. Unused characters stay zero from the value-initialised table.
constexpr std::array<ByteText, 256> make_byte_texts() {
  std::array<ByteText, 256> table{};
  for (int b = 0; b < 256; ++b) {
    ByteText& entry = table[b];
    int n = 0;
    if (b >= 100) entry.text[n++] = static_cast<char>('0' + b / 100);
    if (b >= 10) entry.text[n++] = static_cast<char>('0' + b / 10 % 10);
    entry.text[n++] = static_cast<char>('0' + b % 10);
    entry.text[n++] = ',';
    entry.length = static_cast<std::uint8_t>(n);
  }
  return table;
}

constexpr std::array<ByteText, 256> kByteTexts = make_byte_texts();

void append_u64(std::string& out, std::uint64_t value) {
  // Twenty-four characters hold the 20 digits of the largest 64-bit value, so to_chars cannot run
  // out of room and its error is not checked.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

// One record under construction: "{", members separated by ",", "}".
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  // The closing brace is written on destruction, so the serializers below end the writer's scope
  // before they return `out`.
  ~ObjectWriter() { out_ += '}'; }

  // Writes a comma before every member but the first, then the quoted name and the colon, and
  // returns the string for the value writer. Names are written unescaped, so they must not need
  // JSON escapes.
  std::string& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void u64(std::string_view name, std::uint64_t value) { append_u64(key(name), value); }
  void f64(std::string_view name, double value) { append_double(key(name), value); }
  void text(std::string_view name, std::string_view value) {
    append_json_string(key(name), value);
  }
  void bytes(std::string_view name, std::span<const std::uint8_t> value) {
    append_byte_array(key(name), value);
  }

 private:
  std::string& out_;
  bool first_ = true;
};

std::string reply_buffer() {
  std::string out;
  out.reserve(128);
  return out;
}

void append_page_image(std::string& out, const PageImage& page) {
  ObjectWriter o(out);
  o.u64("pageNumber", page.page_number);
  o.text("filePath", page.file_path);
  o.text("fileName", page.file_name);
  o.u64("width", page.width);
  o.u64("height", page.height);
  o.u64("fileSize", page.file_size);
}

}  // namespace

void append_byte_array(std::string& out, std::span<const std::uint8_t> bytes) {
  // An empty span is handled apart because the general path replaces the last comma and would
  // overwrite the opening bracket.
  if (bytes.empty()) {
    out += "[]";
    return;
  }
  std::size_t start = out.size();
  // Four characters per byte is the most a byte takes with its comma, plus the brackets; the
  // text is written straight into that room and cut to its length.
  std::size_t most = start + bytes.size() * 4 + 1;
  reserve_large(out, most);
  // Each memcpy writes four characters, even for shorter entries. The last one starts at most at
  // start + 1 + 4(n - 1), so it still ends within `most`. For bytes 7 and 255 the room is 9
  // characters and the text "[7,255]" takes 7.
  out.resize_and_overwrite(most, [&](char* buffer, std::size_t) {
    char* p = buffer + start;
    *p++ = '[';
    for (std::uint8_t b : bytes) {
      const ByteText& entry = kByteTexts[b];
      std::memcpy(p, entry.text.data(), 4);
      p += entry.length;
    }
    p[-1] = ']';  // replaces the last comma
    return static_cast<std::size_t>(p - buffer);
  });
}

}  // namespace wire

std::string serialize_compress_result(const CompressResult& result) {
  std::string out = wire::reply_buffer();
  {
    wire::ObjectWriter o(out);
    o.u64("originalSize", result.original_size);
    o.u64("compressedSize", result.compressed_size);
    o.f64("percentSaved", result.percent_saved);
  }
  return out;
}

std::string serialize_compress_bytes_result(const CompressBytesResult& result) {
  std::string out = wire::reply_buffer();
  {
    wire::ObjectWriter o(out);
    o.u64("originalSize", result.original_size);
    o.u64("compressedSize", result.compressed_size);
    o.f64("percentSaved", result.percent_saved);
    o.bytes("data", result.data);
  }
  return out;
}

std::string serialize_images_to_pdf_result(const ImagesToPdfResult& result) {
  std::string out = wire::reply_buffer();
  {
    wire::ObjectWriter o(out);
    o.text("outputPath", result.output_path);
    o.u64("pageCount", result.page_count);
    o.u64("totalSize", result.total_size);
  }
  return out;
}

std::string serialize_page_image(const PageImage& page) {
  std::string out = wire::reply_buffer();
  wire::append_page_image(out, page);
  return out;
}

std::string encode_page_list(std::span<const PageImage> pages) {
  std::string out = wire::reply_buffer();
  // Pages are joined by commas with none after the last, and an empty span gives "[]".
  out += '[';
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i != 0) out += ',';
    wire::append_page_image(out, pages[i]);
  }
  out += ']';
  return out;
}

std::string serialize_convert_progress(const ConvertProgress& progress) {
  std::string out = wire::reply_buffer();
  {
    wire::ObjectWriter o(out);
    o.u64("currentPage", progress.current_page);
    o.u64("totalPages", progress.total_pages);
  }
  return out;
}

}  // namespace folvane
