// The two texts of the configuration that are parsed at start-up.
#include <gtest/gtest.h>

#include "context/semantic_version.h"
#include "context/url.h"

namespace folvane {
namespace {

TEST(SemanticVersionParse, AcceptsVersionsOfTheStandard) {
  const struct {
    const char* text;
    SemanticVersion version;
  } cases[] = {
      {"3.0.2", {3, 0, 2, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.2.3+build.5-x", {1, 2, 3, "", "build.5-x"}},
      {"1.2.3-rc.0+001", {1, 2, 3, "rc.0", "001"}},  // leading zeros are fine in build metadata
      {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
  };
  for (const auto& c : cases) {
    auto v = parse_semantic_version(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error();
    EXPECT_EQ(*v, c.version) << c.text;
    EXPECT_EQ(v->to_string(), c.text);
  }
}

TEST(SemanticVersionParse, RefusesWhatTheStandardRefuses) {
  for (const char* text : {"", "3", "3.0", "3.0.2.0", "03.0.2", "3.00.2", "3.0.x", "v3.0.2", " 3.0.2",
                           "3.0.2-", "3.0.2+", "3.0.2-01", "3.0.2-a..b", "3.0.2-a_b", "-1.0.0",
                           "18446744073709551616.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text)) << text;
  }
}

TEST(UrlParse, SerialisesLikeTheStandard) {
  const struct {
    const char* input;
    const char* href;
  } cases[] = {
      {"http://127.0.0.1:1420", "http://127.0.0.1:1420/"},
      {"HTTP://LocalHost:80/a/./b/../c", "http://localhost/a/c"},  // default port dropped
      {"https://example.com:443", "https://example.com/"},
      {"http://0x7f.1:1420/", "http://127.0.0.1:1420/"},  // IPv4 shorthand
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://[::1]:1420", "http://[::1]:1420/"},
      {"http://[2001:DB8:0:0:0:0:0:1]/", "http://[2001:db8::1]/"},
      {"  http://a.b/c d?x y#z w  ", "http://a.b/c%20d?x%20y#z%20w"},
      {"http:\\\\host\\path", "http://host/path"},
      {"http://user:pa ss@host/", "http://user:pa%20ss@host/"},
      {"http://h/a/..", "http://h/"},
      {"http://h/a/%2e%2E/b", "http://h/b"},
      {"ws://h:80/", "ws://h/"},
  };
  for (const auto& c : cases) {
    auto url = parse_url(c.input);
    ASSERT_TRUE(url) << c.input << ": " << url.error();
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
}

TEST(UrlParse, RefusesWhatCannotBeAUrl) {
  const struct {
    const char* input;
    const char* error;
  } cases[] = {
      {"127.0.0.1:1420", "relative URL without a base"},
      {"localhost:1420", "unsupported URL scheme \"localhost\""},
      {"/index.html", "relative URL without a base"},
      {"http://", "empty host"},
      {"http://host:99999/", "port out of range"},
      {"http://host:12a/", "invalid port"},
      {"http://256.0.0.1/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://ex ample.com/", "forbidden code point in host"},
      {"http://[::1::2]/", "invalid IPv6 address"},
      {"file:///tmp/a", "unsupported URL scheme \"file\""},
  };
  for (const auto& c : cases) {
    auto url = parse_url(c.input);
    ASSERT_FALSE(url) << c.input;
    EXPECT_EQ(url.error(), c.error) << c.input;
  }
}

}  // namespace
}  // namespace folvane
