/*
 * Pins down the wire readers (read_u32, read_text, read_bytes, read_text_list) and
 * ArgumentObject::parse, which they read from. Parse checks the whole body as JSON first and
 * refuses any syntax fault with a reason starting "invalid JSON". Each reader then looks up one
 * key and gives either a value or an ArgumentFailure whose kind is missing or invalid and whose
 * reason text is compared exactly. argument_error_text wraps such a failure with the argument and
 * command names, and cautious_capacity limits how much a reader reserves up front.
 */
#include "commands/wire_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace folvane::wire {
namespace {

// Reads key "v" of `body` with `read`; gives the value's text form or "reason: ...".
template <typename Read>
auto read_v(const std::string& body, Read read) {
  auto args = ArgumentObject::parse(body);
  EXPECT_TRUE(args.has_value()) << body;
  // `read` is any reader taking the parsed object and a key, so each table test passes a reader
  // function directly.
  return read(*args, "v");
}

struct U32Case {
  const char* name;
  const char* body;
  std::uint32_t value;   // when `reason` is empty
  const char* reason;
};

// The split between integer and floating point follows how the number is written, not its value.
// "150.0" and "-0" are floating point although whole. A number past the unsigned 64-bit range is
// also floating point, shown in shortest round-trip form: 18446744073709551616 prints as
// 1.8446744073709552e19.
TEST(WireReader, U32TakesOnlyWholeNumbersWrittenAsSuch) {
  const U32Case cases[] = {
      {"plain", R"({"v":150})", 150, ""},
      {"zero", R"({"v":0})", 0, ""},
      {"largest", R"({"v":4294967295})", 4294967295u, ""},
      // Whole in value, but written with a fraction or an exponent.
      {"fraction", R"({"v":150.0})", 0, "invalid type: floating point `150.0`, expected u32"},
      {"exponent", R"({"v":1.5e2})", 0, "invalid type: floating point `150.0`, expected u32"},
      {"fraction_small", R"({"v":0.5})", 0, "invalid type: floating point `0.5`, expected u32"},
      {"negative", R"({"v":-1})", 0, "invalid value: integer `-1`, expected u32"},
      {"one_past", R"({"v":4294967296})", 0, "invalid value: integer `4294967296`, expected u32"},
      {"u64_max", R"({"v":18446744073709551615})", 0,
       "invalid value: integer `18446744073709551615`, expected u32"},
      // Beyond the 64-bit ranges a number counts as floating point.
      {"beyond_u64", R"({"v":18446744073709551616})", 0,
       "invalid type: floating point `1.8446744073709552e19`, expected u32"},
      {"negative_zero", R"({"v":-0})", 0, "invalid type: floating point `-0.0`, expected u32"},
      {"string", R"({"v":"150"})", 0, R"(invalid type: string "150", expected u32)"},
      {"null", R"({"v":null})", 0, "invalid type: null, expected u32"},
      {"bool", R"({"v":true})", 0, "invalid type: boolean `true`, expected u32"},
      {"array", R"({"v":[1]})", 0, "invalid type: sequence, expected u32"},
      {"object", R"({"v":{}})", 0, "invalid type: map, expected u32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read_v(c.body, read_u32);
    if (*c.reason == '\0') {
      ASSERT_TRUE(got.has_value()) << got.error().reason;
      EXPECT_EQ(*got, c.value);
    } else {
      ASSERT_FALSE(got.has_value());
      // The key is present in every row, so every refusal here is of kind invalid, never missing.
      EXPECT_EQ(got.error().kind, ArgumentFailure::Kind::invalid);
      EXPECT_EQ(got.error().reason, c.reason);
    }
  }
}

TEST(WireReader, TextDecodesEscapesAndRefusesOtherKinds) {
  struct Case {
    const char* body;
    const char* value;
    const char* reason;
  } cases[] = {
      {R"({"v":"C:\\a b\\c.pdf"})", "C:\\a b\\c.pdf", ""},
      {R"({"v":"\u00e9\n\"\/\ud83d\ude00"})", "\xC3\xA9\n\"/\xF0\x9F\x98\x80", ""},
      {R"({"v":""})", "", ""},
      {R"({"v":"caf)" "\xC3\xA9" R"("})", "caf\xC3\xA9", ""},
      {R"({"v":12})", "", "invalid type: integer `12`, expected a string"},
      {R"({"v":["a"]})", "", "invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto got = read_v(c.body, read_text);
    if (*c.reason == '\0') {
      ASSERT_TRUE(got.has_value()) << got.error().reason;
      EXPECT_EQ(*got, c.value);
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().reason, c.reason);
    }
  }
}

