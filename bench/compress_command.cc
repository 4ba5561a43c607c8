// folvane-bench compress PRESET IN.pdf OUT.pdf: one run of the compressor, its record as JSON.
#include <cstdio>
#include <string>

#include "bench_command.h"
#include "compress/compress.h"

namespace folvane::bench {
namespace {

int compress_main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: folvane-bench compress PRESET IN.pdf OUT.pdf\n");
    return 2;
  }
  auto result = compress_pdf_file(argv[1], argv[2], argv[0]);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  // %.17g keeps every digit of the double; the wire code has its own number format.
  std::printf("{\"originalSize\":%llu,\"compressedSize\":%llu,\"percentSaved\":%.17g}\n",
              static_cast<unsigned long long>(result->original_size),
              static_cast<unsigned long long>(result->compressed_size), result->percent_saved);
  return 0;
}

const CommandRegistration registration("compress", "PRESET IN.pdf OUT.pdf", compress_main);

}  // namespace
}  // namespace folvane::bench
