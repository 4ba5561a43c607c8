/*
 * Resizes interleaved 8-bit pixels in two separable passes, using Lanczos3 weights precomputed as
 * 14-bit fixed-point integers. The vertical pass sums source rows into one intermediate row. The
 * horizontal pass works on blocks of 16 such rows stored transposed. Lanczos3Resizer owns the
 * buffers and computes a block whenever a requested row falls outside the current one. Each pass
 * has AVX2 and plain loops doing the same integer arithmetic, and a pass whose side is unchanged
 * is skipped.
 */
#include "compress/lanczos_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <immintrin.h>

namespace folvane::compress {
namespace {

// Weights are in units of 1/16384. kOne must fit in a signed 16-bit word, because the AVX2 loops
// multiply weights as 16-bit values.
constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;

// Computes sinc(x)·sinc(x/3), which is zero from 3 on; near 0 it returns 1, where the formula
// would divide 0 by 0.
double lanczos3(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1.0;
  if (x >= 3.0) return 0.0;
  const double px = std::numbers::pi * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The weights of each output position add up to exactly kOne, so flat areas stay flat.
Lanczos3Taps taps_for(std::uint32_t in_size, std::uint32_t out_size) {
  // Reducing 100 to 50 gives scale 2, stretch 2 and support 6, so count is 13; enlarging keeps
  // stretch at 1 and count at 7. count is capped at in_size, so a window always fits inside the
  // image.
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
    // For i = 0 at scale 2 the centre is 1.0, and the start floor(1 − 6.5 + 0.5) = −5 clamps to 0.
    start = std::clamp(start, 0, last + 1 - taps.count);
    taps.first[i] = start;
    double total = 0.0;
    std::fill(real.begin(), real.end(), 0.0);
    // Indices past an edge are clamped onto the edge pixel, and any that still fall outside the
    // window add to its end slot. This way total holds the kernel's whole weight; in the example,
    // j = −5 adds to slot 0.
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
    // Normalising by total and then rounding each weight can leave the sum a few units off kOne.
    // The difference goes to the largest weight, so every output position sums to exactly kOne.
    weights[biggest] += kOne - sum;
  }
  return taps;
}

[[gnu::always_inline]] inline std::uint8_t to_sample(std::int32_t sum) {
  // Rounds to the nearest integer and clamps, because negative lobes can push sums outside 0-255:
  // a sum of 100.5·kOne gives (1,646,592 + 8,192) >> 14 = 101.
  return static_cast<std::uint8_t>(std::clamp((sum + (kOne >> 1)) >> kWeightBits, 0, 255));
}

// Rows: one output row from `count` source rows, each sample its own sum.
void sum_rows_plain(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
                    std::size_t length, std::int32_t* sums, std::uint8_t* out) {
  // Adding one tap across the whole row before moving to the next reads each source row in order;
  // taps with zero weight are skipped.
  std::fill(sums, sums + length, 0);
  for (int k = 0; k < count; ++k) {
    const std::int32_t w = weights[k];
    if (w == 0) continue;
    const std::uint8_t* row = rows[k];
    for (std::size_t x = 0; x < length; ++x) sums[x] += w * row[x];
  }
  for (std::size_t x = 0; x < length; ++x) out[x] = to_sample(sums[x]);
}

// Two taps at a time: 16 samples of each, widened to 16 bits and interleaved as pairs, then
// multiplied by the pair of weights and added in one instruction (the weights fit 16 bits: at
// most kOne). `low` gets samples 0-3 and 8-11 of the 16, `high` 4-7 and 12-15.
[[gnu::target("avx2"), gnu::always_inline]]
inline void add_tap_pair(const std::uint8_t* first, const std::uint8_t* second, std::int32_t w0,
                         std::int32_t w1, __m256i& low, __m256i& high) {
  const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  const __m256i b =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(second)));
  // w0 goes in the low half and w1 in the high half of each 32-bit lane, so madd yields a·w0 +
  // b·w1. The mask keeps a negative w0's sign bits out of w1's half.
  const __m256i pair = _mm256_set1_epi32(static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(w1) << 16) | (static_cast<std::uint32_t>(w0) & 0xffff)));
  low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pair));
  high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pair));
}

// The 16 sums of add_tap_pair, rounded and clamped to samples, in order.
[[gnu::target("avx2"), gnu::always_inline]]
inline __m128i samples_of(__m256i low, __m256i high) {
  const __m256i half = _mm256_set1_epi32(kOne >> 1);
  // 0x20 joins the low halves of low and high (samples 0-7), and 0x31 joins their high halves
  // (samples 8-15). Adding half and then shifting rounds the same way to_sample does.
  const __m256i first = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_permute2x128_si256(low, high, 0x20), half), kWeightBits);
  const __m256i second = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_permute2x128_si256(low, high, 0x31), half), kWeightBits);
  // packs_epi32 leaves the groups in the order 0-3, 8-11, 4-7, 12-15, and 0xd8 puts them back in
  // order. packus then clamps to 0-255 like to_sample, and 0x08 gathers the two 8-byte results
  // into the low 128 bits.
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xd8);
  const __m256i bytes = _mm256_packus_epi16(words, words);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

