// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The resampler's innermost loops for x86-64 processors with AVX2: the SSE2 loops' arithmetic
// on twice as many pixels at a time. This file is compiled with -mavx2, so it uses no inline
// function or template it could share with code built for the baseline.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/resample_kernels_p.h"

namespace morvane::platform::kernels {
namespace avx2 {
namespace {

__m256i BroadcastAlpha(__m256i v) {
  const __m256i alpha_words =
      _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                       7, 14, 15, 14, 15, 14, 15, 14, 15);
  return _mm256_shuffle_epi8(v, alpha_words);
}

__m256i AlphaLanes() {
  return _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
}

__m128i Gather4(const std::uint8_t* row, const std::int32_t* columns) {
  std::int32_t p[4];
  for (int k = 0; k < 4; ++k) std::memcpy(&p[k], row + 4 * columns[k], 4);
  return _mm_insert_epi32(
      _mm_insert_epi32(_mm_insert_epi32(_mm_cvtsi32_si128(p[0]), p[1], 1), p[2], 2), p[3], 3);
}

// As the baseline: (s * a + d * (255 - a) + 128) * 257 >> 16, with 255 for s in alpha lanes.
__m256i OverStraight(__m256i s, __m256i d) {
  const __m256i alpha = BroadcastAlpha(s);
  const __m256i sum =
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_or_si256(s, AlphaLanes()), alpha),
                       _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
  return _mm256_mulhi_epu16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// As the baseline: s * 4 + d * 256 - d * 257 * (alpha * 4) / 2^16, rounded to bytes.
__m256i OverPremultiplied(__m256i s, __m256i d) {
  const __m256i alpha = _mm256_slli_epi16(BroadcastAlpha(s), 2);
  const __m256i shifted = _mm256_slli_epi16(d, 8);  // d * 257 is shifted | d, as d < 256
  const __m256i covered = _mm256_mulhi_epu16(_mm256_or_si256(shifted, d), alpha);
  const __m256i kept = _mm256_sub_epi16(shifted, covered);
  const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(s, 2), kept);
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i s = _mm256_inserti128_si256(_mm256_castsi128_si256(Gather4(src_row, columns + x)),
                                              Gather4(src_row, columns + x + 4), 1);
    auto* d = reinterpret_cast<__m256i*>(dest + 4 * x);
    const __m256i alpha = _mm256_and_si256(s, alpha_bytes);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alpha_bytes)) == -1) {
      _mm256_storeu_si256(d, s);
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
    const __m256i under = _mm256_loadu_si256(d);
    _mm256_storeu_si256(
        d, _mm256_packus_epi16(
               OverStraight(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(under, zero)),
               OverStraight(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(under, zero))));
  }
  if (x < n) sse2::OverNearestRow(src_row, columns + x, n - x, dest + 4 * x);
}

void PremultiplyColumns(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                        bool contiguous, std::int16_t* out) {
  std::int32_t i = 0;
  if (contiguous) {
    // As the baseline: (c | 255 in alpha lanes) * alpha * 32898 >> 16, eight pixels at a time.
    const std::uint8_t* first = row + 4 * columns[0];
    const auto premultiply = [](const std::uint8_t* four) {
      const __m256i pixels =
          _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)));
      const __m256i products =
          _mm256_mullo_epi16(_mm256_or_si256(pixels, AlphaLanes()), BroadcastAlpha(pixels));
      return _mm256_mulhi_epu16(products, _mm256_set1_epi16(static_cast<std::int16_t>(32898)));
    };
    for (; i + 8 <= n; i += 8, out += 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), premultiply(first + 4 * i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), premultiply(first + 4 * i + 16));
    }
  }
  if (i < n) sse2::PremultiplyColumns(row, columns + i, n - i, contiguous, out);
}

