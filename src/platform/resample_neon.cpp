// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The resampler's innermost loops for arm64, on NEON (which every arm64 processor has): the
// arithmetic of the plain C++ loops, eight 16-bit lanes (two pixels) to a register.
#include <arm_neon.h>

#include <cstring>

#include "platform/resample_kernels_p.h"

namespace morvane::platform::kernels {
namespace {

// ---- Pixel arithmetic ------------------------------------------------------------------------

uint16x8_t BroadcastAlpha(uint16x8_t v) {
  const uint8x16_t alpha_words = {6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15};
  return vreinterpretq_u16_u8(vqtbl1q_u8(vreinterpretq_u8_u16(v), alpha_words));
}
int16x8_t BroadcastAlpha(int16x8_t v) {
  return vreinterpretq_s16_u16(BroadcastAlpha(vreinterpretq_u16_s16(v)));
}

uint16x8_t AlphaLanes() {
  const uint16x8_t lanes = {0, 0, 0, 255, 0, 0, 0, 255};
  return lanes;
}

// The high half of the unsigned 32-bit products, as the x86 pmulhuw.
uint16x8_t MulHi(uint16x8_t a, uint16x8_t b) {
  const uint32x4_t lo = vmull_u16(vget_low_u16(a), vget_low_u16(b));
  const uint32x4_t hi = vmull_high_u16(a, b);
  return vuzp2q_u16(vreinterpretq_u16_u32(lo), vreinterpretq_u16_u32(hi));
}

// (a * w + 2^14) >> 15 per signed lane: the rounding doubling high half. It saturates only for
// -32768 * -32768, which premultiplied pixels and Q14 weights never are.
int16x8_t RoundedProduct(int16x8_t a, int16x8_t w) {
  return vqrdmulhq_s16(a, w);
}

// Two straight pixels widened to 16 bits, premultiplied: c * a * 32898 / 2^16, and the alpha
// lane a * 255 likewise.
int16x8_t Premultiply(uint16x8_t pixels) {
  const uint16x8_t products = vmulq_u16(vorrq_u16(pixels, AlphaLanes()), BroadcastAlpha(pixels));
  return vreinterpretq_s16_u16(MulHi(products, vdupq_n_u16(32898)));
}

uint16x8_t Load2(const std::uint8_t* p) {
  return vmovl_u8(vld1_u8(p));
}
uint16x8_t Load1(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return vmovl_u8(vreinterpret_u8_u32(vdup_n_u32(v)));
}
uint16x8_t LoadColumns(const std::uint8_t* row, std::int32_t a, std::int32_t b) {
  std::uint32_t v[2];
  std::memcpy(&v[0], row + 4 * a, 4);
  std::memcpy(&v[1], row + 4 * b, 4);
  return vmovl_u8(vreinterpret_u8_u32(vld1_u32(v)));
}

// Straight source pixels over destination pixels, both widened to 16 bits, exactly rounded:
// (s * a + d * (255 - a) + 128) * 257 >> 16, with 255 for s in the alpha lane.
uint16x8_t OverStraight(uint16x8_t s, uint16x8_t d) {
  const uint16x8_t alpha = BroadcastAlpha(s);
  const uint16x8_t sum = vaddq_u16(vmulq_u16(vorrq_u16(s, AlphaLanes()), alpha),
                                   vmulq_u16(d, vsubq_u16(vdupq_n_u16(255), alpha)));
  return MulHi(vaddq_u16(sum, vdupq_n_u16(128)), vdupq_n_u16(257));
}

// Filtered premultiplied pixels brought into range: alpha 0 .. opaque, colour 0 .. alpha.
int16x8_t ClampPremultiplied(int16x8_t s) {
  s = vmaxq_s16(s, vdupq_n_s16(0));
  return vminq_s16(s, vminq_s16(BroadcastAlpha(s), vdupq_n_s16(kOpaque)));
}

// Premultiplied source pixels (value * 64) over destination bytes widened to 16 bits, in 8.8
// fixed point: s * 4 + d * 256 - d * 257 * (alpha * 4) / 2^16, then rounded to bytes.
uint8x8_t OverPremultiplied(int16x8_t source, uint16x8_t d) {
  const uint16x8_t s = vreinterpretq_u16_s16(source);
  const uint16x8_t alpha = vshlq_n_u16(BroadcastAlpha(s), 2);
  const uint16x8_t shifted = vshlq_n_u16(d, 8);  // d * 257 is shifted | d, as d < 256
  const uint16x8_t covered = MulHi(vorrq_u16(shifted, d), alpha);
  const uint16x8_t kept = vsubq_u16(shifted, covered);
  const uint16x8_t sum = vaddq_u16(vshlq_n_u16(s, 2), kept);
  return vmovn_u16(vshrq_n_u16(vaddq_u16(sum, vdupq_n_u16(128)), 8));
}

// Puts filtered premultiplied pixels over the destination: two, or one at the end of a span.
void StoreOver(int16x8_t s, std::uint8_t* d, bool two) {
  if (two) {
    vst1_u8(d, OverPremultiplied(s, Load2(d)));
  } else {
    vst1_lane_u32(reinterpret_cast<std::uint32_t*>(static_cast<void*>(d)),
                  vreinterpret_u32_u8(OverPremultiplied(s, Load1(d))), 0);
  }
}

// ---- Passes ----------------------------------------------------------------------------------

void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest) {
  std::int32_t x = 0;
  for (; x + 2 <= n; x += 2) {
    vst1_u8(dest + 4 * x, vmovn_u16(OverStraight(LoadColumns(src_row, columns[x], columns[x + 1]),
                                                 Load2(dest + 4 * x))));
  }
  if (x < n) {
    const uint8x8_t out =
        vmovn_u16(OverStraight(Load1(src_row + 4 * columns[x]), Load1(dest + 4 * x)));
    vst1_lane_u32(reinterpret_cast<std::uint32_t*>(static_cast<void*>(dest + 4 * x)),
                  vreinterpret_u32_u8(out), 0);
  }
}

void PremultiplyColumns(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                        bool contiguous, std::int16_t* out) {
  std::int32_t i = 0;
  if (contiguous) {
    const std::uint8_t* first = row + 4 * columns[0];
    for (; i + 4 <= n; i += 4, out += 16) {
      const uint8x16_t raw = vld1q_u8(first + 4 * i);
      vst1q_s16(out, Premultiply(vmovl_u8(vget_low_u8(raw))));
      vst1q_s16(out + 8, Premultiply(vmovl_high_u8(raw)));
    }
  } else {
    for (; i + 2 <= n; i += 2, out += 8) {
      vst1q_s16(out, Premultiply(LoadColumns(row, columns[i], columns[i + 1])));
    }
  }
  for (; i < n; ++i, out += 4) {
    vst1_s16(out, vget_low_s16(Premultiply(Load1(row + 4 * columns[i]))));
  }
}

// The vertical pass over premultiplied rows, eight pixels at a time (each row's weight loaded
// once for them), then four.
void FilterColumns(const std::int16_t* const* rows, const TapWeight* weights, std::int32_t count,
                   std::int32_t n, std::int16_t* out) {
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    int16x8_t a = vdupq_n_s16(0), b = a, c = a, d = a;
    for (std::int32_t k = 0; k < count; ++k) {
      const int16x8_t w = vdupq_n_s16(weights[k].w[0]);
      const std::int16_t* r = rows[k] + 4 * x;
      a = vaddq_s16(a, RoundedProduct(vld1q_s16(r), w));
      b = vaddq_s16(b, RoundedProduct(vld1q_s16(r + 8), w));
      c = vaddq_s16(c, RoundedProduct(vld1q_s16(r + 16), w));
      d = vaddq_s16(d, RoundedProduct(vld1q_s16(r + 24), w));
    }
    vst1q_s16(out + 4 * x, a);
    vst1q_s16(out + 4 * x + 8, b);
    vst1q_s16(out + 4 * x + 16, c);
    vst1q_s16(out + 4 * x + 24, d);
  }
  for (; x < n; x += 4) {
    int16x8_t a = vdupq_n_s16(0), b = a;
    for (std::int32_t k = 0; k < count; ++k) {
      const int16x8_t w = vdupq_n_s16(weights[k].w[0]);
      a = vaddq_s16(a, RoundedProduct(vld1q_s16(rows[k] + 4 * x), w));
      b = vaddq_s16(b, RoundedProduct(vld1q_s16(rows[k] + 4 * x + 8), w));
    }
    vst1q_s16(out + 4 * x, a);
    vst1q_s16(out + 4 * x + 8, b);
  }
}

