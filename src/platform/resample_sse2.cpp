// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The resampler's innermost loops for x86-64, on SSE2 (which every x86-64 processor has).
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/resample_kernels_p.h"

namespace morvane::platform::kernels {
namespace {

// ---- Pixel arithmetic ------------------------------------------------------------------------

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

__m128i BroadcastAlpha(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}

// Two straight pixels widened to 16 bits, premultiplied: c * a * 32898 / 2^16 = (c * a / 255)
// * 128.002, and the alpha lane a * 255 likewise.
__m128i Premultiply(__m128i pixels) {
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i products =
      _mm_mullo_epi16(_mm_or_si128(pixels, alpha_lanes), BroadcastAlpha(pixels));
  return _mm_mulhi_epu16(products, _mm_set1_epi16(static_cast<std::int16_t>(32898)));
}

// Sums over the taps of a window of (a * w + 2^14) >> 15 per signed 16-bit lane, wrapping, as the
// rounding high-half multiply gives them, for kVectors vectors of lanes side by side; load(k, v)
// gives vector v of tap k. SSE2 lacks that multiply. For weights below 2^13 in magnitude, the
// high half of a * 4w is x = floor(a * w / 2^14), and the rounded product is x - (x >> 1), one
// multiply; larger weights take twice the high half of a * w plus (the top two bits of the low
// half + 1) / 2.
template <int kVectors, typename Load>
void SumWindow(const TapWeight* weights, std::int32_t count, Load load, __m128i* sums) {
  constexpr std::int32_t kSmallWeight = 1 << 13;
  for (int v = 0; v < kVectors; ++v) sums[v] = _mm_setzero_si128();
  for (std::int32_t k = 0; k < count; ++k) {
    const __m128i weight = _mm_load_si128(reinterpret_cast<const __m128i*>(weights[k].w));
    const std::int32_t w = weights[k].w[0];
    if (w >= -kSmallWeight && w < kSmallWeight) {
      const __m128i quadrupled = _mm_slli_epi16(weight, 2);
      for (int v = 0; v < kVectors; ++v) {
        const __m128i x = _mm_mulhi_epi16(load(k, v), quadrupled);
        sums[v] = _mm_add_epi16(sums[v], _mm_sub_epi16(x, _mm_srai_epi16(x, 1)));
      }
    } else {
      for (int v = 0; v < kVectors; ++v) {
        const __m128i a = load(k, v);
        const __m128i high = _mm_slli_epi16(_mm_mulhi_epi16(a, weight), 1);
        const __m128i top_bits = _mm_srli_epi16(_mm_mullo_epi16(a, weight), 14);
        sums[v] = _mm_add_epi16(sums[v],
                                _mm_add_epi16(high, _mm_avg_epu16(top_bits, _mm_setzero_si128())));
      }
    }
  }
}

__m128i Gather4(const std::uint8_t* row, const std::int32_t* columns) {
  const __m128i p0 = _mm_cvtsi32_si128(static_cast<int>(Load32(row + 4 * columns[0])));
  const __m128i p1 = _mm_cvtsi32_si128(static_cast<int>(Load32(row + 4 * columns[1])));
  const __m128i p2 = _mm_cvtsi32_si128(static_cast<int>(Load32(row + 4 * columns[2])));
  const __m128i p3 = _mm_cvtsi32_si128(static_cast<int>(Load32(row + 4 * columns[3])));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}

// Straight source pixels over destination pixels, both widened to 16 bits, exactly rounded:
// (s * a + d * (255 - a)) / 255, with 255 in place of s in the alpha lane. For t = x + 128,
// t * 257 >> 16 is round(x / 255) for every x up to 255 * 255.
__m128i OverStraight(__m128i s, __m128i d) {
  const __m128i alpha = BroadcastAlpha(s);
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s, alpha_lanes), alpha),
                                    _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
  return _mm_mulhi_epu16(_mm_add_epi16(sum, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Four straight source pixels over four destination pixels, as bytes.
__m128i OverStraight4(__m128i s, __m128i d) {
  const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i alpha = _mm_and_si128(s, alpha_bytes);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alpha_bytes)) == 0xFFFF) return s;
  const __m128i zero = _mm_setzero_si128();
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return d;
  return _mm_packus_epi16(OverStraight(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                          OverStraight(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
}

// Filtered premultiplied pixels brought into range: alpha 0 .. opaque, colour 0 .. alpha.
__m128i ClampPremultiplied(__m128i s) {
  s = _mm_max_epi16(s, _mm_setzero_si128());
  const __m128i alpha = _mm_min_epi16(BroadcastAlpha(s), _mm_set1_epi16(kOpaque));
  return _mm_min_epi16(s, alpha);
}

// Premultiplied source pixels (value * 64) over destination bytes widened to 16 bits, in 8.8
// fixed point: s * 4 + d * 256 - d * 257 * (alpha * 4) / 2^16, then rounded to bytes.
__m128i OverPremultiplied(__m128i s, __m128i d) {
  const __m128i alpha = _mm_slli_epi16(BroadcastAlpha(s), 2);
  const __m128i shifted = _mm_slli_epi16(d, 8);  // d * 257 is shifted | d, as d < 256
  const __m128i covered = _mm_mulhi_epu16(_mm_or_si128(shifted, d), alpha);
  const __m128i kept = _mm_sub_epi16(shifted, covered);
  const __m128i sum = _mm_add_epi16(_mm_slli_epi16(s, 2), kept);
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// ---- Passes ----------------------------------------------------------------------------------

// Premultiplies the pixels at the given columns of a row, four at a time; the last group reads
// its missing pixels from its last column and stores only what was asked for.
template <bool kContiguous>
void PremultiplyGathered(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                         std::int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4, out += 16) {
    const __m128i raw =
        kContiguous ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * columns[i]))
                    : Gather4(row, columns + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Premultiply(_mm_unpacklo_epi8(raw, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                     Premultiply(_mm_unpackhi_epi8(raw, zero)));
  }
  if (i == n) return;
  std::int32_t group[4];
  for (std::int32_t k = 0; k < 4; ++k) group[k] = columns[std::min(i + k, n - 1)];
  const __m128i raw = Gather4(row, group);
  alignas(16) std::int16_t values[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(values), Premultiply(_mm_unpacklo_epi8(raw, zero)));
  _mm_store_si128(reinterpret_cast<__m128i*>(values + 8),
                  Premultiply(_mm_unpackhi_epi8(raw, zero)));
  std::memcpy(out, values, sizeof(std::int16_t) * 4 * static_cast<std::size_t>(n - i));
}

// Two neighbouring taps of a pixel row, interleaved by channel for the multiply-add.
__m128i TapPair(const std::int16_t* pixels) {
  const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  return _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
}

__m128i WeightsOf(const WeightPair& pair) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(pair.w));
}

__m128i Dot(const std::int16_t* pixels, const WeightPair* pairs, std::int32_t pair_count) {
  __m128i sum = _mm_setzero_si128();
  for (std::int32_t k = 0; k < pair_count; ++k) {
    sum = _mm_add_epi32(sum, _mm_madd_epi16(TapPair(pixels + 8 * k), WeightsOf(pairs[k])));
  }
  return sum;
}

__m128i RoundWeighted(__m128i lo, __m128i hi) {
  const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, half), kWeightBits),
                         _mm_srai_epi32(_mm_add_epi32(hi, half), kWeightBits));
}

