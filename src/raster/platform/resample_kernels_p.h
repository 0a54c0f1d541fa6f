// The resampler's innermost loops, in a baseline (SSE2) version and an AVX2 version that the
// resampler picks when the processor has AVX2. Both give identical results.
#pragma once

#include <cstdint>

namespace morvane::platform::kernels {

// Straight source pixels at the given columns of a row over n destination pixels (32 bpp),
// exactly rounded.
using OverNearestRowFn = void (*)(const std::uint8_t* src_row, const std::int32_t* columns,
                                  std::int32_t n, std::uint8_t* dest);

// The two-tap horizontal pass, for windows of exactly two source pixels: destination columns
// x0 .. x1 - 1 (x0 and x1 even) of one source row into out, premultiplied (value * 64).
// first and second hold, per destination column, the weight of its first and second tap four
// times over: w * 16449, which also scales the products c * a to value * 64.
using FilterRowTwoTapsFn = void (*)(const std::uint8_t* row, const std::int32_t* starts,
                                    const std::int16_t* first, const std::int16_t* second,
                                    std::int32_t x0, std::int32_t x1, std::int16_t* out);

// The two-tap vertical pass over two filtered rows with weights w * 65536 (summing to 65535 at
// most), then source over n destination pixels (32 bpp).
using FilterColumnsTwoTapsOverFn = void (*)(const std::int16_t* top, const std::int16_t* bottom,
                                            std::uint16_t w_top, std::uint16_t w_bottom,
                                            std::int32_t n, std::uint8_t* dest);

namespace sse2 {
void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest);
void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out);
void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest);
}  // namespace sse2

// Compiled for AVX2: call only where the processor has it. Each hands the last few pixels of
// a span to its baseline counterpart.
namespace avx2 {
void OverNearestRow(const std::uint8_t* src_row, const std::int32_t* columns, std::int32_t n,
                    std::uint8_t* dest);
void FilterRowTwoTaps(const std::uint8_t* row, const std::int32_t* starts,
                      const std::int16_t* first, const std::int16_t* second, std::int32_t x0,
                      std::int32_t x1, std::int16_t* out);
void FilterColumnsTwoTapsOver(const std::int16_t* top, const std::int16_t* bottom,
                              std::uint16_t w_top, std::uint16_t w_bottom, std::int32_t n,
                              std::uint8_t* dest);
}  // namespace avx2

}  // namespace morvane::platform::kernels
