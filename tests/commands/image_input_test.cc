/*
 * Checks read_image_inputs, which reads the list under one key of a parsed ArgumentObject into
 * ImageInput values. Each element may be an object with "data" and "filename" or a two-element
 * array of bytes then name, and the two forms may be mixed in one list. A table fixes the exact
 * failure text for each refusal, including which of two faults is reported first. A second test
 * uses long byte buffers. Each body is first parsed whole by ArgumentObject::parse, which must
 * succeed; failures come only from the reader.
 */
#include "commands/image_input.h"

#include <gtest/gtest.h>

#include "commands/wire_reader.h"

namespace folvane {
// Compares both fields so that EXPECT_EQ can compare whole vectors of ImageInput. It is declared
// in folvane, the namespace of ImageInput, so argument-dependent lookup finds it from the tests
// inside folvane::wire.
bool operator==(const ImageInput& a, const ImageInput& b) {
  return a.data == b.data && a.filename == b.filename;
}

namespace wire {
namespace {

// One row of the table: `value` is checked only when `reason` is empty, and `reason` only
// otherwise.
struct Case {
  const char* name;
  const char* images;  // the value of "images"
  std::vector<ImageInput> value;
  const char* reason;  // empty: read succeeds
};

TEST(ImageInputList, ReadsBothFormsByTheirRules) {
  const Case cases[] = {
      {"object", R"([{"data":[1,2],"filename":"a.png"}])", {{{1, 2}, "a.png"}}, ""},
      {"object_reordered", R"([{"filename":"a.png","data":[]}])", {{{}, "a.png"}}, ""},
      {"object_extra_key", R"([{"data":[3],"size":[1,"x",{}],"filename":"b.jpg"}])",
       {{{3}, "b.jpg"}}, ""},
      {"array", R"([[[7,8],"c.webp"]])", {{{7, 8}, "c.webp"}}, ""},
      {"mixed", R"([[[1],"a"],{"filename":"b","data":[2]}])", {{{1}, "a"}, {{2}, "b"}}, ""},
      {"empty_list", "[]", {}, ""},
      // A repeated key keeps its last value, as the argument parse leaves it.
      {"repeated_key", R"([{"data":"x","data":[5],"filename":"a"}])", {{{5}, "a"}}, ""},
      {"no_filename", R"([{"data":[1]}])", {}, "missing field `filename`"},
      {"neither", R"([{"other":1}])", {}, "missing field `data`"},
      // "data" sorts first, so its failure is seen before the missing file name.
      {"bad_data_no_name", R"([{"data":[300]}])", {}, "invalid value: integer `300`, expected u8"},
      {"bad_filename", R"([{"filename":7,"data":[1]}])", {},
       "invalid type: integer `7`, expected a string"},
      {"string_element", R"(["a.png"])", {},
       R"(invalid type: string "a.png", expected struct ImageInput)"},
      {"number_element", R"([3])", {}, "invalid type: integer `3`, expected struct ImageInput"},
      {"array_empty", R"([[]])", {}, "invalid length 0, expected struct ImageInput with 2 elements"},
      // The bytes are read before the length is judged: a bad byte wins over the length.
      {"array_one", R"([[[1]]])", {}, "invalid length 1, expected struct ImageInput with 2 elements"},
      {"array_one_bad_bytes", R"([[[1,-2]]])", {}, "invalid value: integer `-2`, expected u8"},
      {"array_three", R"([[[1],"a",0]])", {}, "invalid length 3, expected fewer elements in array"},
      {"array_three_bad_name", R"([[[1],2,0]])", {}, "invalid type: integer `2`, expected a string"},
      {"array_bytes_not_array", R"([["a","b"]])", {},
       R"(invalid type: string "a", expected a sequence)"},
      {"first_failure_wins", R"([[[1],"a"],"x",[]])", {},
       R"(invalid type: string "x", expected struct ImageInput)"},
      {"not_a_list", R"({"data":[1],"filename":"a"})", {}, "invalid type: map, expected a sequence"},
  };
  // Every `images` text is valid JSON, so wrapping it in an object must parse. For example,
  // "not_a_list" becomes {"images":{"data":[1],"filename":"a"}}, which parses and is then refused
  // by the reader.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = std::string(R"({"images":)") + c.images + "}";
    auto args = ArgumentObject::parse(body);
    ASSERT_TRUE(args.has_value());
    auto got = read_image_inputs(*args, "images");
    // The first character decides: an empty reason means the read must succeed.
    if (*c.reason == '\0') {
      ASSERT_TRUE(got.has_value()) << got.error().reason;
      EXPECT_EQ(*got, c.value);
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().reason, c.reason);
    }
  }
}

TEST(ImageInputList, LongBuffersInBothForms) {
  // Long enough that elements are found by passing over whole blocks of numbers.
  Bytes first(1000), second(777);
  // 13 and 7 are odd, so i*13 and i*7+1 taken modulo 256 run through all 256 byte values within
  // the first 256 indices.
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i * 13);
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::uint8_t>(i * 7 + 1);
  auto array = [](const Bytes& bytes) {
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) out += (i ? "," : "") + std::to_string(bytes[i]);
    return out + "]";
  };
  // The third element gives the name before an empty "data". The trailing "x" key, outside
  // "images", repeats the first buffer to show that another long array in the body does not
  // disturb the read.
  std::string body = R"({"images":[{"data":)" + array(first) + R"(,"filename":"a.png"},[)" +
                     array(second) + R"(,"b.jpg"],{"filename":"c.gif","data":[]}],"x":)" +
                     array(first) + "}";
  auto args = ArgumentObject::parse(body);
  ASSERT_TRUE(args.has_value());
  auto got = read_image_inputs(*args, "images");
  ASSERT_TRUE(got.has_value()) << got.error().reason;
  EXPECT_EQ(*got, (std::vector<ImageInput>{{first, "a.png"}, {second, "b.jpg"}, {{}, "c.gif"}}));
}

}  // namespace
}  // namespace wire
}  // namespace folvane