// Two destination rows' vertical passes, eight pixels at a time, then four: the rows only the
// first weighs, those both weigh (each load feeding two sums), then those only the second weighs.
void FilterColumnsTwoRows(const std::int16_t* const* rows, const TapWeight* weights_a,
                          std::int32_t count_a, const TapWeight* weights_b, std::int32_t first_b,
                          std::int32_t count_b, std::int32_t n, std::int16_t* out_a,
                          std::int16_t* out_b) {
  const std::int32_t end = first_b + count_b;
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const std::int16_t* const* row = rows;
    int16x8_t a0 = vdupq_n_s16(0), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0;
    const auto add = [x](int16x8_t& s0, int16x8_t& s1, int16x8_t& s2, int16x8_t& s3,
                         const std::int16_t* r, int16x8_t w) {
      s0 = vaddq_s16(s0, RoundedProduct(vld1q_s16(r + 4 * x), w));
      s1 = vaddq_s16(s1, RoundedProduct(vld1q_s16(r + 4 * x + 8), w));
      s2 = vaddq_s16(s2, RoundedProduct(vld1q_s16(r + 4 * x + 16), w));
      s3 = vaddq_s16(s3, RoundedProduct(vld1q_s16(r + 4 * x + 24), w));
    };
    std::int32_t k = 0;
    for (; k < first_b; ++k) add(a0, a1, a2, a3, row[k], vdupq_n_s16(weights_a[k].w[0]));
    for (; k < count_a; ++k) {
      const std::int16_t* r = row[k] + 4 * x;
      const int16x8_t wa = vdupq_n_s16(weights_a[k].w[0]);
      const int16x8_t wb = vdupq_n_s16(weights_b[k - first_b].w[0]);
      const int16x8_t p0 = vld1q_s16(r), p1 = vld1q_s16(r + 8), p2 = vld1q_s16(r + 16),
                      p3 = vld1q_s16(r + 24);
      a0 = vaddq_s16(a0, RoundedProduct(p0, wa));
      a1 = vaddq_s16(a1, RoundedProduct(p1, wa));
      a2 = vaddq_s16(a2, RoundedProduct(p2, wa));
      a3 = vaddq_s16(a3, RoundedProduct(p3, wa));
      b0 = vaddq_s16(b0, RoundedProduct(p0, wb));
      b1 = vaddq_s16(b1, RoundedProduct(p1, wb));
      b2 = vaddq_s16(b2, RoundedProduct(p2, wb));
      b3 = vaddq_s16(b3, RoundedProduct(p3, wb));
    }
    for (; k < end; ++k) add(b0, b1, b2, b3, row[k], vdupq_n_s16(weights_b[k - first_b].w[0]));
    std::int16_t* const oa = out_a + 4 * x;
    std::int16_t* const ob = out_b + 4 * x;
    vst1q_s16(oa, a0);
    vst1q_s16(oa + 8, a1);
    vst1q_s16(oa + 16, a2);
    vst1q_s16(oa + 24, a3);
    vst1q_s16(ob, b0);
    vst1q_s16(ob + 8, b1);
    vst1q_s16(ob + 16, b2);
    vst1q_s16(ob + 24, b3);
  }
  for (; x < n; x += 4) {
    const auto window = [&](const std::int16_t* const* window_rows, const TapWeight* weights,
                            std::int32_t count, std::int16_t* out) {
      int16x8_t lo = vdupq_n_s16(0), hi = lo;
      for (std::int32_t k = 0; k < count; ++k) {
        const int16x8_t w = vdupq_n_s16(weights[k].w[0]);
        lo = vaddq_s16(lo, RoundedProduct(vld1q_s16(window_rows[k] + 4 * x), w));
        hi = vaddq_s16(hi, RoundedProduct(vld1q_s16(window_rows[k] + 4 * x + 8), w));
      }
      vst1q_s16(out + 4 * x, lo);
      vst1q_s16(out + 4 * x + 8, hi);
    };
    window(rows, weights_a, count_a, out_a);
    window(rows + first_b, weights_b, count_b, out_b);
  }
}

