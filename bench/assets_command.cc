// folvane-bench assets [ITERATIONS]: what serving the embedded page costs. Every request decodes
// its file's Brotli stream anew, so this times get() per file, largest first.
// folvane-bench assets-dir DIR [ITERATIONS]: the same for a table built from any folder (e.g. a
// page larger than the one embedded now).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset_table_builder.h"
#include "bench_command.h"
#include "context/builtin_assets.h"

namespace folvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

// On a busy machine wall time includes waiting for a processor; the thread's own processor time
// is what the decoding costs.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::ranges::sort(v);
  return v.empty() ? 0 : v[v.size() / 2];
}

int time_table(const AssetTable& table, int iterations) {

  struct Row {
    std::string path;
    std::size_t stored;
    std::size_t size;
    double median_ms;
    double min_ms;
    double cpu_ms;
  };
  std::vector<Row> rows;
  std::size_t stored_total = 0, size_total = 0;
  for (const auto& entry : table.iterate()) {
    std::vector<double> times, cpu;
    std::size_t size = 0;
    for (int i = 0; i < iterations; ++i) {
      const auto start = Clock::now();
      const double cpu_start = thread_cpu_ms();
      const auto bytes = table.get(entry.key);
      cpu.push_back(thread_cpu_ms() - cpu_start);
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!bytes) {
        std::fprintf(stderr, "cannot decode %.*s\n", static_cast<int>(entry.key.size()), entry.key.data());
        return 1;
      }
      size = bytes->size();
    }
    stored_total += entry.value.size();
    size_total += size;
    rows.push_back({std::string(entry.key), entry.value.size(), size, median(times), *std::ranges::min_element(times),
                    median(cpu)});
  }
  std::ranges::sort(rows, [](const Row& a, const Row& b) { return a.size > b.size; });

  std::printf("%zu assets: %zu bytes stored, %zu bytes decoded (%.1f %%)\n", rows.size(), stored_total, size_total,
              size_total ? 100.0 * static_cast<double>(stored_total) / static_cast<double>(size_total) : 0.0);
  std::printf("%-56s %9s %9s %10s %9s %10s %9s\n", "path", "stored", "bytes", "median ms", "min ms", "cpu ms", "MB/s cpu");
  for (const auto& r : rows)
    std::printf("%-56s %9zu %9zu %10.3f %9.3f %10.3f %9.1f\n", r.path.c_str(), r.stored, r.size, r.median_ms, r.min_ms,
                r.cpu_ms, r.cpu_ms > 0 ? static_cast<double>(r.size) / 1e6 / (r.cpu_ms / 1e3) : 0.0);
  return 0;
}

int assets_main(int argc, char** argv) {
  return time_table(builtin_asset_table(), argc >= 1 ? std::max(1, std::atoi(argv[0])) : 50);
}

int assets_dir_main(int argc, char** argv) {
  if (argc < 1) return 2;
  auto built = asset_tool::build_asset_table(argv[0]);
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().c_str());
    return 1;
  }
  const asset_tool::InMemoryAssetTable table(std::move(*built));
  return time_table(table.table(), argc >= 2 ? std::max(1, std::atoi(argv[1])) : 50);
}

const CommandRegistration registration("assets", "[ITERATIONS]  time decoding every embedded asset", assets_main);
const CommandRegistration dir_registration("assets-dir", "DIR [ITERATIONS]  the same for a table built from DIR",
                                           assets_dir_main);

}  // namespace
}  // namespace folvane::bench
