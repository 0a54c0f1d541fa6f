// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Drawing a 256-pixel image with varied alpha into the 58-pixel thumbnail box (and the 48-pixel
// icon size), source over a 32-bpp surface: the whole sequence the control runs per draw, in each
// interpolation mode it uses, against pixman compositing the same premultiplied image with the
// same scale.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "document/image.h"
#include "platform/gdi.h"
#include "platform/gdiplus.h"
#include "platform/resample_p.h"
#include "support/dib_section.h"

namespace {

namespace gdi = morvane::platform;
using namespace morvane::platform::gdiplus;

constexpr std::int32_t kSource = 256;
constexpr std::int32_t kBox = 58;
constexpr std::int32_t kIconBox = 48;

// A bottom-up 32-bpp DIB section in a memory device context, like the control's surfaces.
struct Surface : morvane::test_support::DibSection {
  Surface(std::int32_t width, std::int32_t height) : DibSection(width, height, 32) {}
};

// Straight colour, alpha ramps with transparent and opaque runs, as icons have them.
void FillSource(std::uint8_t* bits) {
  // The fixed seed gives the same picture in each run, so timings from different runs can be
  // compared.
  std::mt19937 random(1);
  for (std::int32_t i = 0; i < kSource * kSource; ++i) {
    const std::int32_t x = i % kSource, y = i / kSource;
    std::uint8_t* p = bits + 4 * i;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(random());
    // The middle ramp wraps at 256: at x = 100, y = 0 it gives 300 & 255 = 44, so alpha falls back
    // to low values more than once along a row.
    p[3] = x < 32 ? 0 : x > 224 ? 255 : static_cast<std::uint8_t>((x * 3 + y * 5) & 255);
  }
}

// What the draws share. The surfaces are members, so they exist before the constructor body fills
// the source and starts GDI+, and they are destroyed after the destructor body has shut it down.
struct Fixture {
  Fixture() : source(kSource, kSource), dest(kBox, kBox) {
    FillSource(source.bits());
    const GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
  }
  ~Fixture() { GdiplusShutdown(token); }

