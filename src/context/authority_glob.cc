#include "context/authority_glob.h"

#include <vector>

namespace folvane {

GlobPattern::GlobPattern(std::string_view pattern, Separators separators)
    : pattern_(pattern), separators_(separators) {}

bool GlobPattern::matches(std::string_view text) const {
  // reach[j]: the pattern read so far can match the first j characters of the text. One row
  // per pattern position keeps it linear in the text for each pattern character, whatever
  // the stars; patterns here are a few characters long.
  const bool literal = separators_ == Separators::literal;
  const std::size_t n = text.size();
  std::vector<char> reach(n + 1, 0), next(n + 1, 0);
  reach[0] = 1;
  std::size_t i = 0;
  while (i < pattern_.size()) {
    char c = pattern_[i];
    std::fill(next.begin(), next.end(), 0);
    if (c == '*') {
      bool crosses = !literal;
      std::size_t stars = 1;
      if (i + 1 < pattern_.size() && pattern_[i + 1] == '*') {
        crosses = true;
        stars = 2;
      }
      bool open = false;
      for (std::size_t j = 0; j <= n; ++j) {
        if (reach[j]) open = true;
        if (open) next[j] = 1;
        if (j < n && !crosses && text[j] == '/') open = false;
      }
      i += stars;
    } else {
      for (std::size_t j = 0; j < n; ++j) {
        if (!reach[j]) continue;
        bool one = c == '?' ? !(literal && text[j] == '/') : text[j] == c;
        if (one) next[j + 1] = 1;
      }
      ++i;
    }
    reach.swap(next);
  }
  return reach[n] != 0;
}

}  // namespace folvane
