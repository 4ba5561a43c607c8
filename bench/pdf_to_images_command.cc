// folvane-bench pdf-to-images IN.pdf OUTDIR FORMAT DPI
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_command.h"
#include "commands/wire_writer.h"
#include "convert/convert.h"

namespace {

// Writes each progress report as one serialized line on stderr, keeping stdout for the final page
// list alone.
class StderrProgress : public folvane::ProgressSink {
 public:
  void convert_progress(const folvane::ConvertProgress& progress) override {
    std::fprintf(stderr, "%s\n", folvane::serialize_convert_progress(progress).c_str());
  }
};

int pdf_to_images_main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: folvane-bench pdf-to-images IN.pdf OUTDIR FORMAT DPI\n");
    return 2;
  }
  char* end = nullptr;
  // Base-10 parse. It refuses an empty value, trailing text and anything above 32 bits, so the
  // uint32 cast below cannot wrap.
  const unsigned long dpi = std::strtoul(argv[3], &end, 10);
  if (end == argv[3] || *end != '\0' || dpi > 0xFFFFFFFFul) {
    std::fprintf(stderr, "DPI must be a whole number\n");
    return 2;
  }
  StderrProgress progress;
  const auto start = std::chrono::steady_clock::now();
  // Arguments are passed in the order given: input PDF, output directory, format, then the checked
  // DPI.
  auto pages = folvane::render_pdf_pages(progress, argv[0], argv[1], argv[2],
                                         static_cast<std::uint32_t>(dpi), std::nullopt);
  // The engine's own time, without this process's start-up, when the benchmark asks for it.
  if (std::getenv("FOLVANE_BENCH_TIMING") != nullptr)
    std::fprintf(stderr, "engine-seconds %.3f\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  if (!pages) {
    std::fprintf(stderr, "%s\n", pages.error().c_str());
    return 1;
  }
  std::printf("%s\n", folvane::encode_page_list(*pages).c_str());
  return 0;
}

const folvane::bench::CommandRegistration registration("pdf-to-images",
                                                       "IN.pdf OUTDIR FORMAT DPI",
                                                       pdf_to_images_main);

}  // namespace
