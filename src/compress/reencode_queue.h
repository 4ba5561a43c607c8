// Re-encoding several images at once while their results are taken strictly in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "compress/image_reencoding.h"

namespace folvane::compress {

using ReencodeOutcome = std::expected<Reencoded, std::string>;

// What the document side keeps of an image while its pixels are away being re-encoded.
struct ReencodeTicket {
  std::uint64_t id_number;
  std::uint64_t id_generation;
  std::size_t stored_length;     // the stream's stored bytes, to compare the JPEG with
  PixelColorSpace color;
  std::uint64_t work_bytes;      // what its re-encoding holds at once (reencode_work_bytes)
};

// Images go out to worker threads in the order they are submitted and come back through
// `commit`, on the submitting thread, in that same order: the document is only ever touched
// there, and every record and replacement happens as if the images were done one by one.
// A few images are at work at once, fewer when their work together would pass the bound.
class ReencodeQueue {
 public:
  using Commit = std::function<void(const ReencodeTicket&, ReencodeOutcome&)>;

  ReencodeQueue(const ImagePassSettings& settings, Commit commit);
  ReencodeQueue(const ReencodeQueue&) = delete;
  ReencodeQueue& operator=(const ReencodeQueue&) = delete;
  ~ReencodeQueue();

  void submit(const ReencodeTicket& ticket, ImageStreamInfo info);
  // A buffer for the next image's stored bytes: one an earlier image has finished with, when
  // there is one, so its memory is filled again instead of fresh memory.
  std::string spare_buffer();
  // An image that failed before it could go out, committed in its turn.
  void submit_failure(const ReencodeTicket& ticket, std::string error);
  // Commits everything still out.
  void finish();

 private:
  struct Finished {
    ReencodeOutcome outcome;
    std::string stored;  // the image's stored bytes, for spare_buffer()
  };
  struct Entry {
    ReencodeTicket ticket;
    std::future<Finished> finished;
  };
  void commit_oldest();
  void make_room_for(std::uint64_t work_bytes);

  ImagePassSettings settings_;
  Commit commit_;
  std::size_t max_in_flight_;
  std::uint64_t bytes_in_flight_ = 0;
  std::deque<Entry> in_flight_;
  std::vector<std::string> spare_;
};

}  // namespace folvane::compress
