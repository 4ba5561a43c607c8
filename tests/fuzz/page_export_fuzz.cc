// PDF bytes exported as page images, as the Convert screen sends them, through the PDFium
// interface over Poppler, at a low resolution so that one run stays fast.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>

#include "convert/convert.h"

namespace {

class NoProgress : public folvane::ProgressSink {
 public:
  void convert_progress(const folvane::ConvertProgress&) override {}
};

std::string output_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every export binds the library anew and lets it go; kept loaded, its coverage counters
  // stay where the fuzzer reads them.
  if (dlopen(FOLVANE_FUZZ_PDFIUM, RTLD_NOW | RTLD_NODELETE) == nullptr) abort();
  std::string pattern = std::filesystem::temp_directory_path() / "folvane-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) abort();
  output_dir = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(output_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NoProgress sink;
  const folvane::Bytes bytes(data, data + size);
  const char* format = size % 2 == 0 ? "png" : "jpg";
  (void)folvane::pdf_to_images_bytes_blocking(sink, bytes, output_dir, format, 9, "fuzz");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(output_dir, ec)) {
    std::filesystem::remove(entry.path(), ec);
  }
  return 0;
}