// Puts filtered premultiplied pixels over the destination: two, or one at the end of a span.
void StoreOver(__m128i s, std::uint8_t* d, bool two) {
  const __m128i zero = _mm_setzero_si128();
  if (two) {
    const __m128i under = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i*>(d)), zero);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi16(OverPremultiplied(s, under), zero));
  } else {
    const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(d))), zero);
    const auto out = static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_packus_epi16(OverPremultiplied(s, under), zero)));
    std::memcpy(d, &out, 4);
  }
}

// Both passes of four-tap windows, two destination columns at a time: each column's window,
// four consecutive source pixels, premultiplied and weighed down the rows as
// FilterColumnsStraight does, then across as FilterRowOver does, kept in registers. An odd last
// column runs with the padding column after it, which the taps have, and only it is stored.
void FilterFourTapWindowsOver(const std::uint8_t* const* rows, const TapWeight* weights,
                              std::int32_t count, const std::int32_t* starts, RowTaps taps,
                              std::int32_t n, std::uint8_t* dest) {
  const __m128i zero = _mm_setzero_si128();
  const auto across = [](__m128i taps01, __m128i taps23, const WeightPair* pairs) {
    const auto interleaved = [](__m128i two) {
      return _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
    };
    return _mm_add_epi32(_mm_madd_epi16(interleaved(taps01), WeightsOf(pairs[0])),
                         _mm_madd_epi16(interleaved(taps23), WeightsOf(pairs[1])));
  };
  for (std::int32_t x = 0; x < n; x += 2, dest += 8) {
    const std::ptrdiff_t at[2] = {4 * std::ptrdiff_t{starts[x]}, 4 * std::ptrdiff_t{starts[x + 1]}};
    __m128i sums[4];  // the taps 0 and 1, then 2 and 3, of column x, then of column x + 1
    SumWindow<4>(
        weights, count,
        [&](std::int32_t k, int v) {
          const __m128i raw = _mm_loadl_epi64(
              reinterpret_cast<const __m128i*>(rows[k] + at[v / 2] + 8 * (v % 2)));
          return Premultiply(_mm_unpacklo_epi8(raw, zero));
        },
        sums);
    const __m128i sum_a = across(sums[0], sums[1], &taps.pairs[taps.offset[x]]);
    const __m128i sum_b = across(sums[2], sums[3], &taps.pairs[taps.offset[x + 1]]);
    StoreOver(ClampPremultiplied(RoundWeighted(sum_a, sum_b)), dest, n - x >= 2);
  }
}

}  // namespace