// A window's pixels, four taps (two pairs) to a register, interleaved by channel within each
// half for the multiply-add: [b0 b1 g0 g1 r0 r1 a0 a1 | b2 b3 ...]. One byte shuffle.
__m256i InterleavedTaps(const std::int16_t* pixels) {
  const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1,
                                         8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)), order);
}
__m256i TwoPairs(const std::int16_t* pixels, const WeightPair* weights) {
  return _mm256_madd_epi16(InterleavedTaps(pixels),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
}
// The last pair of a window with an odd number of pairs, in the low half.
__m256i OnePair(const std::int16_t* pixels, const WeightPair* weights) {
  const __m128i order = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  return _mm256_zextsi128_si256(_mm_madd_epi16(
      _mm_shuffle_epi8(two, order), _mm_load_si128(reinterpret_cast<const __m128i*>(weights->w))));
}

// The weighted sum of one window, in 32 bits: its halves hold alternate pairs' sums.
__m256i WindowSum(const std::int16_t* pixels, const WeightPair* weights, std::int32_t pairs) {
  __m256i sum = _mm256_setzero_si256();
  std::int32_t k = 0;
  for (; k + 2 <= pairs; k += 2) sum = _mm256_add_epi32(sum, TwoPairs(pixels + 8 * k, weights + k));
  if (k < pairs) sum = _mm256_add_epi32(sum, OnePair(pixels + 8 * k, weights + k));
  return sum;
}

// Two columns' window sums added up into [column a | column b]: [a low | b high] plus
// [a high | b low], one lane crossing.
__m256i Columns(__m256i a, __m256i b) {
  return _mm256_add_epi32(_mm256_blend_epi32(a, b, 0xF0), _mm256_permute2x128_si256(a, b, 0x21));
}

// Filtered premultiplied pixels brought into range, as the baseline: alpha 0 .. opaque,
// colour 0 .. alpha.
__m256i ClampPremultiplied(__m256i s) {
  s = _mm256_max_epi16(s, _mm256_setzero_si256());
  return _mm256_min_epi16(s, _mm256_min_epi16(BroadcastAlpha(s), _mm256_set1_epi16(kOpaque)));
}

__m256i RoundWeighted(__m256i lo, __m256i hi) {
  const __m256i half = _mm256_set1_epi32(1 << (kWeightBits - 1));
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, half), kWeightBits),
                            _mm256_srai_epi32(_mm256_add_epi32(hi, half), kWeightBits));
}

// As the baseline: the cubic's four rows with their weights held in registers, eight pixels
// at a time; other windows sixteen pixels at a time in four sums. Then four at a time.
void FilterColumns(const std::int16_t* const* rows, const TapWeight* weights, std::int32_t count,
                   std::int32_t n, std::int16_t* out) {
  const auto weight = [&](std::int32_t k) {
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(weights[k].w)));
  };
  const auto term = [](const std::int16_t* row, std::int32_t x, __m256i w) {
    return _mm256_mulhrs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * x)),
                               w);
  };
  const auto store = [&](std::int32_t x, __m256i sum) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), sum);
  };
  std::int32_t x = 0;
  if (count == 4) {
    const std::int16_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
    const __m256i w0 = weight(0), w1 = weight(1), w2 = weight(2), w3 = weight(3);
    const auto sum = [&](std::int32_t at) {
      return _mm256_add_epi16(_mm256_add_epi16(term(r0, at, w0), term(r1, at, w1)),
                              _mm256_add_epi16(term(r2, at, w2), term(r3, at, w3)));
    };
    for (; x + 8 <= n; x += 8) {
      store(x, sum(x));
      store(x + 4, sum(x + 4));
    }
    if (x < n) store(x, sum(x));
    return;
  }
  // Eight sums of four pixels, so each row's weight and address are loaded once for 32 pixels.
  for (; x + 32 <= n; x += 32) {
    __m256i sums[8];
    for (__m256i& sum : sums) sum = _mm256_setzero_si256();
    for (std::int32_t k = 0; k < count; ++k) {
      const __m256i w = weight(k);
      const std::int16_t* row = rows[k];
      for (int v = 0; v < 8; ++v) sums[v] = _mm256_add_epi16(sums[v], term(row, x + 4 * v, w));
    }
    for (int v = 0; v < 8; ++v) store(x + 4 * v, sums[v]);
  }
  for (; x + 16 <= n; x += 16) {
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    for (std::int32_t k = 0; k < count; ++k) {
      const __m256i w = weight(k);
      a = _mm256_add_epi16(a, term(rows[k], x, w));
      b = _mm256_add_epi16(b, term(rows[k], x + 4, w));
      c = _mm256_add_epi16(c, term(rows[k], x + 8, w));
      d = _mm256_add_epi16(d, term(rows[k], x + 12, w));
    }
    store(x, a);
    store(x + 4, b);
    store(x + 8, c);
    store(x + 12, d);
  }
  for (; x < n; x += 4) {
    __m256i a = _mm256_setzero_si256();
    for (std::int32_t k = 0; k < count; ++k) a = _mm256_add_epi16(a, term(rows[k], x, weight(k)));
    store(x, a);
  }
}