[[gnu::target("avx2")]]
void sum_rows_avx2(const std::uint8_t* const* rows, const std::int32_t* weights, int count,
                   std::size_t length, std::int32_t* sums, std::uint8_t* out) {
  // The sums for 16 samples are kept in registers, so `sums` is unused here. The last
  // fewer-than-16 samples are done one at a time with the same rounding, so the bytes match the
  // plain loop's.
  std::size_t x = 0;
  for (; x + 16 <= length; x += 16) {
    __m256i low = _mm256_setzero_si256();
    __m256i high = _mm256_setzero_si256();
    int k = 0;
    for (; k + 1 < count; k += 2) {
      add_tap_pair(rows[k] + x, rows[k + 1] + x, weights[k], weights[k + 1], low, high);
    }
    // An odd last tap is paired with itself at weight 0, so it counts only once.
    if (k < count) add_tap_pair(rows[k] + x, rows[k] + x, weights[k], 0, low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), samples_of(low, high));
  }
  for (; x < length; ++x) {
    std::int32_t sum = 0;
    for (int k = 0; k < count; ++k) sum += weights[k] * rows[k][x];
    out[x] = to_sample(sum);
  }
  (void)sums;
}

// Columns, for kBlockRows rows at once: `columns` holds those rows transposed (sample i of row
// r at i * kBlockRows + r), so that each tap takes a whole block of rows in a few vector
// operations instead of one pixel of one row at a time.
constexpr int kRows = Lanczos3Resizer::kBlockRows;
static_assert(kRows == 16, "the vector code below takes 16 rows");

// `column` points at source pixel first[x], channel c, for all 16 rows, and each tap moves one
// pixel (channels·16 bytes) along. With 3 channels, first[x] = 10 and c = 1, it starts at (30 +
// 1)·16 = 496. Results go back to row-major out, one row every out_row bytes.
void sum_columns_plain(const std::uint8_t* columns, int channels, const Lanczos3Taps& taps,
                       std::uint32_t out_width, std::uint8_t* out, std::size_t out_row) {
  for (std::uint32_t x = 0; x < out_width; ++x) {
    const std::int32_t* weights = &taps.weight[static_cast<std::size_t>(x) * taps.count];
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* column =
          columns + (static_cast<std::size_t>(taps.first[x]) * channels + c) * kRows;
      std::int32_t sums[kRows] = {};
      for (int k = 0; k < taps.count; ++k) {
        const std::uint8_t* samples = column + static_cast<std::size_t>(k) * channels * kRows;
        for (int r = 0; r < kRows; ++r) sums[r] += weights[k] * samples[r];
      }
      std::uint8_t* target = out + static_cast<std::size_t>(x) * channels + c;
      for (int r = 0; r < kRows; ++r) target[r * out_row] = to_sample(sums[r]);
    }
  }
}

[[gnu::target("avx2")]]
void sum_columns_avx2(const std::uint8_t* columns, int channels, const Lanczos3Taps& taps,
                      std::uint32_t out_width, std::uint8_t* out, std::size_t out_row) {
  const std::size_t step = static_cast<std::size_t>(channels) * kRows;
  for (std::uint32_t x = 0; x < out_width; ++x) {
    const std::int32_t* weights = &taps.weight[static_cast<std::size_t>(x) * taps.count];
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* column =
          columns + (static_cast<std::size_t>(taps.first[x]) * channels + c) * kRows;
      __m256i low = _mm256_setzero_si256();   // rows 0-3 and 8-11
      __m256i high = _mm256_setzero_si256();  // rows 4-7 and 12-15
      int k = 0;
      for (; k + 1 < taps.count; k += 2) {
        add_tap_pair(column + k * step, column + (k + 1) * step, weights[k], weights[k + 1], low,
                     high);
      }
      if (k < taps.count) {
        add_tap_pair(column + k * step, column + k * step, weights[k], 0, low, high);
      }
      // _mm_store_si128 requires a 16-byte-aligned target.
      alignas(16) std::uint8_t samples[kRows];
      _mm_store_si128(reinterpret_cast<__m128i*>(samples), samples_of(low, high));
      std::uint8_t* target = out + static_cast<std::size_t>(x) * channels + c;
      for (int r = 0; r < kRows; ++r) target[r * out_row] = samples[r];
    }
  }
}

