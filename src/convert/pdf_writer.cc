/*
 * Builds PDF files from numbered objects held in memory and writes them with a cross-reference
 * stream. Callers get numbers from reserve or add and may fill or replace slots later with put.
 * compress_streams is optional. save then writes the header, each present object at a recorded
 * offset, and a final /XRef stream object whose dictionary starts from the trailer entries. Each
 * object offset, and the xref stream's own offset, must fit in four bytes.
 */
#include "convert/pdf_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <limits>
#include <memory>

#include "convert/zlib_deflate.h"

namespace folvane::convert {

// A linear search, so the first position of a key is kept and a repeated set only changes the
// value.
PdfDictionary& PdfDictionary::set(std::string key, std::string value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return *this;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
  return *this;
}

const std::string* PdfDictionary::find(std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

// Example: Type=/Page then Parent="2 0 R" serializes as "<< /Type /Page /Parent 2 0 R >>"; an
// empty dictionary gives "<< >>".
std::string PdfDictionary::serialize() const {
  std::string out = "<<";
  for (const auto& [key, value] : entries_) {
    out += " /";
    out += key;
    out += ' ';
    out += value;
  }
  out += " >>";
  return out;
}

PdfObject make_stream(PdfDictionary dictionary, StreamData data) {
  // Length is set from the data handed in; compress_streams sets it again whenever it replaces the
  // data.
  dictionary.set("Length", std::to_string(data.size()));
  return PdfObject{std::move(dictionary), std::move(data)};
}

PdfWriter::PdfWriter(std::string version) : version_(std::move(version)) {}

// The number is the size after the push, so the first call returns 1. The slot stays empty until
// put fills it, and save lists an empty slot as a free entry.
std::uint32_t PdfWriter::reserve() {
  objects_.emplace_back();
  return static_cast<std::uint32_t>(objects_.size());
}

std::uint32_t PdfWriter::add(PdfObject object) {
  objects_.emplace_back(std::move(object));
  return static_cast<std::uint32_t>(objects_.size());
}

// Number 0 is ignored. A number past the end grows the vector, and the skipped slots stay empty.
void PdfWriter::put(std::uint32_t number, PdfObject object) {
  if (number == 0) return;
  if (number > objects_.size()) objects_.resize(number);
  objects_[number - 1] = std::move(object);
}

void PdfWriter::set_trailer(std::string key, std::string value) {
  trailer_.set(std::move(key), std::move(value));
}

void PdfWriter::compress_streams() {
  ZlibDeflater deflater(9);
  for (auto& object : objects_) {
    // A stream that already has /Filter is skipped, so a second call does not deflate anything
    // twice.
    if (!object || !object->stream || object->dictionary.find("Filter")) continue;
    auto packed = deflater.deflate(object->stream->bytes());
    // Example: 1000 bytes deflated to 985 gives 985 + 19 = 1004, which is not below 1000, so the
    // stream stays raw; deflated to 900, it gives 919, and the stream is replaced.
    if (!packed || packed->size() + 19 >= object->stream->size()) continue;
    object->dictionary.set("Length", std::to_string(packed->size()));
    object->dictionary.set("Filter", "/FlateDecode");
    object->stream = std::move(*packed);
  }
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) {}
  bool write(const void* data, std::size_t size) {
    // On a short write the offset is not advanced, and the caller stops writing.
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) return false;
    offset_ += size;
    return true;
  }
  bool write(std::string_view text) { return write(text.data(), text.size()); }
  std::uint64_t offset() const { return offset_; }

 private:
  std::FILE* file_;
  std::uint64_t offset_ = 0;
};