// Two destination rows' vertical passes, sixteen pixels at a time, then four: the rows only the
// first weighs, those both weigh (each load feeding two sums), then those only the second weighs.
void FilterColumnsTwoRows(const std::int16_t* const* rows, const TapWeight* weights_a,
                          std::int32_t count_a, const TapWeight* weights_b, std::int32_t first_b,
                          std::int32_t count_b, std::int32_t n, std::int16_t* out_a,
                          std::int16_t* out_b) {
  const auto weight = [](const TapWeight& w) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(w.w)));
  };
  const auto load = [](const std::int16_t* row, std::int32_t x) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * x));
  };
  const auto store = [](std::int16_t* out, std::int32_t x, __m256i sum) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), sum);
  };
  const std::int32_t end = first_b + count_b;
  std::int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    __m256i a[4], b[4];
    for (int v = 0; v < 4; ++v) a[v] = b[v] = _mm256_setzero_si256();
    std::int32_t k = 0;
    for (; k < first_b; ++k) {
      const __m256i w = weight(weights_a[k]);
      for (int v = 0; v < 4; ++v) {
        a[v] = _mm256_add_epi16(a[v], _mm256_mulhrs_epi16(load(rows[k], x + 4 * v), w));
      }
    }
    for (; k < count_a; ++k) {
      const __m256i wa = weight(weights_a[k]), wb = weight(weights_b[k - first_b]);
      for (int v = 0; v < 4; ++v) {
        const __m256i pixels = load(rows[k], x + 4 * v);
        a[v] = _mm256_add_epi16(a[v], _mm256_mulhrs_epi16(pixels, wa));
        b[v] = _mm256_add_epi16(b[v], _mm256_mulhrs_epi16(pixels, wb));
      }
    }
    for (; k < end; ++k) {
      const __m256i w = weight(weights_b[k - first_b]);
      for (int v = 0; v < 4; ++v) {
        b[v] = _mm256_add_epi16(b[v], _mm256_mulhrs_epi16(load(rows[k], x + 4 * v), w));
      }
    }
    for (int v = 0; v < 4; ++v) {
      store(out_a, x + 4 * v, a[v]);
      store(out_b, x + 4 * v, b[v]);
    }
  }
  for (; x < n; x += 4) {
    __m256i a = _mm256_setzero_si256(), b = a;
    for (std::int32_t k = 0; k < count_a; ++k) {
      a = _mm256_add_epi16(a, _mm256_mulhrs_epi16(load(rows[k], x), weight(weights_a[k])));
    }
    for (std::int32_t k = first_b; k < end; ++k) {
      b = _mm256_add_epi16(b,
                           _mm256_mulhrs_epi16(load(rows[k], x), weight(weights_b[k - first_b])));
    }
    store(out_a, x, a);
    store(out_b, x, b);
  }
}

