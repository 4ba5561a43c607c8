#include "compress/reencode_queue.h"

#include <algorithm>
#include <thread>

#include "compress/decode_limits.h"

namespace folvane::compress {
namespace {

// Most images are decoded, shrunk and encoded on one thread each, so one image per core.
// Beyond eight the threads mostly fight for memory.
constexpr std::size_t kMaxImagesAtOnce = 8;

// Buffers larger than this are let go rather than kept for the next image.
constexpr std::size_t kLargestSpare = 32 << 20;

}  // namespace

ReencodeQueue::ReencodeQueue(const ImagePassSettings& settings, Commit commit)
    : settings_(settings),
      commit_(std::move(commit)),
      max_in_flight_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                             kMaxImagesAtOnce)) {}

ReencodeQueue::~ReencodeQueue() {
  // Futures of std::async wait for their work when destroyed; nothing is committed here.
  in_flight_.clear();
}

void ReencodeQueue::make_room_for(std::uint64_t work_bytes) {
  // Together the images at work stay within the bound; a larger image waits until it can run
  // alone.
  while (!in_flight_.empty() &&
         (in_flight_.size() >= max_in_flight_ ||
          bytes_in_flight_ + work_bytes > kMaxReencodeBytesAtOnce)) {
    commit_oldest();
  }
}

void ReencodeQueue::submit(const ReencodeTicket& ticket, ImageStreamInfo info) {
  make_room_for(ticket.work_bytes);
  bytes_in_flight_ += ticket.work_bytes;
  in_flight_.push_back(
      {ticket, std::async(std::launch::async,
                          [info = std::move(info), settings = settings_]() mutable -> Finished {
                            Finished done;
                            try {
                              done.outcome = reencode_image(info, settings);
                            } catch (const std::exception& error) {
                              done.outcome = std::unexpected(std::string(error.what()));
                            }
                            done.stored = std::move(info.content);
                            return done;
                          })});
}

std::string ReencodeQueue::spare_buffer() {
  if (spare_.empty()) return {};
  std::string buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void ReencodeQueue::submit_failure(const ReencodeTicket& ticket, std::string error) {
  std::promise<Finished> failed;
  failed.set_value(Finished{std::unexpected(std::move(error)), {}});
  in_flight_.push_back({ticket, failed.get_future()});
}

void ReencodeQueue::commit_oldest() {
  Entry entry = std::move(in_flight_.front());
  in_flight_.pop_front();
  bytes_in_flight_ -= std::min(bytes_in_flight_, entry.ticket.work_bytes);
  Finished done = entry.finished.get();
  if (done.stored.capacity() != 0 && done.stored.capacity() <= kLargestSpare) {
    spare_.push_back(std::move(done.stored));
  }
  commit_(entry.ticket, done.outcome);
}

void ReencodeQueue::finish() {
  while (!in_flight_.empty()) commit_oldest();
}

}  // namespace folvane::compress