// The vertical pass from straight rows, four pixels at a time, then two, the last odd one on
// its own (nothing past the rows is read).
void FilterColumnsStraight(const std::uint8_t* const* rows, const TapWeight* weights,
                           std::int32_t count, std::int32_t n, std::int32_t padded,
                           std::int16_t* out) {
  std::int32_t x = 0;
  for (; x + 4 <= n; x += 4) {
    int16x8_t a = vdupq_n_s16(0), b = a;
    for (std::int32_t k = 0; k < count; ++k) {
      const int16x8_t w = vdupq_n_s16(weights[k].w[0]);
      const uint8x16_t raw = vld1q_u8(rows[k] + 4 * x);
      a = vaddq_s16(a, RoundedProduct(Premultiply(vmovl_u8(vget_low_u8(raw))), w));
      b = vaddq_s16(b, RoundedProduct(Premultiply(vmovl_high_u8(raw)), w));
    }
    vst1q_s16(out + 4 * x, a);
    vst1q_s16(out + 4 * x + 8, b);
  }
  for (; x < n; x += 2) {
    const bool two = n - x >= 2;
    int16x8_t sum = vdupq_n_s16(0);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::uint8_t* p = rows[k] + 4 * x;
      const uint16x8_t pixels =
          two ? Load2(p) : vcombine_u16(vget_low_u16(Load1(p)), vdup_n_u16(0));
      sum = vaddq_s16(sum, RoundedProduct(Premultiply(pixels), vdupq_n_s16(weights[k].w[0])));
    }
    vst1q_s16(out + 4 * x, sum);
  }
  std::memset(out + 4 * x, 0, sizeof(std::int16_t) * 4 * static_cast<std::size_t>(padded - x));
}