// As the baseline, four pixels at a time, with the cubic's four weights held in registers.
void FilterColumnsStraight(const std::uint8_t* const* rows, const TapWeight* weights,
                           std::int32_t count, std::int32_t n, std::int32_t padded,
                           std::int16_t* out) {
  const auto weight = [&](std::int32_t k) {
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(weights[k].w)));
  };
  const auto term = [](const std::uint8_t* row, std::int32_t x, __m256i w) {
    const __m256i pixels =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x)));
    const __m256i products =
        _mm256_mullo_epi16(_mm256_or_si256(pixels, AlphaLanes()), BroadcastAlpha(pixels));
    return _mm256_mulhrs_epi16(
        _mm256_mulhi_epu16(products, _mm256_set1_epi16(static_cast<std::int16_t>(32898))), w);
  };
  std::int32_t x = 0;
  if (count == 4) {
    const std::uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
    const __m256i w0 = weight(0), w1 = weight(1), w2 = weight(2), w3 = weight(3);
    for (; x + 4 <= n; x += 4) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                          _mm256_add_epi16(_mm256_add_epi16(term(r0, x, w0), term(r1, x, w1)),
                                           _mm256_add_epi16(term(r2, x, w2), term(r3, x, w3))));
    }
  } else {
    for (; x + 4 <= n; x += 4) {
      __m256i sum = _mm256_setzero_si256();
      for (std::int32_t k = 0; k < count; ++k)
        sum = _mm256_add_epi16(sum, term(rows[k], x, weight(k)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), sum);
    }
  }
  if (x < n) {
    // The last one to three pixels through a copy, so nothing past the rows is read; the
    // copy's zeros weigh in as zeros.
    alignas(16) std::uint8_t tail[16] = {};
    __m256i sum = _mm256_setzero_si256();
    for (std::int32_t k = 0; k < count; ++k) {
      std::memcpy(tail, rows[k] + 4 * x, 4 * static_cast<std::size_t>(n - x));
      sum = _mm256_add_epi16(sum, term(tail, 0, weight(k)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), sum);
    x += 4;
  }
  std::memset(out + 4 * x, 0, sizeof(std::int16_t) * 4 * static_cast<std::size_t>(padded - x));
}

