// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Scaled source-over drawing of 32-bpp images: the resampling filters behind the drawing
// interface (gdiplus.h). docs/drawing.md states what each filter computes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane::platform {

// Blue, green, red, alpha pixels, colour not premultiplied; top row first, stride the signed
// distance in bytes from one row to the next.
struct SourceImage {
  const std::uint8_t* top;
  std::ptrdiff_t stride;
  std::int32_t width;
  std::int32_t height;
};

// 24-bpp (blue, green, red) or 32-bpp (blue, green, red, alpha, premultiplied) pixels, top row
// first.
struct DestSurface {
  std::uint8_t* top;
  std::ptrdiff_t stride;
  std::int32_t width;
  std::int32_t height;
  std::int32_t bytes_per_pixel;
};

enum class Filter : std::uint8_t {
  Nearest,
  Bilinear,      // tent of one source pixel
  Bicubic,       // cubic convolution, a = -0.5
  WideBilinear,  // the tent widened by the shrink factor when shrinking
  WideBicubic,   // the cubic widened by the shrink factor when shrinking
};

// The source rectangle (src_*) mapped onto the destination rectangle (dest_*); a negative extent
// mirrors that axis, neither extent may be zero. Pixel centres at half-integers or at integers.
struct Placement {
  std::int32_t dest_x, dest_y, dest_width, dest_height;
  std::int32_t src_x, src_y, src_width, src_height;
  bool half_pixel_centres;
};

// Draws the resampled source over the destination, touching only destination pixels inside the
// surface and reading only source pixels inside the image. Scratch memory is kept per thread and
// reused by the next draw.
void DrawScaled(const SourceImage& source, const DestSurface& dest, const Placement& placement,
                Filter filter);

// Which version of the innermost loops draws: the fastest the processor runs (the default),
// the baseline ones of the processor's family (SSE2 on x86-64, NEON on arm64, else plain C++),
// or the plain C++ ones, so that tests and benchmarks cover each; all give identical pixels.
enum class KernelsForTesting : std::uint8_t { Fastest, Baseline, Portable };
void UseKernelsForTesting(KernelsForTesting kernels);

}  // namespace morvane::platform
