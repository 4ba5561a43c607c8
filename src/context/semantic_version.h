// Semantic Versioning 2.0.0 versions.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace folvane {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;     // empty when there is none
  std::string build_metadata;  // empty when there is none

  std::string to_string() const;
  bool operator==(const SemanticVersion&) const = default;
};

// Fails with a text saying what is wrong where.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace folvane