// As the baseline, four columns at a time; the last one to three go to the baseline. Four
// neighbouring windows almost always have one number of pairs, and their sums then run side by
// side in one loop.
void FilterRowOver(const std::int16_t* filtered, RowTaps taps, const std::int32_t* gathered_start,
                   std::int32_t base, std::int32_t x0, std::int32_t n, std::uint8_t* dest) {
  const std::int32_t end = x0 + n;
  std::int32_t x = x0;
  for (; x + 4 <= end; x += 4, dest += 16) {
    const std::int16_t* const p0 = filtered + 4 * (std::ptrdiff_t{gathered_start[x]} - base);
    const std::int16_t* const p1 = filtered + 4 * (std::ptrdiff_t{gathered_start[x + 1]} - base);
    const std::int16_t* const p2 = filtered + 4 * (std::ptrdiff_t{gathered_start[x + 2]} - base);
    const std::int16_t* const p3 = filtered + 4 * (std::ptrdiff_t{gathered_start[x + 3]} - base);
    const WeightPair* const w0 = taps.pairs + taps.offset[x];
    const WeightPair* const w1 = taps.pairs + taps.offset[x + 1];
    const WeightPair* const w2 = taps.pairs + taps.offset[x + 2];
    const WeightPair* const w3 = taps.pairs + taps.offset[x + 3];
    const std::int32_t* const count = taps.count + x;
    const std::int32_t pairs = (count[0] + 1) / 2;
    __m256i s0, s1, s2, s3;
    if (pairs == 2 && count[1] == count[0] && count[2] == count[0] && count[3] == count[0]) {
      // The cubic's four taps: one multiply-add each.
      s0 = TwoPairs(p0, w0);
      s1 = TwoPairs(p1, w1);
      s2 = TwoPairs(p2, w2);
      s3 = TwoPairs(p3, w3);
    } else if (count[1] == count[0] && count[2] == count[0] && count[3] == count[0]) {
      s0 = s1 = s2 = s3 = _mm256_setzero_si256();
      std::int32_t k = 0;
      for (; k + 2 <= pairs; k += 2) {
        s0 = _mm256_add_epi32(s0, TwoPairs(p0 + 8 * k, w0 + k));
        s1 = _mm256_add_epi32(s1, TwoPairs(p1 + 8 * k, w1 + k));
        s2 = _mm256_add_epi32(s2, TwoPairs(p2 + 8 * k, w2 + k));
        s3 = _mm256_add_epi32(s3, TwoPairs(p3 + 8 * k, w3 + k));
      }
      if (k < pairs) {
        s0 = _mm256_add_epi32(s0, OnePair(p0 + 8 * k, w0 + k));
        s1 = _mm256_add_epi32(s1, OnePair(p1 + 8 * k, w1 + k));
        s2 = _mm256_add_epi32(s2, OnePair(p2 + 8 * k, w2 + k));
        s3 = _mm256_add_epi32(s3, OnePair(p3 + 8 * k, w3 + k));
      }
    } else {
      s0 = WindowSum(p0, w0, pairs);
      s1 = WindowSum(p1, w1, (count[1] + 1) / 2);
      s2 = WindowSum(p2, w2, (count[2] + 1) / 2);
      s3 = WindowSum(p3, w3, (count[3] + 1) / 2);
    }
    const __m256i s = ClampPremultiplied(RoundWeighted(Columns(s0, s1), Columns(s2, s3)));
    // Packing works within 128-bit lanes: [x, x + 2 | x + 1, x + 3] back into column order.
    const __m256i ordered = _mm256_permute4x64_epi64(s, 0xD8);
    auto* d = reinterpret_cast<__m128i*>(dest);
    const __m256i out = OverPremultiplied(ordered, _mm256_cvtepu8_epi16(_mm_loadu_si128(d)));
    // The low quarter of each lane holds two pixels.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), 0x08);
    _mm_storeu_si128(d, _mm256_castsi256_si128(packed));
  }
  if (x < end) sse2::FilterRowOver(filtered, taps, gathered_start, base, x, end - x, dest);
}

void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  std::int32_t x = x0;
  for (; x + 4 <= x1; x += 4, out += 16) {
    // A column's two taps broadcast to every quarter, which loads do without the shuffle unit.
    const auto taps = [&](std::int32_t i) {
      std::int64_t two;
      std::memcpy(&two, row + 4 * std::ptrdiff_t{starts[i]}, 8);
      return _mm256_set1_epi64x(two);
    };
    // Quarters: the taps of x, x + 1, x + 2 and x + 3, blended together.
    const __m256i pixels =
        _mm256_blend_epi32(_mm256_blend_epi32(taps(x), taps(x + 1), 0x0C),
                           _mm256_blend_epi32(taps(x + 2), taps(x + 3), 0xC0), 0xF0);
    const __m256i a = _mm256_unpacklo_epi8(pixels, zero);  // taps of x, x + 2
    const __m256i b = _mm256_unpackhi_epi8(pixels, zero);  // taps of x + 1, x + 3
    const __m256i pa = _mm256_mullo_epi16(_mm256_or_si256(a, AlphaLanes()), BroadcastAlpha(a));
    const __m256i pb = _mm256_mullo_epi16(_mm256_or_si256(b, AlphaLanes()), BroadcastAlpha(b));
    const __m256i w_first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 4 * x));
    const __m256i w_second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + 4 * x));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out),
        _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi64(pa, pb), w_first),
                         _mm256_mulhi_epu16(_mm256_unpackhi_epi64(pa, pb), w_second)));
  }
  if (x < x1) sse2::FilterRowTwoTaps(row, starts, first, second, x, x1, out);
}

