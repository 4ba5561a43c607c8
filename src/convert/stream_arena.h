// Memory for the image data a document keeps until it is written, and reading files into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace folvane::convert {

// Hands out room from large blocks backed by huge pages. A hundred photographs read into
// allocations of their own fill fresh memory a 4 KiB page fault at a time, which on virtual
// machines cost more than reading the files; here a block of 32 MiB takes sixteen.
// Everything handed out stays valid until the arena is destroyed.
class StreamArena {
 public:
  StreamArena() = default;
  StreamArena(const StreamArena&) = delete;
  StreamArena& operator=(const StreamArena&) = delete;

  // `size` bytes of room, not zeroed.
  std::span<std::uint8_t> take(std::size_t size);
  // Gives the end of `last`, which must be what take() handed out last, back for the next
  // take, from its first `keep` bytes on.
  void shrink_last(std::span<std::uint8_t> last, std::size_t keep);

 private:
  struct Free {
    void operator()(std::uint8_t* block) const;
  };
  struct Block {
    std::unique_ptr<std::uint8_t, Free> data;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
};

// The whole file, read into room of `arena`; the error is the system's description. A file
// that grows while it is read is read on to its end.
std::expected<std::span<std::uint8_t>, std::string> read_file_into(const std::string& path,
                                                                   StreamArena& arena);

}  // namespace folvane::convert
