#include "compress/lanczos_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace folvane::compress {
namespace {

constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;

double lanczos3(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1.0;
  if (x >= 3.0) return 0.0;
  const double px = std::numbers::pi * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The weights of each output position add up to exactly kOne, so flat areas stay flat.
Lanczos3Taps taps_for(std::uint32_t in_size, std::uint32_t out_size) {
  const double scale = static_cast<double>(in_size) / out_size;
  const double stretch = std::max(scale, 1.0);
  const double support = 3.0 * stretch;
  Lanczos3Taps taps;
  taps.count = std::min(static_cast<int>(std::ceil(support)) * 2 + 1, static_cast<int>(in_size));
  taps.first.resize(out_size);
  taps.weight.assign(static_cast<std::size_t>(out_size) * taps.count, 0);
  std::vector<double> real(static_cast<std::size_t>(taps.count));
  const auto last = static_cast<int>(in_size) - 1;
  for (std::uint32_t i = 0; i < out_size; ++i) {
    const double centre = (i + 0.5) * scale;
    // The window of `count` positions around the centre, kept inside the image: positions
    // past an edge would only repeat the edge pixel, so their weights go to it instead.
    int start = static_cast<int>(std::floor(centre - taps.count / 2.0 + 0.5));
    start = std::clamp(start, 0, last + 1 - taps.count);
    taps.first[i] = start;
    double total = 0.0;
    std::fill(real.begin(), real.end(), 0.0);
    for (int j = static_cast<int>(std::floor(centre - support));
         j <= static_cast<int>(std::ceil(centre + support)); ++j) {
      const double w = lanczos3((j + 0.5 - centre) / stretch);
      if (w == 0.0) continue;
      const int slot = std::clamp(std::clamp(j, 0, last) - start, 0, taps.count - 1);
      real[static_cast<std::size_t>(slot)] += w;
      total += w;
    }
    std::int32_t* weights = &taps.weight[static_cast<std::size_t>(i) * taps.count];
    std::int32_t sum = 0;
    int biggest = 0;
    for (int k = 0; k < taps.count; ++k) {
      weights[k] = static_cast<std::int32_t>(std::lround(real[k] / total * kOne));
      sum += weights[k];
      if (weights[k] > weights[biggest]) biggest = k;
    }
    weights[biggest] += kOne - sum;
  }
  return taps;
}

[[gnu::always_inline]] inline std::uint8_t to_sample(std::int32_t sum) {
  return static_cast<std::uint8_t>(std::clamp((sum + (kOne >> 1)) >> kWeightBits, 0, 255));
}

// The hot loops, in an AVX2 and a baseline build chosen at load time.
[[gnu::target_clones("avx2", "default")]]
void sum_rows(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
              std::size_t length, std::int32_t* sums, std::uint8_t* out) {
  std::fill(sums, sums + length, 0);
  for (int k = 0; k < count; ++k) {
    const std::int32_t w = weights[k];
    if (w == 0) continue;
    const std::uint8_t* row = rows[k];
    for (std::size_t x = 0; x < length; ++x) sums[x] += w * row[x];
  }
  for (std::size_t x = 0; x < length; ++x) out[x] = to_sample(sums[x]);
}

template <int Channels>
[[gnu::always_inline]] inline void sum_columns(const std::uint8_t* row, const Lanczos3Taps& taps,
                                               std::uint32_t out_width, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < out_width; ++x) {
    const std::int32_t* weights = &taps.weight[static_cast<std::size_t>(x) * taps.count];
    const std::uint8_t* source = row + static_cast<std::size_t>(taps.first[x]) * Channels;
    std::int32_t sums[Channels] = {};
    for (int k = 0; k < taps.count; ++k) {
      for (int c = 0; c < Channels; ++c) sums[c] += weights[k] * source[k * Channels + c];
    }
    for (int c = 0; c < Channels; ++c) out[x * Channels + c] = to_sample(sums[c]);
  }
}

[[gnu::target_clones("avx2", "default")]]
void sum_columns(const std::uint8_t* row, int channels, const Lanczos3Taps& taps,
                 std::uint32_t out_width, std::uint8_t* out) {
  switch (channels) {
    case 1: return sum_columns<1>(row, taps, out_width, out);
    case 3: return sum_columns<3>(row, taps, out_width, out);
    case 4: return sum_columns<4>(row, taps, out_width, out);
  }
  for (std::uint32_t x = 0; x < out_width; ++x) {
    const std::int32_t* weights = &taps.weight[static_cast<std::size_t>(x) * taps.count];
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* source = row + static_cast<std::size_t>(taps.first[x]) * channels + c;
      std::int32_t sum = 0;
      for (int k = 0; k < taps.count; ++k) sum += weights[k] * source[k * channels];
      out[static_cast<std::size_t>(x) * channels + c] = to_sample(sum);
    }
  }
}

}  // namespace

Lanczos3Resizer::Lanczos3Resizer(const std::uint8_t* pixels, ImageSize size, int channels,
                                 ImageSize target)
    : pixels_(pixels), size_(size), channels_(channels), target_(target) {
  const std::size_t in_row = static_cast<std::size_t>(size.width) * channels;
  // Rows first: that pass vectorises, so it takes the wider image, and the column pass then
  // works on the fewer output rows.
  if (target.height != size.height) {
    vertical_ = taps_for(size.height, target.height);
    sums_.resize(in_row);
    middle_.resize(in_row);
  }
  if (target.width != size.width) {
    horizontal_ = taps_for(size.width, target.width);
    out_.resize(static_cast<std::size_t>(target.width) * channels);
  }
}

const std::uint8_t* Lanczos3Resizer::row(std::uint32_t y) {
  const std::size_t in_row = static_cast<std::size_t>(size_.width) * channels_;
  const std::uint8_t* middle = pixels_ + static_cast<std::size_t>(y) * in_row;
  if (!middle_.empty()) {
    const std::uint8_t* rows[64];
    const int count = vertical_.count;
    const std::int32_t* weights = &vertical_.weight[static_cast<std::size_t>(y) * count];
    std::vector<const std::uint8_t*> many;
    const std::uint8_t** sources = rows;
    if (count > 64) {
      many.resize(static_cast<std::size_t>(count));
      sources = many.data();
    }
    for (int k = 0; k < count; ++k) {
      sources[k] = pixels_ + (static_cast<std::size_t>(vertical_.first[y]) + k) * in_row;
    }
    sum_rows(sources, weights, count, in_row, sums_.data(), middle_.data());
    middle = middle_.data();
  }
  if (out_.empty()) return middle;
  sum_columns(middle, channels_, horizontal_, target_.width, out_.data());
  return out_.data();
}

std::string lanczos3_resize(const std::uint8_t* pixels, ImageSize size, int channels,
                            ImageSize target) {
  Lanczos3Resizer resizer(pixels, size, channels, target);
  const std::size_t out_row = static_cast<std::size_t>(target.width) * channels;
  std::string out(out_row * target.height, '\0');
  for (std::uint32_t y = 0; y < target.height; ++y) {
    std::memcpy(out.data() + y * out_row, resizer.row(y), out_row);
  }
  return out;
}

}  // namespace folvane::compress