// The sums of one window's taps, exactly in 32 bits: each tap's four lanes times its weight.
int32x4_t WindowSum(const std::int16_t* pixels, const WeightPair* pairs, std::int32_t pair_count) {
  int32x4_t sum = vdupq_n_s32(0);
  for (std::int32_t k = 0; k < pair_count; ++k) {
    const int16x8_t two = vld1q_s16(pixels + 8 * k);
    const int16x4_t w = vld1_s16(pairs[k].w);  // the pair's two weights, twice
    sum = vmlal_lane_s16(sum, vget_low_s16(two), w, 0);
    sum = vmlal_lane_s16(sum, vget_high_s16(two), w, 1);
  }
  return sum;
}

// Horizontal pass over one vertically filtered row, then source over the destination, two
// columns at a time.
void FilterRowOver(const std::int16_t* filtered, RowTaps taps, const std::int32_t* gathered_start,
                   std::int32_t base, std::int32_t x0, std::int32_t n, std::uint8_t* dest) {
  for (std::int32_t x = x0; x < x0 + n; x += 2, dest += 8) {
    const int32x4_t a = WindowSum(filtered + 4 * (gathered_start[x] - base),
                                  &taps.pairs[taps.offset[x]], (taps.count[x] + 1) / 2);
    const int32x4_t b = WindowSum(filtered + 4 * (gathered_start[x + 1] - base),
                                  &taps.pairs[taps.offset[x + 1]], (taps.count[x + 1] + 1) / 2);
    // Rounded and saturated to 16 bits, as the weighted sums are everywhere.
    const int16x8_t s = vcombine_s16(vqrshrn_n_s32(a, kWeightBits), vqrshrn_n_s32(b, kWeightBits));
    StoreOver(ClampPremultiplied(s), dest, x0 + n - x >= 2);
  }
}

