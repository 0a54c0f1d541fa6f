// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/png_unfilter.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

std::uint8_t Paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

void Sub(std::uint8_t* row, const std::uint8_t* /*above*/, std::size_t n, std::size_t pixel) {
  for (std::size_t i = pixel; i < n; ++i) row[i] += row[i - pixel];
}

void Up(std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t /*pixel*/) {
  for (std::size_t i = 0; i < n; ++i) row[i] += above[i];
}

void Average(std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t pixel) {
  for (std::size_t i = 0; i < pixel; ++i) row[i] += above[i] >> 1;
  for (std::size_t i = pixel; i < n; ++i) {
    row[i] += static_cast<std::uint8_t>((row[i - pixel] + above[i]) >> 1);
  }
}

void PaethRow(std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t pixel) {
  for (std::size_t i = 0; i < pixel; ++i) row[i] += above[i];
  for (std::size_t i = pixel; i < n; ++i)
    row[i] += Paeth(row[i - pixel], above[i], above[i - pixel]);
}

#if defined(__SSE2__)
// Pixels of 3 and 4 bytes, a pixel at a time in the low lanes of a register: each depends on the
// one before, so the gain is in doing its bytes together.

template <std::size_t kPixel>
__m128i Load(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, kPixel);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

template <std::size_t kPixel>
void Store(std::uint8_t* p, __m128i v) {
  const auto bits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
  std::memcpy(p, &bits, kPixel);
}

template <std::size_t kPixel>
void SubSse2(std::uint8_t* row, std::size_t n) {
  __m128i a = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += kPixel) {
    a = _mm_add_epi8(Load<kPixel>(row + i), a);
    Store<kPixel>(row + i, a);
  }
}

template <std::size_t kPixel>
void AverageSse2(std::uint8_t* row, const std::uint8_t* above, std::size_t n) {
  const __m128i one = _mm_set1_epi8(1);
  __m128i a = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += kPixel) {
    const __m128i b = Load<kPixel>(above + i);
    // _mm_avg_epu8 rounds up; the filter's average rounds down.
    const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    a = _mm_add_epi8(Load<kPixel>(row + i), mean);
    Store<kPixel>(row + i, a);
  }
}

__m128i Abs16(__m128i v) {
  return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

__m128i Select(__m128i mask, __m128i if_set, __m128i if_clear) {
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

// The Paeth predictor of each 16-bit lane: a, b or c, whichever is nearest a + b - c.
__m128i PaethPredictor(__m128i a, __m128i b, __m128i c) {
  const __m128i b_c = _mm_sub_epi16(b, c), a_c = _mm_sub_epi16(a, c);
  const __m128i pa = Abs16(b_c), pb = Abs16(a_c), pc = Abs16(_mm_add_epi16(b_c, a_c));
  const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  return Select(not_a, Select(_mm_cmpgt_epi16(pb, pc), c, b), a);
}

template <std::size_t kPixel>
void PaethSse2(std::uint8_t* row, const std::uint8_t* above, std::size_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, c = zero;  // as 16-bit lanes
  for (std::size_t i = 0; i < n; i += kPixel) {
    const __m128i b = _mm_unpacklo_epi8(Load<kPixel>(above + i), zero);
    const __m128i x =
        _mm_add_epi8(Load<kPixel>(row + i), _mm_packus_epi16(PaethPredictor(a, b, c), zero));
    Store<kPixel>(row + i, x);
    a = _mm_unpacklo_epi8(x, zero);
    c = b;
  }
}

// Two Paeth rows at once, the lower one a pixel behind, in the two halves of a register: each
// pixel waits for the one before it in its row, and the lower row's pixel needs only pixels of
// the upper row already made, so the two chains of waiting overlap.
template <std::size_t kPixel>
void PaethPairSse2(std::uint8_t* upper, std::uint8_t* lower, const std::uint8_t* above,
                   std::size_t n) {
  const __m128i zero = _mm_setzero_si128(), low_bytes = _mm_set1_epi16(0xFF);
  const auto wide = [&](const std::uint8_t* p) { return _mm_unpacklo_epi8(Load<kPixel>(p), zero); };
  // The upper row's first pixel: its left and upper left are zero, so Paeth gives the one above.
  const __m128i first = _mm_and_si128(_mm_add_epi16(wide(upper), wide(above)), low_bytes);
  Store<kPixel>(upper, _mm_packus_epi16(first, zero));
  // Halves: the upper row at pixel i, the lower at i - 1. a: left, c: upper left, as made.
  __m128i a = first;  // lower half: the lower row's pixel -1, zero
  __m128i c = _mm_unpacklo_epi64(wide(above), zero);
  for (std::size_t i = kPixel; i <= n; i += kPixel) {
    // Past the end the upper half works on zeros and is not stored.
    const bool inside = i < n;
    const __m128i above_i = inside ? wide(above + i) : zero;
    const __m128i b = _mm_unpacklo_epi64(above_i, a);
    const __m128i x = _mm_unpacklo_epi64(inside ? wide(upper + i) : zero, wide(lower + i - kPixel));
    a = _mm_and_si128(_mm_add_epi16(x, PaethPredictor(a, b, c)), low_bytes);
    c = b;
    const __m128i bytes = _mm_packus_epi16(a, zero);
    if (inside) Store<kPixel>(upper + i, bytes);
    Store<kPixel>(lower + i - kPixel, _mm_srli_si128(bytes, 4));
  }
}

// The rows' bytes are a whole number of pixels.
template <std::size_t kPixel>
bool UnfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t n) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      SubSse2<kPixel>(row, n);
      return true;
    case 2:
      Up(row, above, n, kPixel);
      return true;
    case 3:
      AverageSse2<kPixel>(row, above, n);
      return true;
    case 4:
      PaethSse2<kPixel>(row, above, n);
      return true;
    default:
      return false;
  }
}
#endif

bool UnfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t n,
                 std::size_t pixel) {
#if defined(__SSE2__)
  if (pixel == 4) return UnfilterRow<4>(filter, row, above, n);
  if (pixel == 3) return UnfilterRow<3>(filter, row, above, n);
#endif
  switch (filter) {
    case 0:
      return true;
    case 1:
      Sub(row, above, n, pixel);
      return true;
    case 2:
      Up(row, above, n, pixel);
      return true;
    case 3:
      Average(row, above, n, pixel);
      return true;
    case 4:
      PaethRow(row, above, n, pixel);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool UnfilterPngRows(std::uint8_t* rows, std::int64_t height, std::size_t row_bytes,
                     std::size_t pixel_bytes) {
  const std::vector<std::uint8_t> zeros(row_bytes);
  const std::uint8_t* above = zeros.data();
  const std::size_t stride = 1 + row_bytes;
  for (std::int64_t y = 0; y < height; ++y, rows += stride) {
#if defined(__SSE2__)
    if ((pixel_bytes == 3 || pixel_bytes == 4) && y + 1 < height && rows[0] == 4 &&
        rows[stride] == 4) {
      if (pixel_bytes == 4) {
        PaethPairSse2<4>(rows + 1, rows + stride + 1, above, row_bytes);
      } else {
        PaethPairSse2<3>(rows + 1, rows + stride + 1, above, row_bytes);
      }
      ++y;
      rows += stride;
      above = rows + 1;
      continue;
    }
#endif
    if (!UnfilterRow(rows[0], rows + 1, above, row_bytes, pixel_bytes)) return false;
    above = rows + 1;
  }
  return true;
}

}  // namespace morvane
