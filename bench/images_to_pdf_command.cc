// folvane-bench images-to-pdf OUT.pdf IMAGE...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_command.h"
#include "commands/wire_writer.h"
#include "convert/convert.h"

namespace {

// Every argument after OUT.pdf is an image path, passed in order; at least one image is required.
int images_to_pdf_main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: folvane-bench images-to-pdf OUT.pdf IMAGE...\n");
    return 2;
  }
  std::vector<std::string> images(argv + 1, argv + argc);
  // Timing starts just before the engine call, and the engine-seconds line goes to stderr, so
  // stdout holds only the JSON result.
  const auto start = std::chrono::steady_clock::now();
  auto result = folvane::build_pdf_from_images(images, argv[0]);
  // The engine's own time, without this process's start-up, when the benchmark asks for it.
  if (std::getenv("FOLVANE_BENCH_TIMING") != nullptr)
    std::fprintf(stderr, "engine-seconds %.3f\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  std::printf("%s\n", folvane::serialize_images_to_pdf_result(*result).c_str());
  return 0;
}

const folvane::bench::CommandRegistration registration("images-to-pdf", "OUT.pdf IMAGE...",
                                                       images_to_pdf_main);

}  // namespace