void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest) {
  const __m256i wt = _mm256_set1_epi16(static_cast<std::int16_t>(w_top));
  const __m256i wb = _mm256_set1_epi16(static_cast<std::int16_t>(w_bottom));
  std::int32_t x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m256i s = _mm256_add_epi16(
        _mm256_mulhi_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 4 * x)), wt),
        _mm256_mulhi_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 4 * x)),
                           wb));
    auto* d = reinterpret_cast<__m128i*>(dest + 4 * x);
    const __m256i out = OverPremultiplied(s, _mm256_cvtepu8_epi16(_mm_loadu_si128(d)));
    // Packing works within 128-bit lanes; the low quarter of each lane holds two pixels.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), 0x08);
    _mm_storeu_si128(d, _mm256_castsi256_si128(packed));
  }
  if (x < n) {
    sse2::FilterColumnsTwoTapsOver(top + 4 * x, bottom + 4 * x, w_top, w_bottom, n - x,
                                   dest + 4 * x);
  }
}

// Both two-tap passes, four columns at a time: each row's taps as FilterRowTwoTaps weighs
// them, the two rows as FilterColumnsTwoTapsOver does, kept in registers. The last one to three
// columns go through the two passes of the baseline.
void FilterTwoTapsOver(const std::uint8_t* top, const std::uint8_t* bottom,
                       const std::int32_t* starts, const std::int16_t* first,
                       const std::int16_t* second, std::uint16_t w_top, std::uint16_t w_bottom,
                       std::int32_t n, std::uint8_t* dest) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wt = _mm256_set1_epi16(static_cast<std::int16_t>(w_top));
  const __m256i wb = _mm256_set1_epi16(static_cast<std::int16_t>(w_bottom));
  const auto filtered = [&](const std::uint8_t* row, std::int32_t x, __m256i w_first,
                            __m256i w_second) {
    const auto taps = [&](std::int32_t i) {
      std::int64_t two;
      std::memcpy(&two, row + 4 * std::ptrdiff_t{starts[i]}, 8);
      return _mm256_set1_epi64x(two);
    };
    const __m256i pixels =
        _mm256_blend_epi32(_mm256_blend_epi32(taps(x), taps(x + 1), 0x0C),
                           _mm256_blend_epi32(taps(x + 2), taps(x + 3), 0xC0), 0xF0);
    const __m256i a = _mm256_unpacklo_epi8(pixels, zero);
    const __m256i b = _mm256_unpackhi_epi8(pixels, zero);
    const __m256i pa = _mm256_mullo_epi16(_mm256_or_si256(a, AlphaLanes()), BroadcastAlpha(a));
    const __m256i pb = _mm256_mullo_epi16(_mm256_or_si256(b, AlphaLanes()), BroadcastAlpha(b));
    return _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi64(pa, pb), w_first),
                            _mm256_mulhi_epu16(_mm256_unpackhi_epi64(pa, pb), w_second));
  };
  std::int32_t x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m256i w_first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 4 * x));
    const __m256i w_second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + 4 * x));
    const __m256i s =
        _mm256_add_epi16(_mm256_mulhi_epu16(filtered(top, x, w_first, w_second), wt),
                         _mm256_mulhi_epu16(filtered(bottom, x, w_first, w_second), wb));
    auto* d = reinterpret_cast<__m128i*>(dest + 4 * x);
    const __m256i out = OverPremultiplied(s, _mm256_cvtepu8_epi16(_mm_loadu_si128(d)));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), 0x08);
    _mm_storeu_si128(d, _mm256_castsi256_si128(packed));
  }
  if (x < n) {
    const std::int32_t end = n + (n & 1);
    alignas(16) std::int16_t top_filtered[16], bottom_filtered[16];
    sse2::FilterRowTwoTaps(top, starts, first, second, x, end, top_filtered);
    sse2::FilterRowTwoTaps(bottom, starts, first, second, x, end, bottom_filtered);
    sse2::FilterColumnsTwoTapsOver(top_filtered, bottom_filtered, w_top, w_bottom, n - x,
                                   dest + 4 * x);
  }
}

