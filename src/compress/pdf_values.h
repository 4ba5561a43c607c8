// Reading PDF values as stored: a reference is never followed here, so an indirect "Width"
// counts as "another kind", exactly as a string would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace folvane::compress {

// Truncates toward zero; above the range gives the largest value, below it the smallest, and
// not-a-number gives 0.
std::int64_t saturating_truncate(double value);

// A direct integer as it is, a direct real truncated; anything else gives nothing.
std::optional<std::int64_t> stored_integer(QPDFObjectHandle value);

// A direct name without its leading slash; anything else gives nothing.
std::optional<std::string> stored_name(QPDFObjectHandle value);

// The dictionary entry `key` ("/Width"), or nothing when it is absent.
std::optional<QPDFObjectHandle> stored_entry(QPDFObjectHandle dict, const std::string& key);

}  // namespace folvane::compress
