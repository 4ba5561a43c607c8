#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include <zlib.h>

#include "support/byte_buffer.h"
#include "support/records.h"

namespace folvane::convert {

struct DeflateError {
  bool at_finish = false;  // the failure came when closing the stream
  std::string message;
};

// Compresses buffers in the zlib format (RFC 1950) at one level. Its working memory (a few
// hundred KiB at the higher levels) is set up once and reused for every buffer.
class ZlibDeflater {
 public:
  explicit ZlibDeflater(int level);
  ZlibDeflater(const ZlibDeflater&) = delete;
  ZlibDeflater& operator=(const ZlibDeflater&) = delete;
  ~ZlibDeflater();

  std::expected<ByteBuffer, DeflateError> deflate(std::span<const std::uint8_t> data);

 private:
  z_stream stream_{};
  int init_ = Z_OK;
  bool used_ = false;
};

}  // namespace folvane::convert