  // dest is kBox square, the largest box DrawInto is given; the icon box of 48 and the alternating
  // 57 fit inside it. DrawInto does not clear it, so a draw blends over the result of the one
  // before.
  Surface source, dest;
  std::uint32_t token = 0;
};

// Built on the first call and kept until the program exits. Callers fetch it before their timed
// loops, so filling the source and starting GDI+ are not measured.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

enum class Variant {
  // The same box in each draw, so the kept weight tables still fit, with the fastest loops.
  kStandard,
  // The resampler keeps the weight tables of the last geometry; a box that changes every draw
  // (58 and 57 pixels in turn) shows the cost of building them.
  kNewBoxEachDraw,
  // The SSE2 loops, as on processors without AVX2.
  kBaselineLoops,
  // The plain C++ loops, as on processors other than x86-64.
  kPortableLoops,
};

// Times the full GDI+ call sequence for one mode and box. Creating and releasing the bitmap and
// the graphics object is part of the timed loop, unlike in PixmanInto, where the images are set up
// beforehand.
void DrawInto(benchmark::State& state, std::int32_t mode, std::int32_t box_size, Variant variant) {
  Fixture& f = TheFixture();
  const bool new_box_each_draw = variant == Variant::kNewBoxEachDraw;
  using morvane::platform::KernelsForTesting;
  // The choice belongs to no object and outlives this call, so it is made anew for each benchmark.
  // kStandard and kNewBoxEachDraw both end at Fastest.
  morvane::platform::UseKernelsForTesting(variant == Variant::kBaselineLoops ? KernelsForTesting::Baseline
                                          : variant == Variant::kPortableLoops
                                              ? KernelsForTesting::Portable
                                              : KernelsForTesting::Fastest);
  const GpRect whole{0, 0, kSource, kSource};
  std::int32_t box = box_size;
  for (auto _ : state) {
    // Alternates between box_size and box_size - 1: with 58, 115 - 58 = 57, then 115 - 57 = 58.
    // The first draw therefore uses 57, and the box never outgrows dest.
    if (new_box_each_draw) box = 2 * box_size - 1 - box;
    // The section is bottom-up, so the picture's top row is the last in memory. The scan starts
    // there, at byte 1024 * 255 = 261120, and the stride of -1024 steps back through memory to go
    // down the picture.
    BitmapData data{kSource,
                    kSource,
                    -4 * kSource,
                    PixelFormat32bppARGB,
                    f.source.bits() + 4 * kSource * (kSource - 1),
                    0};
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(kSource, kSource, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    // The user-input flag makes the lock take the pixels from the buffer described in data instead
    // of handing one out. Under GDI+'s rules the unlock completes the write into the bitmap, so it
    // must come before the draw and get the same data.
    GdipBitmapLockBits(bitmap, &whole, ImageLockModeWrite | ImageLockModeUserInputBuf,
                       PixelFormat32bppARGB, &data);
    GdipBitmapUnlockBits(bitmap, &data);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(f.dest.dc(), &graphics);
    GdipSetInterpolationMode(graphics, mode);
    // In GDI+ this mode puts pixel centres at half coordinates, so the 256 source pixels map edge
    // to edge onto the box.
    GdipSetPixelOffsetMode(graphics, PixelOffsetModeHighQuality);
    // The status is kept and tested after the two objects are released, so a failed draw does not
    // leak them.
    const Status status = GdipDrawImageRectRectI(graphics, bitmap, 0, 0, box, box, 0, 0, kSource,
                                                 kSource, UnitPixel, nullptr, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
    if (status != Ok) state.SkipWithError("the draw failed");
    // The result is never read, so these two calls make the compiler treat the pixels as used and
    // written to memory.
    benchmark::DoNotOptimize(f.dest.bits());
    benchmark::ClobberMemory();
  }
  // Puts the fastest loops back, so that a benchmark which makes no choice itself, such as the
  // mask path, does not inherit the slower ones.
  morvane::platform::UseKernelsForTesting(KernelsForTesting::Fastest);
}
void Draw(benchmark::State& state, std::int32_t mode, Variant variant) {
  DrawInto(state, mode, kBox, variant);
}
void DrawIcon(benchmark::State& state, std::int32_t mode, Variant variant) {
  DrawInto(state, mode, kIconBox, variant);
}
// The second argument becomes part of the reported name, here Draw/nearest; the rest are passed to
// the function after the state.
BENCHMARK_CAPTURE(Draw, nearest, InterpolationModeNearestNeighbor, Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bilinear, InterpolationModeBilinear, Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bicubic, InterpolationModeBicubic, Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, high_quality_bilinear, InterpolationModeHighQualityBilinear,
                  Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, high_quality_bicubic, InterpolationModeHighQualityBicubic,
                  Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
// The smaller box means a stronger reduction: 256 / 48 is about 5.33 source pixels per target
// pixel, against 4.41 for 58.
BENCHMARK_CAPTURE(DrawIcon, bilinear, InterpolationModeBilinear, Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawIcon, bicubic, InterpolationModeBicubic, Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawIcon, high_quality_bicubic, InterpolationModeHighQualityBicubic,
                  Variant::kStandard)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bilinear_new_box_each_draw, InterpolationModeBilinear,
                  Variant::kNewBoxEachDraw)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, high_quality_bicubic_new_box_each_draw, InterpolationModeHighQualityBicubic,
                  Variant::kNewBoxEachDraw)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, nearest_baseline_loops, InterpolationModeNearestNeighbor,
                  Variant::kBaselineLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bilinear_baseline_loops, InterpolationModeBilinear, Variant::kBaselineLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bicubic_baseline_loops, InterpolationModeBicubic, Variant::kBaselineLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, high_quality_bicubic_baseline_loops, InterpolationModeHighQualityBicubic,
                  Variant::kBaselineLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, nearest_portable_loops, InterpolationModeNearestNeighbor,
                  Variant::kPortableLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bilinear_portable_loops, InterpolationModeBilinear, Variant::kPortableLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, bicubic_portable_loops, InterpolationModeBicubic, Variant::kPortableLoops)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draw, high_quality_bicubic_portable_loops, InterpolationModeHighQualityBicubic,
                  Variant::kPortableLoops)
    ->Unit(benchmark::kMicrosecond);

// The first two sample at or around one source point whatever the scale; the separable ones use a
// convolution whose width follows the scale, so they read more source pixels when shrinking.
enum PixmanFilter { kNearest, kBilinear, kSeparableLinear, kSeparableCubic };

