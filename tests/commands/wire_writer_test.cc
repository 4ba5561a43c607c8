/*
 * Checks the JSON text the command writer produces. Numbers are formatted as shortest round-trip
 * doubles, with non-finite values written as null. Each result record keeps a fixed key order.
 * Strings are escaped by the JSON rules, and bytes that are not UTF-8 are replaced. The last test
 * sends written text back through the argument reader, so the writer and the reader must agree on
 * every byte value they exchange.
 */
#include "commands/wire_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/wire_double.h"
#include "commands/wire_reader.h"
#include "support/json_string.h"

namespace folvane {
namespace {

TEST(WireWriter, PercentSavedIsShortestRoundTrip) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {40.0, "40.0"},
      {33.33333333333333, "33.33333333333333"},
      {100.0 / 3.0, "33.333333333333336"},
      {12.5, "12.5"},
      {-3.0, "-3.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.25e16, "1.25e16"},
      {1e21, "1e21"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wire::format_double(c.value), c.text);
  }
}

// Leaves digits in the stack memory the next call's buffers take over.
[[gnu::noinline]] void fill_stack_with_digits() {
  // volatile keeps the writes from being optimised away, so the stack really holds '7' bytes when
  // format_double runs next.
  volatile char scratch[4096];
  for (int i = 0; i < 4096; ++i) scratch[i] = '7';
}

// Each value is formatted right after the stack is filled with '7's. If any digit or exponent came
// from buffer bytes beyond those written, std::stod of the text would not give back the value.
TEST(WireWriter, ExponentIsReadOnlyFromTheWrittenDigits) {
  for (const double value : {6.809591071725503, 99.9, 1.5e-7}) {
    fill_stack_with_digits();
    const std::string text = wire::format_double(value);
    SCOPED_TRACE(text);
    EXPECT_EQ(std::stod(text), value);
  }
}

// NaN in percentSaved becomes null. The data bytes are written as a JSON array of plain numbers,
// and the largest 64-bit size prints in full.
TEST(WireWriter, CompressResultsKeepTheirKeyOrder) {
  EXPECT_EQ(serialize_compress_result({1000, 600, 40.0}),
            R"({"originalSize":1000,"compressedSize":600,"percentSaved":40.0})");
  EXPECT_EQ(serialize_compress_result({0, 0, std::nan("")}),
            R"({"originalSize":0,"compressedSize":0,"percentSaved":null})");
  EXPECT_EQ(serialize_compress_bytes_result({3, 3, 0.0, {37, 80, 0, 255, 10}}),
            R"({"originalSize":3,"compressedSize":3,"percentSaved":0.0,"data":[37,80,0,255,10]})");
  EXPECT_EQ(serialize_compress_bytes_result({18446744073709551615u, 1, 100.0, {}}),
            R"({"originalSize":18446744073709551615,"compressedSize":1,"percentSaved":100.0,"data":[]})");
}

TEST(WireWriter, ImageRecordsAndProgress) {
  EXPECT_EQ(serialize_images_to_pdf_result({"/tmp/out.pdf", 3, 123456}),
            R"({"outputPath":"/tmp/out.pdf","pageCount":3,"totalSize":123456})");
  PageImage page{1, "/o/doc_page_001.png", "doc_page_001.png", 1240, 1754, 98765};
  const char* page_text =
      R"({"pageNumber":1,"filePath":"/o/doc_page_001.png","fileName":"doc_page_001.png",)"
      R"("width":1240,"height":1754,"fileSize":98765})";
  EXPECT_EQ(serialize_page_image(page), page_text);
  // encode_page_list joins records with a bare comma and no spaces, and an empty list gives [].
  EXPECT_EQ(encode_page_list({}), "[]");
  PageImage pages[] = {page, page};
  EXPECT_EQ(encode_page_list(pages), std::string("[") + page_text + "," + page_text + "]");
  EXPECT_EQ(serialize_convert_progress({2, 10}), R"({"currentPage":2,"totalPages":10})");
}

TEST(WireWriter, TextsAreEscapedByTheJsonRules) {
  const struct {
    const char* name;
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "a b.pdf", R"("a b.pdf")"},
      {"quote_backslash", "say \"hi\"\\", R"("say \"hi\"\\")"},
      {"named_controls", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"other_controls", std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"slash_kept", "a/b", R"("a/b")"},
      {"non_ascii_raw", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80\""},
      // Not UTF-8 (a Linux file name may hold any bytes): replaced so the reply stays JSON.
      {"invalid_utf8", "a\xFF" "b\xC3", "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
      {"surrogate_bytes", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    wire::append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
  }
  // The same escaping applies inside a full record, here to a backslash, a newline and quotes in
  // outputPath.
  EXPECT_EQ(serialize_images_to_pdf_result({"C:\\x\n\"y\"", 0, 0}),
            R"({"outputPath":"C:\\x\n\"y\"","pageCount":0,"totalSize":0})");
}

TEST(WireWriter, WrittenTextsReadBackUnchanged) {
  // Every byte value through the writer and the reader, and every one-byte text.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  // The sizes and the percent are arbitrary, since only the data field is read back.
  std::string json = serialize_compress_bytes_result({1, 2, 0.5, all});
  auto args = wire::ArgumentObject::parse(json);
  ASSERT_TRUE(args.has_value());
  auto data = wire::read_bytes(*args, "data");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(*data, all);

  // Only values below 0x80 are tried. A lone byte at 0x80 or above is not UTF-8 and would come
  // back as the replacement sequence rather than unchanged. The range still covers every control
  // character.
  for (int c = 0; c < 0x80; ++c) {
    std::string text(1, static_cast<char>(c));
    std::string body = "{\"v\":";
    wire::append_json_string(body, text);
    body += '}';
    auto parsed = wire::ArgumentObject::parse(body);
    ASSERT_TRUE(parsed.has_value()) << c;
    auto back = wire::read_text(*parsed, "v");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);
  }
}

}  // namespace
}  // namespace folvane