// Both passes of four-tap windows, four destination columns at a time: each column's window,
// four consecutive source pixels, premultiplied and weighed down the rows as
// FilterColumnsStraight does, then across as FilterRowOver's four-tap loop does. The last one to
// three columns run the same loop on copies of the last column, into a copy of their pixels.
void FilterFourTapWindowsOver(const std::uint8_t* const* rows, const TapWeight* weights,
                              std::int32_t count, const std::int32_t* starts, RowTaps taps,
                              std::int32_t n, std::uint8_t* dest) {
  const auto premultiplied = [](const std::uint8_t* four) {
    const __m256i pixels =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)));
    const __m256i products =
        _mm256_mullo_epi16(_mm256_or_si256(pixels, AlphaLanes()), BroadcastAlpha(pixels));
    return _mm256_mulhi_epu16(products, _mm256_set1_epi16(static_cast<std::int16_t>(32898)));
  };
  const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1,
                                         8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  // Columns x[0 .. 3] into the four pixels at out.
  const auto four_columns = [&](const std::int32_t* x, std::uint8_t* out) {
    std::ptrdiff_t at[4];
    for (int c = 0; c < 4; ++c) at[c] = 4 * std::ptrdiff_t{starts[x[c]]};
    __m256i v[4];
    for (__m256i& sum : v) sum = _mm256_setzero_si256();
    for (std::int32_t k = 0; k < count; ++k) {
      const __m256i w = _mm256_broadcastsi128_si256(
          _mm_load_si128(reinterpret_cast<const __m128i*>(weights[k].w)));
      const std::uint8_t* row = rows[k];
      for (int c = 0; c < 4; ++c) {
        v[c] = _mm256_add_epi16(v[c], _mm256_mulhrs_epi16(premultiplied(row + at[c]), w));
      }
    }
    __m256i s[4];
    for (int c = 0; c < 4; ++c) {
      s[c] = _mm256_madd_epi16(_mm256_shuffle_epi8(v[c], order),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                   taps.pairs + taps.offset[x[c]])));
    }
    const __m256i sum = ClampPremultiplied(RoundWeighted(Columns(s[0], s[1]), Columns(s[2], s[3])));
    auto* d = reinterpret_cast<__m128i*>(out);
    const __m256i over = OverPremultiplied(_mm256_permute4x64_epi64(sum, 0xD8),
                                           _mm256_cvtepu8_epi16(_mm_loadu_si128(d)));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(over, over), 0x08);
    _mm_storeu_si128(d, _mm256_castsi256_si128(packed));
  };
  std::int32_t x = 0;
  for (; x + 4 <= n; x += 4) {
    const std::int32_t columns[4] = {x, x + 1, x + 2, x + 3};
    four_columns(columns, dest + 4 * x);
  }
  if (x < n) {
    const auto left = static_cast<std::size_t>(n - x);
    std::int32_t columns[4];
    for (std::int32_t c = 0; c < 4; ++c) columns[c] = std::min(x + c, n - 1);
    alignas(16) std::uint8_t pixels[16] = {};
    std::memcpy(pixels, dest + 4 * x, 4 * left);
    four_columns(columns, pixels);
    std::memcpy(dest + 4 * x, pixels, 4 * left);
  }
}

}  // namespace
}  // namespace avx2

const KernelSet kAvx2{
    avx2::OverNearestRow,       avx2::PremultiplyColumns,       avx2::FilterColumns,
    avx2::FilterColumnsTwoRows, avx2::FilterColumnsStraight,    avx2::FilterRowOver,
    avx2::FilterRowTwoTaps,     avx2::FilterColumnsTwoTapsOver, avx2::FilterTwoTapsOver,
    avx2::FilterFourTapWindowsOver};

}  // namespace morvane::platform::kernels