void sum_rows(bool avx2, const std::uint8_t* const* rows, const std::int32_t* weights,
              int count, std::size_t length, std::int32_t* sums, std::uint8_t* out) {
  if (avx2) {
    sum_rows_avx2(rows, weights, count, length, sums, out);
  } else {
    sum_rows_plain(rows, weights, count, length, sums, out);
  }
}

void sum_columns(bool avx2, const std::uint8_t* columns, int channels, const Lanczos3Taps& taps,
                 std::uint32_t out_width, std::uint8_t* out, std::size_t out_row) {
  if (avx2) {
    sum_columns_avx2(columns, channels, taps, out_width, out, out_row);
  } else {
    sum_columns_plain(columns, channels, taps, out_width, out, out_row);
  }
}

}  // namespace

// avx2_ also needs the running processor to report AVX2, so Fastest falls back to the plain loops
// on a processor without it.
Lanczos3Resizer::Lanczos3Resizer(const std::uint8_t* pixels, ImageSize size, int channels,
                                 ImageSize target, Lanczos3Code code)
    : pixels_(pixels),
      size_(size),
      channels_(channels),
      target_(target),
      avx2_(code == Lanczos3Code::Fastest && __builtin_cpu_supports("avx2")) {
  const std::size_t in_row = static_cast<std::size_t>(size.width) * channels;
  // Rows first: that pass vectorises, so it takes the wider image, and the column pass then
  // works on the fewer output rows.
  if (target.height != size.height) {
    // Buffers are sized only for a pass that changes its side. resized_vertically and row treat an
    // empty middle_ or out_ as meaning that pass is skipped.
    vertical_ = taps_for(size.height, target.height);
    sources_.resize(static_cast<std::size_t>(vertical_.count));
    sums_.resize(in_row);
    middle_.resize(in_row);
  }
  if (target.width != size.width) {
    horizontal_ = taps_for(size.width, target.width);
    columns_.resize(in_row * kBlockRows);
    out_.resize(static_cast<std::size_t>(target.width) * channels * kBlockRows);
  }
}

// Without a vertical pass, the source row is returned as it is. Otherwise output row y sums
// `count` consecutive source rows, starting at vertical_.first[y], into middle_, which the next
// call overwrites.
const std::uint8_t* Lanczos3Resizer::resized_vertically(std::uint32_t y) {
  const std::size_t in_row = static_cast<std::size_t>(size_.width) * channels_;
  if (middle_.empty()) return pixels_ + static_cast<std::size_t>(y) * in_row;
  const int count = vertical_.count;
  for (int k = 0; k < count; ++k) {
    sources_[static_cast<std::size_t>(k)] =
        pixels_ + (static_cast<std::size_t>(vertical_.first[y]) + k) * in_row;
  }
  sum_rows(avx2_, sources_.data(), &vertical_.weight[static_cast<std::size_t>(y) * count], count,
           in_row, sums_.data(), middle_.data());
  return middle_.data();
}

const std::uint8_t* Lanczos3Resizer::row(std::uint32_t y) {
  if (out_.empty()) return resized_vertically(y);
  const std::size_t out_row = static_cast<std::size_t>(target_.width) * channels_;
  // block_ is y rounded down to a multiple of 16. Its starting value UINT32_MAX equals no multiple
  // of 16, which forces the first computation. Rows requested in order compute each block only
  // once.
  if (y - y % kBlockRows != block_) {
    block_ = y - y % kBlockRows;
    const std::size_t in_row = static_cast<std::size_t>(size_.width) * channels_;
    // The last block can be short: at target height 40, the block at 32 has 8 rows. The other 8
    // rows in columns_ keep leftover values and are summed too, but they are never handed out.
    const std::uint32_t rows = std::min<std::uint32_t>(kBlockRows, target_.height - block_);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint8_t* middle = resized_vertically(block_ + r);
      // Each row is copied before the next resized_vertically call overwrites middle_, and is
      // transposed so that sample i of row r sits at i·16 + r.
      for (std::size_t i = 0; i < in_row; ++i) columns_[i * kBlockRows + r] = middle[i];
    }
    sum_columns(avx2_, columns_.data(), channels_, horizontal_, target_.width, out_.data(),
                out_row);
  }
  return out_.data() + (y - block_) * out_row;
}

std::string lanczos3_resize(const std::uint8_t* pixels, ImageSize size, int channels,
                            ImageSize target, Lanczos3Code code) {
  Lanczos3Resizer resizer(pixels, size, channels, target, code);
  const std::size_t out_row = static_cast<std::size_t>(target.width) * channels;
  std::string out(out_row * target.height, '\0');
  for (std::uint32_t y = 0; y < target.height; ++y) {
    // Each row is copied at once, because the pointer from row() is valid only until the next
    // call.
    std::memcpy(out.data() + y * out_row, resizer.row(y), out_row);
  }
  return out;
}

}  // namespace folvane::compress
