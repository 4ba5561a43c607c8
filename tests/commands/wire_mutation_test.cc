// Damaged argument texts: every reader either reads or refuses, and never reads outside the
// body (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "commands/wire_reader.h"

namespace folvane::wire {
namespace {

TEST(WireMutation, DamagedBodiesAreReadOrRefused) {
  const std::string seeds[] = {
      R"({"data":[0,1,22,255,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21],"preset":"balanced"})",
      R"({"images":[{"data":[1,2,3,4,5,6,7,8,9,10],"filename":"a.png","x":[{}]},[[9,8,7],"b\u00e9.jpg"]],"outputPath":"/t/o.pdf"})",
      R"({"inputPath":"C:\\in.pdf","outputDir":"/o","format":"png","dpi":150,"imagePaths":["a","b\n"]})",
  };
  const char alphabet[] = "[]{},:\"\\-+.eE0123456789 \tntrufals\x01\xC3\xA9";
  std::mt19937 random(1234);
  int read = 0, refused = 0;
  for (const std::string& seed : seeds) {
    for (int round = 0; round < 3000; ++round) {
      std::string body = seed;
      int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits && !body.empty(); ++e) {
        std::size_t at = random() % body.size();
        char c = alphabet[random() % (sizeof alphabet - 1)];
        switch (random() % 3) {
          case 0: body[at] = c; break;
          case 1: body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), c); break;
          default: body.erase(at, 1 + random() % 3); break;
        }
      }
      // Exact-size copy so that any read past the end is caught.
      std::string exact(body.begin(), body.end());
      exact.shrink_to_fit();
      auto args = ArgumentObject::parse(exact);
      if (!args) {
        ++refused;
        continue;
      }
      ++read;
      for (const char* key : {"data", "preset", "outputPath", "inputPath", "outputDir", "format",
                              "filename"}) {
        (void)read_bytes(*args, key);
        (void)read_text(*args, key);
      }
      (void)read_u32(*args, "dpi");
      (void)read_text_list(*args, "imagePaths");
      (void)read_image_inputs(*args, "images");
    }
  }
  // Both outcomes must be exercised for the test to mean anything.
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace folvane::wire
