// folvane-bench compress-call <pdf> [preset]: the native share of one compress_pdf_bytes call as
// the window receives it: reading the JSON arguments, the work, writing the JSON reply.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_command.h"
#include "commands/command_arguments.h"
#include "commands/wire_reader.h"
#include "commands/wire_writer.h"
#include "compress/compress.h"

namespace folvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds elapsed on the steady clock, which a change to the system clock cannot skew.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int run(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: folvane-bench compress-call <pdf> [preset]\n");
    return 2;
  }
  // The preset defaults to lossless. Whatever text is given is placed between quotes in the body
  // as it stands.
  const std::string preset = argc >= 2 ? argv[1] : "lossless";
  std::ifstream in(argv[0], std::ios::binary);
  // Reads the whole file. An unopenable path also yields an empty string, so it and an empty file
  // are both reported as unreadable.
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  if (file.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[0]);
    return 1;
  }
  // The body the page sends.
  std::string body = "{\"data\":";
  // The file goes in the wire's byte-array form, so the parse below decodes exactly what a real
  // call would.
  wire::append_byte_array(body, {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  body += ",\"preset\":\"" + preset + "\"}";

  // Best of three: the first run also pays for mapping fresh memory.
  double decode_ms = 1e300, first_decode_ms = 0;
  // Declared outside the loop so the arguments parsed on the last pass remain for the compression
  // step.
  std::expected<CompressPdfBytesArguments, std::string> args;
  for (int i = 0; i < 3; ++i) {
    auto start = Clock::now();
    auto object = wire::ArgumentObject::parse(body);
    if (!object) return 1;
    args = read_compress_pdf_bytes_arguments(*object);
    if (!args) return 1;
    const double ms = ms_since(start);
    if (i == 0) first_decode_ms = ms;
    decode_ms = std::min(decode_ms, ms);
  }

  auto start = Clock::now();
  // Only the compression itself is timed here, apart from reading arguments and writing the reply.
  auto result = compress_pdf_bytes_via_temp(args->data, args->preset);
  const double work_ms = ms_since(start);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  start = Clock::now();
  const std::string reply = serialize_compress_bytes_result(*result);
  const double encode_ms = ms_since(start);

  // decodeMs is the first, cold parse; warmDecodeMs is the best of the three.
  std::printf("{\"fileBytes\":%zu,\"bodyBytes\":%zu,\"replyBytes\":%zu,\"decodeMs\":%.1f,\"warmDecodeMs\":%.1f,\"workMs\":%.1f,\"encodeMs\":%.1f}\n",
              file.size(), body.size(), reply.size(), first_decode_ms, decode_ms, work_ms, encode_ms);
  return 0;
}

const CommandRegistration registration("compress-call", "<pdf> [preset]  native share of one compress_pdf_bytes call",
                                       run);

}  // namespace
}  // namespace folvane::bench