// Each element must be an integer written without a fraction or an exponent, from 0 to 255.
// Whitespace around elements is allowed, and the first bad element's reason is the one reported.
TEST(WireReader, BytesTakeOnlyWholeNumbersUpTo255) {
  struct Case {
    const char* name;
    const char* body;
    Bytes value;
    const char* reason;
  } cases[] = {
      {"plain", R"({"v":[0,1,9,10,99,100,255]})", {0, 1, 9, 10, 99, 100, 255}, ""},
      {"spaced", "{\"v\": [ 1 ,\n\t2 , 3 ] }", {1, 2, 3}, ""},
      {"empty", R"({"v":[]})", {}, ""},
      {"empty_spaced", R"({"v":[ ]})", {}, ""},
      {"too_large", R"({"v":[1,256]})", {}, "invalid value: integer `256`, expected u8"},
      {"four_digits", R"({"v":[1000]})", {}, "invalid value: integer `1000`, expected u8"},
      {"negative", R"({"v":[-1]})", {}, "invalid value: integer `-1`, expected u8"},
      {"fraction", R"({"v":[1.5]})", {}, "invalid type: floating point `1.5`, expected u8"},
      {"whole_fraction", R"({"v":[2,0.0]})", {}, "invalid type: floating point `0.0`, expected u8"},
      {"exponent", R"({"v":[1e2]})", {}, "invalid type: floating point `100.0`, expected u8"},
      {"string", R"({"v":[1,"2"]})", {}, R"(invalid type: string "2", expected u8)"},
      {"nested", R"({"v":[[1]]})", {}, "invalid type: sequence, expected u8"},
      {"null", R"({"v":[null]})", {}, "invalid type: null, expected u8"},
      {"not_array", R"({"v":"AAEC"})", {}, R"(invalid type: string "AAEC", expected a sequence)"},
      {"object", R"({"v":{"0":1}})", {}, "invalid type: map, expected a sequence"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read_v(c.body, read_bytes);
    if (*c.reason == '\0') {
      ASSERT_TRUE(got.has_value()) << got.error().reason;
      EXPECT_EQ(*got, c.value);
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().reason, c.reason);
    }
  }
}

TEST(WireReader, LargeByteBufferRoundTripsEveryValue) {
  // Longer than the up-front reservation, so the buffer has to grow while it is read.
  Bytes expected(3 << 20);
  for (std::size_t i = 0; i < expected.size(); ++i)
    expected[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
  std::string body = "{\"v\":[";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i) body += ',';
    body += std::to_string(expected[i]);
  }
  body += "]}";
  auto got = read_v(body, read_bytes);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, expected);
}

// Order is kept and an empty string is a valid element. In ["a",1,null] the reported fault is the
// integer 1, the first bad element, not the null after it.
TEST(WireReader, TextListReadsInOrderAndStopsAtTheFirstBadElement) {
  auto good = read_v(R"({"v":["a.png","b.jpg",""]})", read_text_list);
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(*good, (std::vector<std::string>{"a.png", "b.jpg", ""}));

  auto empty = read_v(R"({"v":[]})", read_text_list);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());

  auto bad = read_v(R"({"v":["a",1,null]})", read_text_list);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().reason, "invalid type: integer `1`, expected a string");

  auto not_list = read_v(R"({"v":"a.png"})", read_text_list);
  ASSERT_FALSE(not_list.has_value());
  EXPECT_EQ(not_list.error().reason, R"(invalid type: string "a.png", expected a sequence)");
}

TEST(ArgumentObject, KeysAreExactTheLastRepeatWinsAndOthersAreIgnored) {
  auto args = ArgumentObject::parse(
      R"({"dpi":1,"Dpi":"x","extra":{"deep":[1,{"a":"]"}]},"d\u0070i":7,"dpi ":null})");
  ASSERT_TRUE(args.has_value());
  auto dpi = read_u32(*args, "dpi");
  ASSERT_TRUE(dpi.has_value());
  EXPECT_EQ(*dpi, 7u);  // the escaped spelling is the same key, written last
  EXPECT_EQ(read_u32(*args, "DPI").error().kind, ArgumentFailure::Kind::missing);
}

// Any JSON value is an acceptable body. A non-object simply has no keys, so each read fails as
// missing instead of parse refusing the body.
TEST(ArgumentObject, NonObjectBodiesLeaveEveryKeyMissing) {
  for (const char* body : {"[]", "null", "\"inputPath\"", "3"}) {
    SCOPED_TRACE(body);
    auto args = ArgumentObject::parse(body);
    ASSERT_TRUE(args.has_value());
    auto got = read_text(*args, "inputPath");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().kind, ArgumentFailure::Kind::missing);
  }
}

// Covers trailing commas, leading zeros, a lone surrogate, a raw control character, cut UTF-8,
// trailing content and single quotes, each placed at a different spot in the body.
TEST(ArgumentObject, InvalidJsonIsRefusedWhereverItIs) {
  const char* bodies[] = {
      "",
      "{",
      R"({"data":[1,2,]})",
      R"({"data":[1 2]})",
      R"({"data":[01]})",
      R"({"data":[1,-]})",
      R"({"data":[1.]})",
      R"({"x":[1],"y":tru})",
      R"({"x":"\x"})",
      R"({"x":"\ud800"})",
      "{\"x\":\"a\tb\"}",  // a raw tab inside a string
      "{\"x\":\"\xC3\"}",  // cut UTF-8
      R"({"x":1} {})",
      R"({"x":1,})",
      R"({'x':1})",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    auto args = ArgumentObject::parse(body);
    EXPECT_FALSE(args.has_value());
    if (!args) {
      // rfind at position 0 checks only for the prefix "invalid JSON".
      EXPECT_EQ(args.error().rfind("invalid JSON", 0), 0u) << args.error();
    }
  }
}

