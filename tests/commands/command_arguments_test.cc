/*
 * Tests the per-command argument readers. wire::ArgumentObject::parse turns a JSON body into an
 * argument object. Each read_*_arguments function takes its command's keys from that object into a
 * typed record, or returns a message of the form invalid args `key` for command `name`: reason.
 * Keys are read in table order and reading stops at the first failure, so a later bad value is
 * never reported while an earlier key is missing. Path strings holding a NUL are refused, and an
 * object built by raw_body fails on its first key.
 */
#include "commands/command_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace folvane {
namespace {

template <typename Read>
std::string failure_of(Read read, const std::string& body) {
  auto args = wire::ArgumentObject::parse(body);
  // Parsing must succeed even for [1,2]: a JSON array is a valid body here, and it is the reader
  // that reports the missing key.
  EXPECT_TRUE(args.has_value()) << body;
  auto result = read(*args);
  return result ? std::string("(read)") : result.error();
}

// Each row's body breaks exactly one rule, or a later rule after an earlier one, so the reported
// key shows which check ran first.
TEST(CommandArguments, TheFirstArgumentInTableOrderIsTheOneReported) {
  const struct {
    const char* name;
    // Captureless lambdas convert to this function pointer, letting each row bind a different
    // reader with its own return type.
    std::string (*run)(const std::string&);
    const char* body;
    const char* error;
  } cases[] = {
      {"empty_object",
       [](const std::string& b) { return failure_of(read_compress_pdf_arguments, b); }, "{}",
       "invalid args `inputPath` for command `compress_pdf`: command compress_pdf missing "
       "required key inputPath"},
      {"not_an_object",
       [](const std::string& b) { return failure_of(read_compress_pdf_bytes_arguments, b); },
       "[1,2]",
       "invalid args `data` for command `compress_pdf_bytes`: command compress_pdf_bytes "
       "missing required key data"},
      {"dpi_as_string",
       [](const std::string& b) { return failure_of(read_pdf_to_images_arguments, b); },
       R"({"inputPath":"/a.pdf","outputDir":"/o","format":"png","dpi":"150"})",
       "invalid args `dpi` for command `pdf_to_images`: invalid type: string \"150\", expected u32"},
      // The bad dpi is never looked at while an earlier argument is missing.
      {"earlier_missing_wins",
       [](const std::string& b) { return failure_of(read_pdf_to_images_arguments, b); },
       R"({"inputPath":"/a.pdf","format":"png","dpi":"150"})",
       "invalid args `outputDir` for command `pdf_to_images`: command pdf_to_images missing "
       "required key outputDir"},
      {"last_argument",
       [](const std::string& b) { return failure_of(read_pdf_to_images_bytes_arguments, b); },
       R"({"data":[],"outputDir":"/o","format":"jpg","dpi":72})",
       "invalid args `filename` for command `pdf_to_images_bytes`: command pdf_to_images_bytes "
       "missing required key filename"},
      {"bad_image",
       [](const std::string& b) { return failure_of(read_images_to_pdf_bytes_arguments, b); },
       R"({"images":["a.png"],"outputPath":"/o.pdf"})",
       "invalid args `images` for command `images_to_pdf_bytes`: invalid type: string "
       "\"a.png\", expected struct ImageInput"},
      {"path_list_element",
       [](const std::string& b) { return failure_of(read_images_to_pdf_arguments, b); },
       R"({"imagePaths":["a.png",null]})",
       "invalid args `imagePaths` for command `images_to_pdf`: invalid type: null, expected a "
       "string"},
      {"show_item",
       [](const std::string& b) { return failure_of(read_show_item_in_folder_arguments, b); },
       R"({"path":7})",
       "invalid args `path` for command `show_item_in_folder`: invalid type: integer `7`, "
       "expected a string"},
      // A NUL would cut the path short at the system, naming another file: every path is
      // refused before anything runs, in reading order.
      {"nul_in_input_path",
       [](const std::string& b) { return failure_of(read_compress_pdf_arguments, b); },
       R"({"inputPath":"/a.pdf\u0000/x","outputPath":"/o.pdf\u0000/y","preset":"maximum"})",
       "invalid args `inputPath` for command `compress_pdf`: invalid value: string "
       "\"/a.pdf\\u0000/x\", expected a path without NUL characters"},
      {"nul_in_output_path",
       [](const std::string& b) { return failure_of(read_compress_pdf_arguments, b); },
       R"({"inputPath":"/a.pdf","outputPath":"/o.pdf\u0000/y","preset":"maximum"})",
       "invalid args `outputPath` for command `compress_pdf`: invalid value: string "
       "\"/o.pdf\\u0000/y\", expected a path without NUL characters"},
      {"nul_in_an_image_path",
       [](const std::string& b) { return failure_of(read_images_to_pdf_arguments, b); },
       R"({"imagePaths":["/a.png","/b\u0000.png"],"outputPath":"/o.pdf"})",
       "invalid args `imagePaths` for command `images_to_pdf`: invalid value: string "
       "\"/b\\u0000.png\", expected a path without NUL characters"},
      {"nul_in_bytes_output_path",
       [](const std::string& b) { return failure_of(read_images_to_pdf_bytes_arguments, b); },
       R"({"images":[],"outputPath":"/o.pdf\u0000"})",
       "invalid args `outputPath` for command `images_to_pdf_bytes`: invalid value: string "
       "\"/o.pdf\\u0000\", expected a path without NUL characters"},
      {"nul_in_output_dir",
       [](const std::string& b) { return failure_of(read_pdf_to_images_arguments, b); },
       R"({"inputPath":"/a.pdf","outputDir":"/o\u0000/p","format":"png","dpi":72})",
       "invalid args `outputDir` for command `pdf_to_images`: invalid value: string "
       "\"/o\\u0000/p\", expected a path without NUL characters"},
      {"nul_in_file_name",
       [](const std::string& b) { return failure_of(read_pdf_to_images_bytes_arguments, b); },
       R"({"data":[],"outputDir":"/o","format":"png","dpi":72,"filename":"a\u0000.pdf"})",
       "invalid args `filename` for command `pdf_to_images_bytes`: invalid value: string "
       "\"a\\u0000.pdf\", expected a path without NUL characters"},
  };
  // SCOPED_TRACE labels a mismatch with the case name, since the messages themselves are long and
  // similar.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(c.body), c.error);
  }
}