// Two-tap windows: the products c * a of both taps, weighed by the high halves.
void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out) {
  for (std::int32_t x = x0; x < x1; ++x, out += 4) {
    const uint16x8_t pixels = Load2(row + 4 * starts[x]);  // both taps
    const uint16x8_t products = vmulq_u16(vorrq_u16(pixels, AlphaLanes()), BroadcastAlpha(pixels));
    const uint16x8_t weights =
        vcombine_u16(vld1_u16(reinterpret_cast<const std::uint16_t*>(first + 4 * x)),
                     vld1_u16(reinterpret_cast<const std::uint16_t*>(second + 4 * x)));
    const uint16x8_t weighed = MulHi(products, weights);
    vst1_s16(out, vreinterpret_s16_u16(vadd_u16(vget_low_u16(weighed), vget_high_u16(weighed))));
  }
}

void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest) {
  const uint16x8_t wt = vdupq_n_u16(w_top);
  const uint16x8_t wb = vdupq_n_u16(w_bottom);
  for (std::int32_t x = 0; x < n; x += 2) {
    const uint16x8_t s = vaddq_u16(MulHi(vreinterpretq_u16_s16(vld1q_s16(top + 4 * x)), wt),
                                   MulHi(vreinterpretq_u16_s16(vld1q_s16(bottom + 4 * x)), wb));
    StoreOver(vreinterpretq_s16_u16(s), dest + 4 * x, n - x >= 2);
  }
}

// Both passes of four-tap windows, two destination columns at a time: each column's window,
// four consecutive source pixels, premultiplied and weighed down the rows as
// FilterColumnsStraight does, then across as FilterRowOver does, kept in registers. An odd last
// column runs with the padding column after it, which the taps have, and only it is stored.
void FilterFourTapWindowsOver(const std::uint8_t* const* rows, const TapWeight* weights,
                              std::int32_t count, const std::int32_t* starts, RowTaps taps,
                              std::int32_t n, std::uint8_t* dest) {
  const auto across = [](int16x8_t taps01, int16x8_t taps23, const WeightPair* pairs) {
    const int16x4_t w01 = vld1_s16(pairs[0].w), w23 = vld1_s16(pairs[1].w);
    int32x4_t sum = vmull_lane_s16(vget_low_s16(taps01), w01, 0);
    sum = vmlal_lane_s16(sum, vget_high_s16(taps01), w01, 1);
    sum = vmlal_lane_s16(sum, vget_low_s16(taps23), w23, 0);
    return vmlal_lane_s16(sum, vget_high_s16(taps23), w23, 1);
  };
  for (std::int32_t x = 0; x < n; x += 2, dest += 8) {
    const std::ptrdiff_t a = 4 * std::ptrdiff_t{starts[x]}, b = 4 * std::ptrdiff_t{starts[x + 1]};
    int16x8_t a01 = vdupq_n_s16(0), a23 = a01, b01 = a01, b23 = a01;
    for (std::int32_t k = 0; k < count; ++k) {
      const int16x8_t w = vdupq_n_s16(weights[k].w[0]);
      const uint8x16_t pa = vld1q_u8(rows[k] + a), pb = vld1q_u8(rows[k] + b);
      a01 = vaddq_s16(a01, RoundedProduct(Premultiply(vmovl_u8(vget_low_u8(pa))), w));
      a23 = vaddq_s16(a23, RoundedProduct(Premultiply(vmovl_high_u8(pa)), w));
      b01 = vaddq_s16(b01, RoundedProduct(Premultiply(vmovl_u8(vget_low_u8(pb))), w));
      b23 = vaddq_s16(b23, RoundedProduct(Premultiply(vmovl_high_u8(pb)), w));
    }
    const int32x4_t sum_a = across(a01, a23, &taps.pairs[taps.offset[x]]);
    const int32x4_t sum_b = across(b01, b23, &taps.pairs[taps.offset[x + 1]]);
    const int16x8_t s =
        vcombine_s16(vqrshrn_n_s32(sum_a, kWeightBits), vqrshrn_n_s32(sum_b, kWeightBits));
    StoreOver(ClampPremultiplied(s), dest, n - x >= 2);
  }
}

}  // namespace

const KernelSet kNeon{OverNearestRow,       PremultiplyColumns,       FilterColumns,
                      FilterColumnsTwoRows, FilterColumnsStraight,    FilterRowOver,
                      FilterRowTwoTaps,     FilterColumnsTwoTapsOver, nullptr,
                      FilterFourTapWindowsOver};

}  // namespace morvane::platform::kernels