// Writes the low `width` bytes, most significant first; 0x1234 at width 4 gives 00 00 12 34. Any
// higher bytes are dropped.
void put_big_endian(Bytes& out, std::uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::expected<void, std::string> PdfWriter::save(SafeOutput& output) const {
  // The descriptor is duplicated so that closing the FILE closes only the copy, leaving output's
  // own descriptor open for finish and commit.
  const int fd = ::dup(output.fd());
  if (fd < 0) return std::unexpected(std::strerror(errno));
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  if (!file) {
    ::close(fd);
    return std::unexpected(std::strerror(errno));
  }
  std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);

  // The working file is the output's to remove; whatever was at the output path stays.
  auto fail = [&](std::string message) -> std::expected<void, std::string> {
    return std::unexpected(std::move(message));
  };
  auto io_error = [&] { return fail(errno != 0 ? std::strerror(errno) : "write error"); };

  Output out(file.get());
  // errno is cleared so that io_error reports the system's message when a call set errno, and
  // "write error" when none did.
  errno = 0;
  if (!out.write("%PDF-" + version_ + "\n")) return io_error();

  // Offsets go into four-byte fields of the cross-reference stream.
  constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint64_t> offsets(objects_.size(), 0);
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    const PdfObject& object = *objects_[i];
    // The offset is taken before "N 0 obj" is written, so it points at the object's header.
    offsets[i] = out.offset();
    if (offsets[i] > kMaxOffset) return fail("file too large for a cross-reference stream");
    std::string head = std::to_string(i + 1) + " 0 obj\n" + object.dictionary.serialize() + "\n";
    if (object.stream) {
      head += "stream\n";
      if (!out.write(head) || !out.write(object.stream->data(), object.stream->size()) ||
          !out.write("\nendstream\nendobj\n"))
        return io_error();
    } else {
      head += "endobj\n";
      if (!out.write(head)) return io_error();
    }
  }

  // The xref stream takes the number after the last object and lists itself. Size also counts
  // object 0: with 3 objects, the xref is object 4 and Size is 5.
  const std::uint64_t xref_number = objects_.size() + 1;
  const std::uint64_t xref_offset = out.offset();
  if (xref_offset > kMaxOffset) return fail("file too large for a cross-reference stream");
  const std::uint64_t size = xref_number + 1;
  Bytes entries;
  // Each entry is 1 + 4 + 2 = 7 bytes, matching W [ 1 4 2 ].
  entries.reserve(size * 7);
  put_big_endian(entries, 0, 1);  // object 0: head of the free list
  put_big_endian(entries, 0, 4);
  put_big_endian(entries, 0xffff, 2);
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // Type 1 marks an object in use, with its offset. Type 0 marks an empty slot as free, with
    // offset 0.
    put_big_endian(entries, objects_[i] ? 1 : 0, 1);
    put_big_endian(entries, offsets[i], 4);
    put_big_endian(entries, 0, 2);
  }
  // The xref stream's own entry, which is in use at xref_offset.
  put_big_endian(entries, 1, 1);
  put_big_endian(entries, xref_offset, 4);
  put_big_endian(entries, 0, 2);

  // Starts from a copy of the trailer so that its entries appear in the xref dictionary; the five
  // xref keys overwrite any trailer key of the same name.
  PdfDictionary xref = trailer_;
  xref.set("Type", "/XRef")
      .set("Size", std::to_string(size))
      .set("W", "[ 1 4 2 ]")
      .set("Index", "[ 0 " + std::to_string(size) + " ]")
      .set("Length", std::to_string(entries.size()));
  if (!out.write(std::to_string(xref_number) + " 0 obj\n" + xref.serialize() + "\nstream\n") ||
      !out.write(entries.data(), entries.size()) || !out.write("\nendstream\nendobj\n") ||
      !out.write("startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n"))
    return io_error();
  // The flush surfaces buffered write errors through io_error. release() hands the FILE to fclose,
  // so the unique_ptr does not close it a second time.
  if (std::fflush(file.get()) != 0) return io_error();
  if (std::fclose(file.release()) != 0) return std::unexpected(std::strerror(errno));
  return {};
}

}  // namespace folvane::convert
