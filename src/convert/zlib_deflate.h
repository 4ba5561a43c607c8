#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "records.h"

namespace folvane {

struct DeflateError {
  bool at_finish = false;  // the failure came when closing the stream
  std::string message;
};

// Compresses `data` in the zlib format (RFC 1950) at `level`.
std::expected<Bytes, DeflateError> zlib_deflate(std::span<const std::uint8_t> data, int level);

}  // namespace folvane