TEST(ArgumentObject, LongNumberArraysAreCheckedAtEveryAlignment) {
  // Long arrays are checked in blocks; a fault must be found wherever it falls in a block,
  // and zeros (the one number that may start with '0') must pass at every alignment.
  const char* faults[] = {",,", ",01,", ",00,", ",1.,", ",-,", ",1 2,", ",+1,"};
  const char* bytes[] = {",0,", ",0,0,", ",10,", ",100,", ", 7 ,", ",\n9\t,"};
  const char* not_bytes[] = {",1.5,", ",-1,", ",1e2,", ",256,", ",\"1\","};
  // Each step adds one element to the prefix, so over 40 shifts the inserted piece lands at every
  // offset within a block.
  for (int shift = 0; shift < 40; ++shift) {
    std::string prefix = "{\"v\":[1";
    for (int i = 0; i < 30 + shift; ++i) prefix += i % 3 == 0 ? ",7" : ",25";
    std::string suffix;
    for (int i = 0; i < 30; ++i) suffix += "255,";
    suffix += "3]}";
    for (const char* fault : faults) {
      std::string body = prefix + fault + suffix;
      SCOPED_TRACE(body);
      EXPECT_FALSE(ArgumentObject::parse(body).has_value());
    }
    for (const char* piece : bytes) {
      std::string body = prefix + piece + suffix;
      SCOPED_TRACE(body);
      auto args = ArgumentObject::parse(body);
      ASSERT_TRUE(args.has_value());
      auto data = read_bytes(*args, "v");
      ASSERT_TRUE(data.has_value()) << data.error().reason;
      // The prefix holds 31 + shift numbers and the suffix holds 31 (thirty 255s and the final 3).
      // The piece adds one number fewer than its commas. With shift 0 and ",0,0," that is 31 + 2 +
      // 31 = 64.
      EXPECT_EQ(data->size(), 31u + shift + std::count(piece, piece + std::strlen(piece), ',') - 1 + 31);
      EXPECT_EQ(data->back(), 3);
    }
    // These pieces are valid JSON, so parse accepts the body and only read_bytes refuses it.
    for (const char* piece : not_bytes) {
      std::string body = prefix + piece + suffix;
      SCOPED_TRACE(body);
      auto args = ArgumentObject::parse(body);
      ASSERT_TRUE(args.has_value());
      EXPECT_FALSE(read_bytes(*args, "v").has_value());
    }
  }
}

TEST(ArgumentObject, DeepNestingIsRefusedNotRecursedInto) {
  // 100,000 nested arrays must be refused with "nesting too deep" rather than recursed into.
  std::string body = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto args = ArgumentObject::parse(body);
  ASSERT_FALSE(args.has_value());
  EXPECT_NE(args.error().find("nesting too deep"), std::string::npos);
}

TEST(ArgumentError, NamesTheArgumentAndTheCommand) {
  // A missing failure carries an empty reason, and argument_error_text writes the "missing
  // required key" sentence itself from the command and key names.
  EXPECT_EQ(argument_error_text("compress_pdf", "inputPath", {ArgumentFailure::Kind::missing, {}}),
            "invalid args `inputPath` for command `compress_pdf`: command compress_pdf missing "
            "required key inputPath");
  EXPECT_EQ(argument_error_text("pdf_to_images", "dpi",
                                {ArgumentFailure::Kind::invalid,
                                 R"(invalid type: string "150", expected u32)"}),
            R"(invalid args `dpi` for command `pdf_to_images`: invalid type: string "150", expected u32)");
  // raw_body stands for a call that carried raw bytes instead of an argument object, so every key
  // read from it fails with the explanation shown below.
  auto raw = read_bytes(ArgumentObject::raw_body(), "data");
  ASSERT_FALSE(raw.has_value());
  EXPECT_EQ(argument_error_text("compress_pdf_bytes", "data", raw.error()),
            "invalid args `data` for command `compress_pdf_bytes`: expected a value for key data "
            "but the call carried raw bytes instead of an argument object");
}

TEST(CautiousCapacity, NeverReservesMoreThanOneMebibyte) {
  // A small count is kept as it is. A large one is capped at 1 << 20 = 1,048,576 for bytes, and
  // lower for heavier elements: 21845 for image inputs.
  EXPECT_EQ(cautious_capacity(10, kByteWeight), 10u);
  EXPECT_EQ(cautious_capacity(50'000'000, kByteWeight), 1u << 20);
  EXPECT_EQ(cautious_capacity(50'000'000, kImageInputWeight), 21845u);
}

}  // namespace
}  // namespace folvane::wire
