// folvane-bench wire [MB]: decode and encode speed of a byte-buffer argument, measured on a
// generated compress_pdf_bytes call whose JSON text is about MB megabytes (default 20).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_command.h"
#include "commands/wire_reader.h"
#include "commands/wire_writer.h"

namespace folvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of `runs` timings of `work`, which must return something that depends on its work.
template <typename Work>
double best_seconds(int runs, Work work) {
  // Starts far above any real timing, so the first run always sets it.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    auto result = work();
    best = std::min(best, seconds_since(start));
    // Using the result keeps the work from being optimised away. A zero, meaning failed or empty,
    // is flagged on stderr.
    if (result == 0) std::fprintf(stderr, "(empty result)\n");
  }
  return best;
}

int run(int argc, char** argv) {
  // atof gives 0 for text that is not a number, so that and any size at or below zero fall back to
  // 20.
  double megabytes = argc >= 1 ? std::atof(argv[0]) : 20.0;
  if (megabytes <= 0) megabytes = 20.0;
  // A compressed PDF's bytes are close to uniform: about 3.57 characters of JSON per byte.
  std::size_t byte_count = static_cast<std::size_t>(megabytes * 1e6 / 3.57);
  Bytes bytes(byte_count);
  // A fixed seed, so every run measures the same bytes.
  std::mt19937_64 random(42);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());

  // The reply is made by the real serializer, and the argument body reuses its text from after
  // "data": (7 characters) to the end. This relies on data being the reply's last field; the final
  // character is then set to close the object.
  CompressBytesResult record{byte_count, byte_count, 0.0, bytes};
  std::string reply = serialize_compress_bytes_result(record);
  std::string body = R"({"preset":"lossless","data":)" +
                     reply.substr(reply.find("\"data\":") + 7, std::string::npos);
  body.back() = '}';

  const int runs = 5;
  // Three timings split the cost: parsing alone, parsing plus reading the bytes, and reading the
  // bytes from an object already parsed.
  double parse_s = best_seconds(runs, [&] {
    auto args = wire::ArgumentObject::parse(body);
    return args ? 1 : 0;
  });
  double decode_s = best_seconds(runs, [&] {
    auto args = wire::ArgumentObject::parse(body);
    if (!args) return std::size_t{0};
    auto data = wire::read_bytes(*args, "data");
    return data ? data->size() : 0;
  });
  auto args = wire::ArgumentObject::parse(body);
  double bytes_s = best_seconds(runs, [&] {
    auto data = wire::read_bytes(*args, "data");
    return data ? data->size() : 0;
  });
  auto decoded = wire::read_bytes(*args, "data");
  // A round-trip check, because timings of a wrong decode would mean nothing.
  if (!decoded || *decoded != bytes) {
    std::fprintf(stderr, "decode mismatch\n");
    return 1;
  }
  double encode_s = best_seconds(runs, [&] { return serialize_compress_bytes_result(record).size(); });

  // The same bytes as four images of images_to_pdf_bytes, in object form.
  std::string images_body = R"({"outputPath":"/tmp/out.pdf","images":[)";
  // Four equal quarters; when byte_count is not a multiple of 4, the leftover bytes are left out.
  const std::size_t quarter = byte_count / 4;
  for (int i = 0; i < 4; ++i) {
    std::string one = serialize_compress_bytes_result(
        {0, 0, 0.0, Bytes(bytes.begin() + i * quarter, bytes.begin() + (i + 1) * quarter)});
    images_body += (i ? "," : "");
    images_body += R"({"filename":"page.png","data":)" + one.substr(one.find("\"data\":") + 7);
  }
  images_body += "]}";
  double images_s = best_seconds(runs, [&] {
    auto image_args = wire::ArgumentObject::parse(images_body);
    if (!image_args) return std::size_t{0};
    auto images = wire::read_image_inputs(*image_args, "images");
    return images ? images->size() : 0;
  });

  // Rates are megabytes of JSON text per second, not bytes of document.
  auto mbps = [](std::size_t n, double s) { return static_cast<double>(n) / 1e6 / s; };
  std::printf("document: %zu bytes, argument JSON %zu bytes, reply JSON %zu bytes\n", byte_count,
              body.size(), reply.size());
  std::printf("validate only:        %7.1f ms  %7.0f MB/s of JSON\n", parse_s * 1e3,
              mbps(body.size(), parse_s));
  std::printf("read bytes only:      %7.1f ms  %7.0f MB/s of JSON\n", bytes_s * 1e3,
              mbps(body.size(), bytes_s));
  std::printf("decode (parse+bytes): %7.1f ms  %7.0f MB/s of JSON\n", decode_s * 1e3,
              mbps(body.size(), decode_s));
  std::printf("decode image list:    %7.1f ms  %7.0f MB/s of JSON\n", images_s * 1e3,
              mbps(images_body.size(), images_s));
  std::printf("encode reply:         %7.1f ms  %7.0f MB/s of JSON\n", encode_s * 1e3,
              mbps(reply.size(), encode_s));
  return 0;
}

const CommandRegistration registration("wire", "[MB]  byte-buffer decode/encode speed", run);

}  // namespace
}  // namespace folvane::bench