namespace sse2 {

// Vertical pass over premultiplied rows, eight pixels at a time (the weights loaded once for
// them), then two.
void FilterColumns(const std::int16_t* const* rows, const TapWeight* weights, std::int32_t count,
                   std::int32_t n, std::int16_t* out) {
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    __m128i sums[4];
    SumWindow<4>(
        weights, count,
        [&](std::int32_t k, int v) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + 4 * x + 8 * v));
        },
        sums);
    for (int v = 0; v < 4; ++v) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 8 * v), sums[v]);
    }
  }
  for (; x < n; x += 2) {
    __m128i sum;
    SumWindow<1>(
        weights, count,
        [&](std::int32_t k, int) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + 4 * x));
        },
        &sum);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), sum);
  }
}

// Vertical pass from straight rows, eight pixels at a time, then two, the last odd one on its own.
void FilterColumnsStraight(const std::uint8_t* const* rows, const TapWeight* weights,
                           std::int32_t count, std::int32_t n, std::int32_t padded,
                           std::int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    __m128i sums[4];
    SumWindow<4>(
        weights, count,
        [&](std::int32_t k, int v) {
          const __m128i raw =
              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[k] + 4 * x + 8 * v));
          return Premultiply(_mm_unpacklo_epi8(raw, zero));
        },
        sums);
    for (int v = 0; v < 4; ++v) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 8 * v), sums[v]);
    }
  }
  for (; x < n; x += 2) {
    const bool two = n - x >= 2;
    __m128i sum;
    SumWindow<1>(
        weights, count,
        [&](std::int32_t k, int) {
          const std::uint8_t* p = rows[k] + 4 * x;
          const __m128i raw = two ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                                  : _mm_cvtsi32_si128(static_cast<int>(Load32(p)));
          return Premultiply(_mm_unpacklo_epi8(raw, zero));
        },
        &sum);
    if (two) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), sum);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * x), sum);
    }
  }
  std::fill(out + 4 * n, out + 4 * padded, 0);
}

// Horizontal pass over one vertically filtered row, then source over the destination, two
// columns at a time. Neighbouring columns almost always have windows of one size; their sums
// then run side by side.
void FilterRowOver(const std::int16_t* filtered, RowTaps taps, const std::int32_t* gathered_start,
                   std::int32_t base, std::int32_t x0, std::int32_t n, std::uint8_t* dest) {
  for (std::int32_t x = x0; x < x0 + n; x += 2, dest += 8) {
    const std::int16_t* a = filtered + 4 * (std::ptrdiff_t{gathered_start[x]} - base);
    const std::int16_t* b = filtered + 4 * (std::ptrdiff_t{gathered_start[x + 1]} - base);
    const WeightPair* wa = &taps.pairs[taps.offset[x]];
    const WeightPair* wb = &taps.pairs[taps.offset[x + 1]];
    const std::int32_t pairs = (taps.count[x] + 1) / 2;
    const std::int32_t pairs_b = (taps.count[x + 1] + 1) / 2;
    __m128i sum_a, sum_b;
    if (pairs == 2 && pairs_b == 2) {  // the cubic's four taps, unrolled
      sum_a = _mm_add_epi32(_mm_madd_epi16(TapPair(a), WeightsOf(wa[0])),
                            _mm_madd_epi16(TapPair(a + 8), WeightsOf(wa[1])));
      sum_b = _mm_add_epi32(_mm_madd_epi16(TapPair(b), WeightsOf(wb[0])),
                            _mm_madd_epi16(TapPair(b + 8), WeightsOf(wb[1])));
    } else if (pairs == pairs_b) {
      sum_a = sum_b = _mm_setzero_si128();
      for (std::int32_t k = 0; k < pairs; ++k) {
        sum_a = _mm_add_epi32(sum_a, _mm_madd_epi16(TapPair(a + 8 * k), WeightsOf(wa[k])));
        sum_b = _mm_add_epi32(sum_b, _mm_madd_epi16(TapPair(b + 8 * k), WeightsOf(wb[k])));
      }
    } else {
      sum_a = Dot(a, wa, pairs);
      sum_b = Dot(b, wb, pairs_b);
    }
    StoreOver(ClampPremultiplied(RoundWeighted(sum_a, sum_b)), dest, x0 + n - x >= 2);
  }
}

