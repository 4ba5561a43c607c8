/*
 * Checks GlobPattern::matches against a table of pattern, separator rule, text and expected
 * answer. Under the ignored rule a star runs over slashes, as the https case shows. Under the
 * literal rule one star stops at a slash, two stars cross it, and a question mark never takes a
 * slash. Matching is case sensitive, and brackets match only themselves.
 */
#include "context/authority_glob.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(GlobPattern, MatchesByItsSeparatorRule) {
  using S = GlobPattern::Separators;
  // Each row names its separator rule beside the pattern, since one pattern can answer differently
  // under ignored and literal.
  const struct {
    const char* pattern;
    S separators;
    const char* text;
    bool matches;
  } cases[] = {
      {"main", S::ignored, "main", true},
      {"main", S::ignored, "Main", false},
      {"main", S::ignored, "main2", false},
      {"main", S::ignored, "", false},
      {"main-*", S::ignored, "main-2", true},
      {"https://*", S::ignored, "https://a.b/c/d?e", true},
      {"https://*", S::ignored, "https://", true},
      {"https://*", S::ignored, "http://a", false},
      {"tel:*", S::ignored, "tel:123", true},
      {"**", S::literal, "/any/path/at/all", true},
      {"**", S::literal, "", true},
      {"$HOME/*", S::literal, "$HOME/a.pdf", true},
      {"$HOME/*", S::literal, "$HOME/sub/a.pdf", false},
      {"$HOME/**", S::literal, "$HOME/sub/a.pdf", true},
      {"/a/?.pdf", S::literal, "/a/b.pdf", true},
      {"/a/?.pdf", S::literal, "/a//.pdf", false},
      {"/a/[b].pdf", S::literal, "/a/[b].pdf", true},
      {"*a*a*a*a*a*b", S::ignored, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
    EXPECT_EQ(GlobPattern(c.pattern, c.separators).matches(c.text), c.matches);
  }
}

}  // namespace
}  // namespace folvane
