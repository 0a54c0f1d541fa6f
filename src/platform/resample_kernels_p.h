// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The resampler's innermost loops, in versions that give identical results: plain C++ for every
// processor, SSE2 for x86-64, AVX2 for x86-64 processors that have it, and NEON for arm64. The
// resampler picks the fastest the processor runs.
#pragma once

#include <cstdint>

namespace morvane::platform::kernels {

// Weights are fixed point with this many fraction bits.
inline constexpr int kWeightBits = 14;
inline constexpr int kWeightOne = 1 << kWeightBits;

// The weights of two neighbouring taps, repeated for the four channels of a pixel, in the
// layout the multiply-add instruction takes.
struct alignas(16) WeightPair {
  std::int16_t w[8];
};

// The weight of one tap, repeated for the eight lanes of two pixels.
struct alignas(16) TapWeight {
  std::int16_t w[8];
};

// Filtered premultiplied pixels are four 16-bit lanes (blue, green, red, alpha) holding value *
// 64, so opaque white is 16320 in each; source rows premultiplied for the vertical pass hold
// value * 128, so that their 16-bit products with Q14 weights come out at value * 64. Straight
// pixels are bytes as stored.
inline constexpr std::int16_t kOpaque = 255 * 64;

// A horizontal weight table: per destination column, its first pair in pairs and its number of
// taps (its pairs are (count + 1) / 2).
struct RowTaps {
  const WeightPair* pairs;
  const std::int32_t* offset;
  const std::int32_t* count;
};

struct KernelSet {
  // Straight source pixels at the given columns of a row over n destination pixels (32 bpp),
  // exactly rounded.
  void (*over_nearest_row)(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                           std::uint8_t* dest);

  // The pixels at the given columns of a row (consecutive when contiguous), premultiplied to
  // value * 128: 4 * n lanes into out.
  void (*premultiply_columns)(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                              bool contiguous, std::int16_t* out);

  // The vertical pass: count rows of premultiplied pixels weighed into n pixels of out (n a
  // multiple of four), value * 64, not clamped. Each row's product is rounded to 16 bits, as
  // the rounding high-half multiply does, (p * w + 2^14) >> 15, and the products are summed
  // wrapping in 16 bits.
  void (*filter_columns)(const std::int16_t* const* rows, const TapWeight* weights,
                         std::int32_t count, std::int32_t n, std::int16_t* out);

  // The vertical pass for two destination rows at once, as filter_columns does for each: the
  // first weighs rows[0 .. count_a - 1], the second rows[first_b .. first_b + count_b - 1], where
  // first_b <= count_a <= first_b + count_b. Each row shared is read once for both. Null where
  // it gains nothing over two calls of filter_columns.
  void (*filter_columns_two_rows)(const std::int16_t* const* rows, const TapWeight* weights_a,
                                  std::int32_t count_a, const TapWeight* weights_b,
                                  std::int32_t first_b, std::int32_t count_b, std::int32_t n,
                                  std::int16_t* out_a, std::int16_t* out_b);

  // The vertical pass straight from count source rows of n consecutive straight pixels each,
  // premultiplied as premultiply_columns does and weighed as filter_columns does, into out;
  // out has zeros after them up to padded pixels (a multiple of four).
  void (*filter_columns_straight)(const std::uint8_t* const* rows, const TapWeight* weights,
                                  std::int32_t count, std::int32_t n, std::int32_t padded,
                                  std::int16_t* out);

  // The horizontal pass over one vertically filtered row, whose pixels start at gathered index
  // base; gathered_start gives where each column's window starts. Destination columns x0 ..
  // x0 + n - 1, clamped to valid premultiplied pixels, then source over n destination pixels
  // (32 bpp). The taps have a column past x0 + n - 1 when n is odd.
  void (*filter_row_over)(const std::int16_t* filtered, RowTaps taps,
                          const std::int32_t* gathered_start, std::int32_t base, std::int32_t x0,
                          std::int32_t n, std::uint8_t* dest);

  // The two-tap horizontal pass, for windows of exactly two source pixels: destination columns
  // x0 .. x1 - 1 (x0 and x1 even) of one source row into out, premultiplied (value * 64).
  // first and second hold, per destination column, the weight of its first and second tap four
  // times over: w * 16449, which also scales the products c * a to value * 64.
  void (*filter_row_two_taps)(const std::uint8_t* row, const std::int32_t* starts,
                              const std::int16_t* first, const std::int16_t* second,
                              std::int32_t x0, std::int32_t x1, std::int16_t* out);

  // The two-tap vertical pass over two filtered rows with weights w * 65536 (summing to 65535
  // at most), then source over n destination pixels (32 bpp).
  void (*filter_columns_two_taps_over)(const std::int16_t* top, const std::int16_t* bottom,
                                       std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                                       std::uint8_t* dest);

  // Both two-tap passes at once, for a destination row whose two source rows no other row
  // reads: filter_row_two_taps of each row (columns 0 .. n - 1, n rounded up to even) weighed
  // and composited by filter_columns_two_taps_over, without storing the filtered rows. Null
  // where it gains nothing over the two passes.
  void (*filter_two_taps_over)(const std::uint8_t* top, const std::uint8_t* bottom,
                               const std::int32_t* starts, const std::int16_t* first,
                               const std::int16_t* second, std::uint16_t w_top,
                               std::uint16_t w_bottom, std::int32_t n, std::uint8_t* dest);

  // Both passes at once, for windows of four source columns where no source row is weighed by
  // two destination rows: per destination column, filter_columns_straight of the four pixels
  // from starts[x] on in count rows (each row's pixels from column 0), then filter_row_over of
  // them, over n destination pixels (32 bpp), without storing the filtered span. Only the
  // columns the windows read are weighed. Null where it gains nothing over the two passes.
  void (*filter_four_tap_windows_over)(const std::uint8_t* const* rows, const TapWeight* weights,
                                       std::int32_t count, const std::int32_t* starts,
                                       RowTaps taps, std::int32_t n, std::uint8_t* dest);
};

extern const KernelSet kPortable;

#if defined(__x86_64__)
extern const KernelSet kSse2;
// Compiled for AVX2: use only where the processor has it. Its loops hand the last few pixels
// of a span, and the passes AVX2 does not speed up, to the SSE2 ones.
extern const KernelSet kAvx2;

namespace sse2 {
void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest);
void PremultiplyColumns(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                        bool contiguous, std::int16_t* out);
void FilterColumns(const std::int16_t* const* rows, const TapWeight* weights, std::int32_t count,
                   std::int32_t n, std::int16_t* out);
void FilterColumnsStraight(const std::uint8_t* const* rows, const TapWeight* weights,
                           std::int32_t count, std::int32_t n, std::int32_t padded,
                           std::int16_t* out);
void FilterRowOver(const std::int16_t* filtered, RowTaps taps, const std::int32_t* gathered_start,
                   std::int32_t base, std::int32_t x0, std::int32_t n, std::uint8_t* dest);
void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out);
void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest);
}  // namespace sse2
#endif

#if defined(__aarch64__)
extern const KernelSet kNeon;
#endif

}  // namespace morvane::platform::kernels
