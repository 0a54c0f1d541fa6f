// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The resampler's innermost loops in plain C++, for every processor: the arithmetic of the SSE2
// loops lane by lane, 16-bit lanes wrapping as theirs do, so the pixels are identical. The
// loops run over independent lanes, which compilers vectorise for the processor's own vectors.
#include <algorithm>
#include <cstring>

#include "platform/resample_kernels_p.h"

namespace morvane::platform::kernels {
namespace {

using U16 = std::uint16_t;

// The unsigned 16-bit multiplies: the low and the high half of the 32-bit product.
U16 MulLo(std::uint32_t a, std::uint32_t b) {
  return static_cast<U16>(a * b);
}
U16 MulHi(std::uint32_t a, std::uint32_t b) {
  return static_cast<U16>((a * b) >> 16);
}

std::int16_t SaturateToInt16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

// One straight pixel (blue, green, red, alpha bytes) as products c * a, and 255 * a in the
// alpha lane.
void AlphaProducts(const std::uint8_t* p, U16* out) {
  const std::uint32_t a = p[3];
  for (int c = 0; c < 3; ++c) out[c] = MulLo(p[c], a);
  out[3] = MulLo(255, a);
}

// A straight source pixel over a destination pixel, exactly rounded:
// (s * a + d * (255 - a) + 128) * 257 >> 16 per lane, with 255 for s in the alpha lane.
void OverStraight(const std::uint8_t* s, std::uint8_t* d) {
  const std::uint32_t a = s[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(d, s, 4);
    return;
  }
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t source = c == 3 ? 255 : s[c];
    const U16 sum = static_cast<U16>(MulLo(source, a) + MulLo(d[c], 255 - a) + 128);
    d[c] = static_cast<std::uint8_t>(MulHi(sum, 257));
  }
}

// Premultiplied source lanes (value * 64, colour within alpha) over a destination pixel in 8.8
// fixed point: s * 4 + d * 256 - d * 257 * (alpha * 4) / 2^16, rounded to bytes.
void OverPremultiplied(const std::int16_t* s, std::uint8_t* d) {
  const U16 alpha = static_cast<U16>(static_cast<U16>(s[3]) << 2);
  for (int c = 0; c < 4; ++c) {
    const U16 covered = MulHi(MulLo(d[c], 257), alpha);
    const U16 kept = static_cast<U16>((d[c] << 8) - covered);
    const U16 sum = static_cast<U16>((static_cast<U16>(s[c]) << 2) + kept + 128);
    d[c] = static_cast<std::uint8_t>(sum >> 8);
  }
}

// A weighted sum brought back from Q14 to a 16-bit lane, as the SSE2 pack does.
std::int16_t RoundWeighted(std::int32_t sum) {
  return SaturateToInt16((sum + (1 << (kWeightBits - 1))) >> kWeightBits);
}

void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest) {
  for (std::int32_t x = 0; x < n; ++x) OverStraight(src_row + 4 * columns[x], dest + 4 * x);
}

void PremultiplyColumns(const std::uint8_t* row, const std::int32_t* columns, std::int32_t n,
                        bool /*contiguous*/, std::int16_t* out) {
  for (std::int32_t i = 0; i < n; ++i) {
    U16 products[4];
    AlphaProducts(row + 4 * columns[i], products);
    for (int c = 0; c < 4; ++c)
      out[4 * i + c] = static_cast<std::int16_t>(MulHi(products[c], 32898));
  }
}

void FilterColumns(const std::int16_t* const* rows, const TapWeight* weights, std::int32_t count,
                   std::int32_t n, std::int16_t* out) {
  std::fill_n(out, 4 * n, 0);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t w = weights[k].w[0];
    for (std::int32_t i = 0; i < 4 * n; ++i) {
      out[i] = static_cast<std::int16_t>(static_cast<U16>(out[i]) +
                                         static_cast<U16>((rows[k][i] * w + (1 << 14)) >> 15));
    }
  }
}

void FilterColumnsStraight(const std::uint8_t* const* rows, const TapWeight* weights,
                           std::int32_t count, std::int32_t n, std::int32_t padded,
                           std::int16_t* out) {
  std::fill_n(out, 4 * padded, 0);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t w = weights[k].w[0];
    for (std::int32_t x = 0; x < n; ++x) {
      U16 products[4];
      AlphaProducts(rows[k] + 4 * x, products);
      for (int c = 0; c < 4; ++c) {
        const std::int32_t p = static_cast<std::int16_t>(MulHi(products[c], 32898));
        out[4 * x + c] = static_cast<std::int16_t>(static_cast<U16>(out[4 * x + c]) +
                                                   static_cast<U16>((p * w + (1 << 14)) >> 15));
      }
    }
  }
}

void FilterRowOver(const std::int16_t* filtered, RowTaps taps, const std::int32_t* gathered_start,
                   std::int32_t base, std::int32_t x0, std::int32_t n, std::uint8_t* dest) {
  for (std::int32_t x = x0; x < x0 + n; ++x, dest += 4) {
    const std::int16_t* pixels = filtered + 4 * (gathered_start[x] - base);
    const WeightPair* pairs = &taps.pairs[taps.offset[x]];
    std::int32_t sum[4] = {};
    for (std::int32_t k = 0; k < (taps.count[x] + 1) / 2; ++k) {
      for (int c = 0; c < 4; ++c) {
        sum[c] += pixels[8 * k + c] * pairs[k].w[0] + pixels[8 * k + 4 + c] * pairs[k].w[1];
      }
    }
    // Brought into range: alpha 0 .. opaque, colour 0 .. alpha.
    std::int16_t s[4];
    for (int c = 0; c < 4; ++c) s[c] = std::max<std::int16_t>(RoundWeighted(sum[c]), 0);
    const std::int16_t alpha = std::min(s[3], kOpaque);
    for (int c = 0; c < 4; ++c) s[c] = std::min(s[c], alpha);
    OverPremultiplied(s, dest);
  }
}

void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out) {
  for (std::int32_t x = x0; x < x1; ++x, out += 4) {
    U16 a[4], b[4];
    AlphaProducts(row + 4 * starts[x], a);
    AlphaProducts(row + 4 * starts[x] + 4, b);
    for (int c = 0; c < 4; ++c) {
      out[c] = static_cast<std::int16_t>(MulHi(a[c], static_cast<U16>(first[4 * x + c])) +
                                         MulHi(b[c], static_cast<U16>(second[4 * x + c])));
    }
  }
}

void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest) {
  for (std::int32_t x = 0; x < n; ++x) {
    std::int16_t s[4];
    for (int c = 0; c < 4; ++c) {
      s[c] = static_cast<std::int16_t>(MulHi(static_cast<U16>(top[4 * x + c]), w_top) +
                                       MulHi(static_cast<U16>(bottom[4 * x + c]), w_bottom));
    }
    OverPremultiplied(s, dest + 4 * x);
  }
}

}  // namespace

const KernelSet kPortable{OverNearestRow,   PremultiplyColumns,       FilterColumns,
                          nullptr,          FilterColumnsStraight,    FilterRowOver,
                          FilterRowTwoTaps, FilterColumnsTwoTapsOver, nullptr,
                          nullptr};

}  // namespace morvane::platform::kernels
