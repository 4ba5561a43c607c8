// Glob patterns of the command authority: window labels, file paths, URLs.
#pragma once

#include <string>
#include <string_view>

namespace folvane {

class GlobPattern {
 public:
  enum class Separators {
    // '*' matches any run of characters (window labels, URLs).
    ignored,
    // '*' stops at '/', "**" crosses it (file paths: "**" matches every path).
    literal,
  };

  GlobPattern() = default;
  GlobPattern(std::string_view pattern, Separators separators);

  // '?' matches one character (not '/' when separators are literal); everything else,
  // including '[', matches itself.
  bool matches(std::string_view text) const;

 private:
  std::string pattern_;
  Separators separators_ = Separators::ignored;
};

}  // namespace folvane