TEST(CommandArguments, ReadsEveryCommandsArguments) {
  // One body carries every key, so all seven readers can read from the same object. The unknown
  // extra key does not stop any of them.
  std::string body =
      R"({"inputPath":"/in.pdf","outputPath":"/out.pdf","preset":"balanced","data":[1,2,3],)"
      R"("imagePaths":["/a.png","/b.jpg"],"images":[[[255],"x.png"],{"filename":"y.jpg","data":[]}],)"
      R"("outputDir":"/o","format":"png","dpi":150,"filename":"doc.pdf","path":"/p q","extra":0})";
  auto args = wire::ArgumentObject::parse(body);
  ASSERT_TRUE(args.has_value());

  auto compress = read_compress_pdf_arguments(*args);
  ASSERT_TRUE(compress.has_value());
  EXPECT_EQ(compress->input_path, "/in.pdf");
  EXPECT_EQ(compress->output_path, "/out.pdf");
  EXPECT_EQ(compress->preset, "balanced");

  auto compress_bytes = read_compress_pdf_bytes_arguments(*args);
  ASSERT_TRUE(compress_bytes.has_value());
  EXPECT_EQ(compress_bytes->data, (Bytes{1, 2, 3}));

  auto images = read_images_to_pdf_arguments(*args);
  ASSERT_TRUE(images.has_value());
  // imagePaths keeps its element order.
  EXPECT_EQ(images->image_paths, (std::vector<std::string>{"/a.png", "/b.jpg"}));

  // The images array mixes the [data, filename] pair form with the object form, and both are
  // accepted.
  auto image_bytes = read_images_to_pdf_bytes_arguments(*args);
  ASSERT_TRUE(image_bytes.has_value());
  ASSERT_EQ(image_bytes->images.size(), 2u);
  // The pair form puts the bytes first, so the first image's data is 255.
  EXPECT_EQ(image_bytes->images[0].data, Bytes{255});
  EXPECT_EQ(image_bytes->images[1].filename, "y.jpg");
  // images_to_pdf_bytes shares outputPath with compress_pdf and reads the same /out.pdf.
  EXPECT_EQ(image_bytes->output_path, "/out.pdf");

  auto pages = read_pdf_to_images_arguments(*args);
  ASSERT_TRUE(pages.has_value());
  // dpi comes from a JSON number. The dpi_as_string case shows that a quoted number is refused
  // rather than converted.
  EXPECT_EQ(pages->dpi, 150u);
  EXPECT_EQ(pages->format, "png");

  auto page_bytes = read_pdf_to_images_bytes_arguments(*args);
  ASSERT_TRUE(page_bytes.has_value());
  EXPECT_EQ(page_bytes->filename, "doc.pdf");
  EXPECT_EQ(page_bytes->output_dir, "/o");

  auto show = read_show_item_in_folder_arguments(*args);
  ASSERT_TRUE(show.has_value());
  EXPECT_EQ(show->path, "/p q");
}

TEST(CommandArguments, RawBodyFailsOnTheFirstArgument) {
  // raw_body is the object for a call that carried bytes instead of a JSON object. No key can be
  // found, so the first argument, data, carries the error.
  auto result = read_compress_pdf_bytes_arguments(wire::ArgumentObject::raw_body());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "invalid args `data` for command `compress_pdf_bytes`: expected a value for key data "
            "but the call carried raw bytes instead of an argument object");
}

}  // namespace
}  // namespace folvane