void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest) {
  std::int32_t x = 0;
  for (; x + 4 <= n; x += 4) {
    auto* d = reinterpret_cast<__m128i*>(dest + 4 * x);
    _mm_storeu_si128(d, OverStraight4(Gather4(src_row, columns + x), _mm_loadu_si128(d)));
  }
  if (x == n) return;
  // One to three pixels left: the group repeats its last column and only they are stored.
  const std::int32_t rest = n - x;
  std::int32_t group[4];
  for (std::int32_t k = 0; k < 4; ++k) group[k] = columns[x + std::min(k, rest - 1)];
  std::uint8_t* d = dest + 4 * x;
  __m128i under = rest >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d))
                            : _mm_cvtsi32_si128(static_cast<int>(Load32(d)));
  if (rest == 3)
    under = _mm_unpacklo_epi64(under, _mm_cvtsi32_si128(static_cast<int>(Load32(d + 8))));
  const __m128i out = OverStraight4(Gather4(src_row, group), under);
  if (rest >= 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
  } else {
    const auto first = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
    std::memcpy(d, &first, 4);
  }
  if (rest == 3) {
    const auto third = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
    std::memcpy(d + 8, &third, 4);
  }
}

// Two-tap windows have no negative weights, so 16-bit products of the high halves do, and the
// sums stay in range and keep colour within alpha without a clamp.
void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  for (std::int32_t x = x0; x < x1; x += 2, out += 8) {
    const __m128i pixels = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * std::ptrdiff_t{starts[x]})),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * std::ptrdiff_t{starts[x + 1]})));
    const __m128i a = _mm_unpacklo_epi8(pixels, zero);  // both taps of x
    const __m128i b = _mm_unpackhi_epi8(pixels, zero);  // both taps of x + 1
    const __m128i pa = _mm_mullo_epi16(_mm_or_si128(a, alpha_lanes), BroadcastAlpha(a));
    const __m128i pb = _mm_mullo_epi16(_mm_or_si128(b, alpha_lanes), BroadcastAlpha(b));
    const __m128i w_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 4 * x));
    const __m128i w_second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi64(pa, pb), w_first),
                                   _mm_mulhi_epu16(_mm_unpackhi_epi64(pa, pb), w_second)));
  }
}

void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest) {
  const __m128i wt = _mm_set1_epi16(static_cast<std::int16_t>(w_top));
  const __m128i wb = _mm_set1_epi16(static_cast<std::int16_t>(w_bottom));
  for (std::int32_t x = 0; x < n; x += 2) {
    const __m128i s = _mm_add_epi16(
        _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * x)), wt),
        _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * x)), wb));
    StoreOver(s, dest + 4 * x, n - x >= 2);
  }
}

void PremultiplyColumns(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                        bool contiguous, std::int16_t* out) {
  if (contiguous) {
    PremultiplyGathered<true>(row, columns, n, out);
  } else {
    PremultiplyGathered<false>(row, columns, n, out);
  }
}

}  // namespace sse2

const KernelSet kSse2{sse2::OverNearestRow,
                      sse2::PremultiplyColumns,
                      sse2::FilterColumns,
                      nullptr,
                      sse2::FilterColumnsStraight,
                      sse2::FilterRowOver,
                      sse2::FilterRowTwoTaps,
                      sse2::FilterColumnsTwoTapsOver,
                      nullptr,
                      FilterFourTapWindowsOver};

}  // namespace morvane::platform::kernels