// Takes only the source pixels from the fixture and draws into a buffer of its own. Everything
// before the loop is untimed, so the figures cover compositing alone.
void PixmanInto(benchmark::State& state, PixmanFilter filter, std::int32_t box) {
  Fixture& f = TheFixture();
  std::vector<std::uint32_t> premultiplied(kSource * kSource);
  // Rows are copied in memory order, so pixman gets the same pixels as DrawInto but with the rows
  // running the other way.
  for (std::int32_t i = 0; i < kSource * kSource; ++i) {
    const std::uint8_t* p = f.source.bits() + 4 * i;
    // Rounds to nearest: colour 201 at alpha 128 is 25728 / 255 = 100.9, and (25728 + 127) / 255
    // gives 101. The bytes lie in the order blue, green, red, alpha, hence scale(2) in the red
    // position below.
    const auto scale = [&](int c) { return static_cast<std::uint32_t>((p[c] * p[3] + 127) / 255); };
    premultiplied[i] = std::uint32_t{p[3]} << 24 | scale(2) << 16 | scale(1) << 8 | scale(0);
  }
  // A half-transparent backdrop. Its colour bytes 40, 20 and 10 hex stay below the alpha of 80
  // hex, as premultiplied pixels require.
  std::vector<std::uint32_t> dest(static_cast<std::size_t>(box * box), 0x80402010u);
  // pixman uses the vectors' memory directly and does not own it, so both vectors must outlive the
  // images.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSource, kSource,
                                                 premultiplied.data(), 4 * kSource);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, box, box, dest.data(), 4 * box);
  // A pixman transform maps destination coordinates to source coordinates, so shrinking needs a
  // factor above one: 256 / 58 is about 4.41.
  const double factor = static_cast<double>(kSource) / box;
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(factor),
                              pixman_double_to_fixed(factor));
  pixman_image_set_transform(src, &transform);
  switch (filter) {
    case kNearest:
      pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
      break;
    case kBilinear:
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      break;
    case kSeparableLinear:
    case kSeparableCubic: {
      const pixman_kernel_t reconstruct =
          filter == kSeparableLinear ? PIXMAN_KERNEL_LINEAR : PIXMAN_KERNEL_CUBIC;
      int n = 0;
      // The filter is built for this very scale, with 4 subsample bits, or 16 phases, per axis.
      // The call stores the parameter count in n.
      pixman_fixed_t* params = pixman_filter_create_separable_convolution(
          &n, pixman_double_to_fixed(factor), pixman_double_to_fixed(factor), reconstruct,
          reconstruct, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
      pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
      // pixman copies the parameters when the filter is set, so the array can be released here.
      std::free(params);
      break;
    }
  }
  for (auto _ : state) {
    // Blends over the previous result, as DrawInto does, since dst is not reset between
    // iterations.
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, box, box);
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
void Pixman(benchmark::State& state, PixmanFilter filter) {
  PixmanInto(state, filter, kBox);
}
void PixmanIcon(benchmark::State& state, PixmanFilter filter) {
  PixmanInto(state, filter, kIconBox);
}
BENCHMARK_CAPTURE(Pixman, nearest, kNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, bilinear, kBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, separable_linear_box, kSeparableLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, separable_cubic_box, kSeparableCubic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanIcon, bilinear, kBilinear)->Unit(benchmark::kMicrosecond);

// The mask path of cImage::Render: a 32 x 32 image at bpp into the 58 x 58 box, as two
// stretched blits (the mask with AND, the colour with OR).
void RenderMaskPathAt(benchmark::State& state, std::int32_t bpp) {
  // The image's own size and depth are set separately from those of its two surfaces and must
  // agree with them.
  morvane::cImage image;
  image.setWidth(32);
  image.setHeight(32);
  image.setBPP(bpp);
  // The mask is 1 bpp whatever the colour depth. Without both surfaces there is nothing to draw,
  // so the benchmark is reported as skipped and returns before its loop.
  if (!image.ColorDIB()->Create(32, 32, bpp) || !image.MaskDIB()->Create(32, 32, 1)) {
    state.SkipWithError("no surfaces");
    return;
  }
  std::mt19937 random(5);
  for (std::int32_t i = 0; i < image.ColorDIB()->Size(); ++i) {
    image.ColorDIB()->lpBits()[i] = static_cast<std::uint8_t>(random());
  }
  // A random mask mixes kept and replaced pixels all over the image.
  for (std::int32_t i = 0; i < image.MaskDIB()->Size(); ++i) {
    image.MaskDIB()->lpBits()[i] = static_cast<std::uint8_t>(random());
  }
  // The box at (1, 1) ends at 1 + 58 = 59, which leaves a one-pixel border inside the 60-pixel
  // surface.
  Surface destination(60, 60);
  for (auto _ : state) {
    benchmark::DoNotOptimize(image.Render(destination.dc(), 1, 1, kBox, kBox));
  }
}
void RenderMaskPath(benchmark::State& state) {
  RenderMaskPathAt(state, 4);
}
BENCHMARK(RenderMaskPath)->Unit(benchmark::kMicrosecond);
// The other depths below 32 bpp.
BENCHMARK_CAPTURE(RenderMaskPathAt, 1_bpp, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderMaskPathAt, 8_bpp, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderMaskPathAt, 24_bpp, 24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
