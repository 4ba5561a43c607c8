// A small PDF object store and writer for documents of a fixed, simple shape: numbered objects
// (dictionaries, optionally with a stream), a trailer, and a cross-reference stream.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "convert/stream_arena.h"
#include "support/byte_buffer.h"
#include "support/records.h"
#include "support/safe_output.h"

namespace folvane::convert {

// Keys keep their insertion order; setting an existing key replaces its value in place.
// Values are written as given (names, numbers, references, arrays, nested dictionaries).
class PdfDictionary {
 public:
  PdfDictionary& set(std::string key, std::string value);
  const std::string* find(std::string_view key) const;
  std::string serialize() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// A stream's data: bytes of its own, or bytes in the arena of the document that holds it.
class StreamData {
 public:
  StreamData(ByteBuffer owned) : owned_(std::move(owned)), bytes_(owned_) {}  // NOLINT
  StreamData(std::span<const std::uint8_t> in_arena) : bytes_(in_arena) {}      // NOLINT
  StreamData(StreamData&& other) noexcept { *this = std::move(other); }
  StreamData& operator=(StreamData&& other) noexcept {
    const bool owned = other.bytes_.data() == other.owned_.data();
    owned_ = std::move(other.owned_);
    bytes_ = owned ? std::span<const std::uint8_t>(owned_) : other.bytes_;
    return *this;
  }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  ByteBuffer owned_;
  std::span<const std::uint8_t> bytes_;
};

struct PdfObject {
  PdfDictionary dictionary;
  std::optional<StreamData> stream;  // its /Length is kept equal to the data's size
};

PdfObject make_stream(PdfDictionary dictionary, StreamData data);

class PdfWriter {
 public:
  explicit PdfWriter(std::string version);

  // Room for stream data that lives as long as the document.
  StreamArena& arena() { return arena_; }

  // Numbers start at 1 and are handed out in order by both calls.
  std::uint32_t reserve();
  std::uint32_t add(PdfObject object);
  void put(std::uint32_t number, PdfObject object);
  void set_trailer(std::string key, std::string value);

  // Deflates (zlib, level 9) every stream that has no /Filter, keeping the result only when it
  // is more than 19 bytes shorter.
  void compress_streams();

  // Writes the document into `output`'s working file, every write checked; committing it is
  // the caller's. The error is the system's description.
  std::expected<void, std::string> save(SafeOutput& output) const;

 private:
  StreamArena arena_;  // declared first: the objects' data may point into it
  std::string version_;
  std::vector<std::optional<PdfObject>> objects_;  // index = number - 1
  PdfDictionary trailer_;
};

}  // namespace folvane::convert
