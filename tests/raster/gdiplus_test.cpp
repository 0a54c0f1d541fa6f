// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/gdiplus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "platform/gdi.h"
#include "platform/pixel_view.h"
#include "platform/resample_p.h"
#include "support/dib_section.h"

namespace morvane {
namespace {

using namespace platform::gdiplus;

// A 24- or 32-bpp DIB section in a memory device context of its own; rows bottom-up.
class Surface {
 public:
  // The depth is passed straight to the section, so it is not held to the class's 24 or 32: the
  // refusal test builds 8- and 16-bpp surfaces to have a bitmap that drawing must reject.
  Surface(std::int32_t width, std::int32_t height, std::int32_t bpp)
      : width_(width), height_(height), bpp_(bpp), section_(width, height, bpp) {}

  platform::HDC hdc() const { return section_.dc(); }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t bytes_per_pixel() const { return bpp_ / 8; }
  // Takes y from the top although memory starts with the bottom row, so Pixel(0, height() - 1) is
  // the address of byte 0 of Bytes(). Several tests depend on that to turn a pixel address into an
  // index, or to copy a saved background back. The product x * bpp_ comes before the division: x =
  // 3 at 24 bpp gives 72 / 8 = 9 bytes.
  std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
    return platform::PixelView::BottomUp(section_.bits(), width_, height_, section_.stride(), bpp_)
               .Row(y) +
           x * bpp_ / 8;
  }
  // A copy in memory order, bottom row first. It stays as it was while later draws change the
  // section, which is what lets it serve as the state before a draw.
  std::vector<std::uint8_t> Bytes() const {
    return std::vector<std::uint8_t>(section_.bits(), section_.bits() + section_.size());
  }
  // Random content makes a pixel that was wrongly written, or wrongly left alone, show up in a
  // comparison. At 32 bpp the fourth byte is random as well, and the reference blends it like the
  // colours.
  void Fill(std::mt19937& random) {
    for (std::size_t i = 0; i < section_.size(); ++i)
      section_.bits()[i] = static_cast<std::uint8_t>(random());
  }

 private:
  std::int32_t width_, height_, bpp_;
  test_support::DibSection section_;
};

// Straight blue, green, red, alpha pixels, top row first.
struct Picture {
  std::int32_t width, height;
  std::vector<std::uint8_t> bytes;
  // Rows are packed without padding, so one pointer from At(0, y) covers a whole row of 4 * width
  // bytes, and several callers copy or pass rows on that basis.
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return &bytes[4 * (static_cast<std::size_t>(y) * width + x)];
  }
};

// Alpha 0 and 255 a quarter of the time each, any colour.
Picture RandomPicture(std::int32_t width, std::int32_t height, std::mt19937& random) {
  Picture picture{width, height, std::vector<std::uint8_t>(4 * std::size_t(width) * height)};
  for (std::size_t i = 0; i < picture.bytes.size(); i += 4) {
    // The colours stay random under alpha 0 too, so a resampler that weighted colours without
    // their alpha would let invisible colour bleed into its neighbours and miss the reference.
    for (int c = 0; c < 3; ++c) picture.bytes[i + c] = static_cast<std::uint8_t>(random());
    const std::uint32_t pick = random() % 4;
    picture.bytes[i + 3] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<std::uint8_t>(random());
  }
  return picture;
}

// A bitmap given its pixels the way the control does it: a whole-bitmap write lock with a user
// buffer that is a bottom-up surface, walked top row first with a negative stride. The buffer
// lives as long as the image.
class Image {
 public:
  // The buffer gets its pixels before the lock hands it over, and bitmap_ is created without
  // memory of its own from the caller. Failures are recorded with EXPECT because the ASSERT macros
  // return from the function, which a constructor does not allow.
  explicit Image(const Picture& picture)
      : width_(picture.width), height_(picture.height), bottom_up_(picture.bytes.size()) {
    const std::size_t row = 4 * static_cast<std::size_t>(width_);
    const auto pixels = View();
    for (std::int32_t y = 0; y < height_; ++y) std::memcpy(pixels.Row(y), picture.At(0, y), row);
    EXPECT_EQ(
        GdipCreateBitmapFromScan0(width_, height_, 0, PixelFormat32bppARGB, nullptr, &bitmap_), Ok);
    BitmapData data = TopRowFirst();
    EXPECT_EQ(GdipBitmapLockBits(bitmap_, nullptr, ImageLockModeWrite | ImageLockModeUserInputBuf,
                                 PixelFormat32bppARGB, &data),
              Ok);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap_, &data), Ok);
  }
  // The destructor body runs before the members are destroyed, so the bitmap is gone before the
  // buffer it may still be reading. GDI+ must be started at this point, or the dispose is refused.
  ~Image() { GdipDisposeImage(bitmap_); }
  // A copy would dispose the same bitmap twice, and its bitmap would go on reading the other
  // object's buffer.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  GpBitmap* bitmap() const { return bitmap_; }
  std::vector<std::uint8_t>& buffer() { return bottom_up_; }
  platform::PixelView View() {
    return platform::PixelView::BottomUp(bottom_up_.data(), width_, height_, 4 * width_, 32);
  }
  // Describes the bottom-up buffer as a top-down walk: the scan pointer is the top row, last in
  // memory, and the stride is negative. For 5 by 4 pixels that is byte 60 and a stride of -20.
  // Width and height stay 0 here because the lock itself fills them in.
  BitmapData TopRowFirst() {
    const platform::PixelView pixels = View();
    return BitmapData{0, 0, static_cast<std::int32_t>(pixels.stride), 0, pixels.top, 0};
  }

 private:
  std::int32_t width_, height_;
  std::vector<std::uint8_t> bottom_up_;
  GpBitmap* bitmap_ = nullptr;
};

// Makes a graphics object for one draw and deletes it again, so no mode carries over from one call
// to the next. Setup problems are recorded as test failures, while the draw's own status is
// returned, which lets tests expect a refusal. The delete runs whatever that status is.
Status Draw(platform::HDC hdc, GpImage* image, std::int32_t mode, std::int32_t offset,
            std::int32_t x_dest, std::int32_t y_dest, std::int32_t w_dest, std::int32_t h_dest,
            std::int32_t x_src, std::int32_t y_src, std::int32_t w_src, std::int32_t h_src) {
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(hdc, &graphics), Ok);
  EXPECT_EQ(GdipSetInterpolationMode(graphics, mode), Ok);
  EXPECT_EQ(GdipSetPixelOffsetMode(graphics, offset), Ok);
  const Status status =
      GdipDrawImageRectRectI(graphics, image, x_dest, y_dest, w_dest, h_dest, x_src, y_src, w_src,
                             h_src, UnitPixel, nullptr, nullptr, nullptr);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  return status;
}

// ---- The reference: per destination pixel, a direct weighted sum in double precision --------

double Tent(double t) {
  // Linear interpolation as a kernel: 1 at distance 0, 0.75 at 0.25, and 0 from distance 1 on.
  return std::max(0.0, 1 - std::abs(t));
}

// Cubic convolution with a = -0.5. At distance 0.5 it gives 0.5625 and at 1.5 it gives -0.0625, so
// a point midway between pixels sums to 2 * 0.5625 - 2 * 0.0625 = 1. The negative part can push a
// result past the range of its inputs, which is why ReferenceDraw clamps.
double Cubic(double t) {
  const double a = -0.5, u = std::abs(t);
  if (u < 1) return (a + 2) * u * u * u - (a + 3) * u * u + 1;
  if (u < 2) return a * u * u * u - 5 * a * u * u + 8 * a * u - 4 * a;
  return 0;
}

// What a mode means to the reference. When nearest is set the kernel is null and must not be
// called, so ReferenceWeights returns before it reaches the kernel.
struct Rule {
  bool nearest;
  double (*kernel)(double);
  // Distance in source pixels, before widening, from which the kernel is zero; it bounds the taps
  // that are visited.
  double radius;
  bool widen;  // support scaled by the shrink factor when shrinking
};

Rule RuleFor(std::int32_t mode) {
  switch (mode) {
    case InterpolationModeNearestNeighbor:
      return {true, nullptr, 0, false};
    case InterpolationModeBicubic:
      return {false, Cubic, 2, false};
    case InterpolationModeHighQualityBilinear:
      return {false, Tent, 1, true};
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
      return {false, Cubic, 2, true};
    // The modes not named above share the plain tent. Without widening it reads at most two pixels
    // per axis with any weight, however strong the shrink, so it skips source pixels instead of
    // averaging them.
    default:
      return {false, Tent, 1, false};
  }
}

// The weight of each source pixel for destination pixel x on one axis: the pixel centre mapped
// into the source, every tap of the kernel there moved onto the nearest pixel read.
std::map<std::int64_t, double> ReferenceWeights(const Rule& rule, bool half, std::int64_t x,
                                                std::int64_t dest_origin, std::int64_t dest_extent,
                                                std::int64_t src_origin, std::int64_t src_extent,
                                                std::int64_t first, std::int64_t last) {
  // Where a pixel's sample point lies: in its middle with a half-pixel offset, on its leading edge
  // without. The same value is used for destination and source pixels.
  const double c = half ? 0.5 : 0;
  // A negative extent mirrors with no special case, since the ratio changes sign. In the mirrored
  // source case, x = 2 is the first column of a 15-wide box and maps to 12 + 0.5 * -12 / 15 =
  // 11.6, inside the last source pixel, 11.
  const double centre = static_cast<double>(src_origin) +
                        (static_cast<double>(x - dest_origin) + c) *
                            static_cast<double>(src_extent) / static_cast<double>(dest_extent);
  // Taps beyond the readable range repeat the edge pixel. Both bounds are inclusive and first must
  // not exceed last, which ReferenceDraw ensures by returning early on an empty source.
  const auto clamp = [&](std::int64_t j) { return std::clamp(j, first, last); };
  std::map<std::int64_t, double> weights;
  if (rule.nearest) {
    // With the half-pixel offset this is the floor of the centre; without it, the centre rounded
    // to the nearest whole number. In the mirrored source case without the offset, x = 2 maps to
    // 12, and the clamp brings that back to pixel 11.
    weights[clamp(static_cast<std::int64_t>(std::floor(centre + 0.5 - c)))] = 1;
    return weights;
  }
  // The extents can have opposite signs, so the ratio is made positive. When enlarging, f stays 1.
  // For 256 into 58 it is about 4.41, so a widened cubic reaches about 8.8 source pixels to each
  // side and averages what a plain one would skip.
  const double scale = std::abs(static_cast<double>(src_extent) / static_cast<double>(dest_extent));
  const double f = rule.widen ? std::max(1.0, scale) : 1.0;
  double total = 0;
  // One tap more than the radius needs on each side covers the rounding and the half-pixel shift.
  // The surplus taps get weight zero and change nothing.
  for (auto j = static_cast<std::int64_t>(std::floor(centre - rule.radius * f)) - 1;
       j <= static_cast<std::int64_t>(std::ceil(centre + rule.radius * f)) + 1; ++j) {
    const double w = rule.kernel((centre - (static_cast<double>(j) + c)) / f);
    // Adding, not assigning, matters at the edges, where several taps are moved onto the same
    // pixel. With a one-pixel source all of them land on pixel 0, which ends up with the whole
    // weight.
    weights[clamp(j)] += w;
    total += w;
  }
  // Kernel samples at an arbitrary position and width need not sum to 1. Dividing by the total
  // keeps a flat area at its own colour.
  for (auto& [j, w] : weights) w /= total;
  return weights;
}

// The bitmap sizes come first, then the two rectangles in the order Draw takes them. With a
// negative extent the origin is the far edge: x 12 with width -12 covers columns 0 to 11, read
// from right to left.
struct Case {
  const char* name;
  std::int32_t src_width, src_height, dest_width, dest_height;
  std::int32_t x_dest, y_dest, w_dest, h_dest, x_src, y_src, w_src, h_src;
};

// Destination bytes after drawing with the reference.
std::vector<std::uint8_t> ReferenceDraw(const Picture& src, const Surface& dest, const Case& c,
                                        std::int32_t mode, bool half) {
  const Rule rule = RuleFor(mode);
  std::vector<std::uint8_t> before = dest.Bytes();
  // The readable source as a half-open range, whichever way the rectangle runs. In the case partly
  // outside, x from -4 to 20 becomes 0 to 16, and y from 10 to 22 becomes 10 to 16. Only the taps
  // are held to this range; the mapping still uses the full rectangle, so clipping does not change
  // the scale.
  const std::int64_t src_x0 = std::max<std::int64_t>(0, std::min(c.x_src, c.x_src + c.w_src));
  const std::int64_t src_x1 =
      std::min<std::int64_t>(src.width, std::max(c.x_src, c.x_src + c.w_src));
  const std::int64_t src_y0 = std::max<std::int64_t>(0, std::min(c.y_src, c.y_src + c.h_src));
  const std::int64_t src_y1 =
      std::min<std::int64_t>(src.height, std::max(c.y_src, c.y_src + c.h_src));
  // With nothing to read, the draw leaves the destination alone. This also keeps the clamp in
  // ReferenceWeights from getting an inverted range.
  if (src_x0 >= src_x1 || src_y0 >= src_y1) return before;
  // The destination is clipped in the same manner: x -7 with width 30 covers -7 to 23, of which 0
  // to 20 is drawn.
  const std::int32_t x0 = std::max(0, std::min(c.x_dest, c.x_dest + c.w_dest));
  const std::int32_t x1 = std::min(dest.width(), std::max(c.x_dest, c.x_dest + c.w_dest));
  // Column weights do not depend on the row, so they are worked out once and reused. This works
  // because a pixel's weight is the product of its column and row weights.
  std::vector<std::map<std::int64_t, double>> columns;
  for (std::int32_t x = x0; x < x1; ++x) {
    columns.push_back(
        ReferenceWeights(rule, half, x, c.x_dest, c.w_dest, c.x_src, c.w_src, src_x0, src_x1 - 1));
  }
  for (std::int32_t y = std::max(0, std::min(c.y_dest, c.y_dest + c.h_dest));
       y < std::min(dest.height(), std::max(c.y_dest, c.y_dest + c.h_dest)); ++y) {
    const auto wy =
        ReferenceWeights(rule, half, y, c.y_dest, c.h_dest, c.y_src, c.h_src, src_y0, src_y1 - 1);
    for (std::int32_t x = x0; x < x1; ++x) {
      const auto& wx = columns[static_cast<std::size_t>(x - x0)];
      double s[4] = {};  // premultiplied
      for (const auto& [j, v] : wy) {
        for (const auto& [i, u] : wx) {
          const std::uint8_t* p =
              src.At(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
          // Colour is scaled by its own alpha before it is summed, so a transparent pixel adds
          // nothing whatever colour it holds.
          for (int k = 0; k < 3; ++k) s[k] += u * v * p[k] * p[3] / 255.0;
          s[3] += u * v * p[3];
        }
      }
      // Cubic sums can leave the valid range, so alpha is clamped first and each colour is then
      // held to at most that alpha. After this the blend below cannot exceed 255, because s[k] +
      // 255 * (1 - s[3] / 255) is at most 255, and the narrowing cast keeps its value.
      s[3] = std::clamp(s[3], 0.0, 255.0);
      for (int k = 0; k < 3; ++k) s[k] = std::clamp(s[k], 0.0, s[3]);
      // Pixel(0, height - 1) is the first byte in memory, so the difference is the index of this
      // pixel in the copied bytes.
      const std::size_t at =
          static_cast<std::size_t>(dest.Pixel(x, y) - dest.Pixel(0, dest.height() - 1));
      for (int k = 0; k < dest.bytes_per_pixel(); ++k) {
        // Source over destination with a premultiplied source. Colour 200 at alpha 128 gives s =
        // 100.39; over 50 the result is 100.39 + 50 * 0.498 = 125.29, stored as 125. At 32 bpp the
        // alpha byte goes through the same formula. Each byte is read just before it is replaced,
        // so working in place is correct.
        const double out = s[k] + before[at + k] * (1 - s[3] / 255.0);
        before[at + k] = static_cast<std::uint8_t>(std::lround(out));
      }
    }
  }
  return before;
}

// Every channel within tolerance; the first that is not, for the message.
testing::AssertionResult Near(const std::vector<std::uint8_t>& expected,
                              const std::vector<std::uint8_t>& actual, int tolerance) {
  // The length comes from expected, so actual must be at least as long; the callers pass two
  // copies of the same surface's bytes. The int conversions in the message print numbers where a
  // byte would print as a character.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (std::abs(int{expected[i]} - int{actual[i]}) > tolerance) {
      return testing::AssertionFailure()
             << "byte " << i << ": expected " << int{expected[i]} << ", drew " << int{actual[i]};
    }
  }
  return testing::AssertionSuccess();
}

// The whole accepted range: another test checks that -1 and 8 are refused here, and -1 and 5 for
// the offsets below.
constexpr std::int32_t kInterpolationModes[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::int32_t kOffsetModes[] = {0, 1, 2, 3, 4};

// Together these reach clipping, mirroring, and shrinking on one axis while enlarging on the
// other. In the last case the half-pixel offset puts the four column centres near -1499, -498, 503
// and 1504, all outside a source five pixels wide, so the clamp to the edge pixels decides the
// result.
constexpr Case kCases[] = {
    {"256 into the 58 box", 256, 256, 64, 64, 3, 3, 58, 58, 0, 0, 256, 256},
    {"equal size", 9, 7, 9, 7, 0, 0, 9, 7, 0, 0, 9, 7},
    {"odd enlargement", 5, 3, 25, 20, 1, 2, 23, 17, 0, 0, 5, 3},
    {"odd shrink", 37, 29, 12, 9, 0, 1, 11, 7, 0, 0, 37, 29},
    {"shrink across, enlarge down", 40, 6, 20, 30, 0, 0, 13, 27, 0, 0, 40, 6},
    {"one source pixel", 1, 1, 8, 8, 1, 1, 6, 6, 0, 0, 1, 1},
    {"one destination pixel", 16, 16, 3, 3, 1, 1, 1, 1, 0, 0, 16, 16},
    {"middle of the source", 32, 32, 40, 40, 2, 2, 24, 24, 8, 8, 16, 16},
    {"mirrored source", 12, 10, 20, 20, 2, 2, 15, 13, 12, 10, -12, -10},
    {"mirrored destination", 12, 10, 20, 20, 17, 15, -15, -13, 0, 0, 12, 10},
    {"both mirrored", 12, 10, 20, 20, 17, 15, -7, -9, 12, 10, -12, -10},
    {"mirrored shrink by five", 37, 31, 9, 9, 1, 1, 7, 6, 37, 0, -37, 31},
    {"destination partly outside", 16, 16, 20, 20, -7, 12, 30, 30, 0, 0, 16, 16},
    {"source partly outside", 16, 16, 20, 20, 0, 0, 20, 20, -4, 10, 24, 12},
    {"source rectangle a thousand times the box", 5, 4, 6, 6, 1, 1, 4, 4, -2000, -1500, 4005, 3004},
};

// Starts GDI+ before each test and shuts it down after. Bitmaps and graphics made in a test body
// must be released before that body ends, while the library is still running.
class gdiplus : public testing::Test {
 protected:
  void SetUp() override {
    const GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(token_); }

  // TearDown shuts down whatever token is stored here, so a test that shuts this one down itself
  // must start again into the same field if it is to release objects or leave a live token behind.
  std::uint32_t token_ = 0;
  // A fixed seed, and a new fixture object for each test, give a test the same pictures on every
  // run and whichever tests ran before it.
  std::mt19937 random_{5};
};

using platform::KernelsForTesting;
// Tests that compare the sets with each other take the bytes of the first entry as the ones the
// rest must equal.
constexpr KernelsForTesting kEveryKernelSet[] = {
    KernelsForTesting::Fastest, KernelsForTesting::Baseline, KernelsForTesting::Portable};

const char* KernelName(KernelsForTesting kernels) {
  switch (kernels) {
    case KernelsForTesting::Fastest:
      return "fastest loops";
    case KernelsForTesting::Baseline:
      return "baseline loops";
    case KernelsForTesting::Portable:
      return "portable loops";
  }
  return "";
}

// The loops a draw runs while this is alive.
class KernelsUsed {
 public:
  // The choice is global to the library, not tied to this object. The destructor goes back to
  // Fastest, not to what was set before, so two of these must not be nested. Doing it in a
  // destructor also restores the choice when an ASSERT leaves the test early.
  explicit KernelsUsed(KernelsForTesting kernels) { platform::UseKernelsForTesting(kernels); }
  ~KernelsUsed() { platform::UseKernelsForTesting(KernelsForTesting::Fastest); }
  KernelsUsed(const KernelsUsed&) = delete;
  KernelsUsed& operator=(const KernelsUsed&) = delete;
};

TEST_F(gdiplus, DrawingMatchesTheReferenceInEveryModeAndOffset) {
  for (const Case& c : kCases) {
    const Picture picture = RandomPicture(c.src_width, c.src_height, random_);
    const Image image(picture);
    // Only the fastest loops are held to the reference at 24 bpp; the byte-for-byte test below
    // ties the other sets to them at that depth. The first element spells out std::pair because
    // the element type of the list is deduced from it.
    for (const auto& [bpp, kernel_set] :
         {std::pair{32, KernelsForTesting::Fastest}, {32, KernelsForTesting::Baseline},
          {32, KernelsForTesting::Portable}, {24, KernelsForTesting::Fastest}}) {
      const KernelsUsed kernels(kernel_set);
      Surface dest(c.dest_width, c.dest_height, bpp);
      for (const std::int32_t mode : kInterpolationModes) {
        for (const std::int32_t offset : kOffsetModes) {
          SCOPED_TRACE(testing::Message()
                       << c.name << ", " << bpp << " bpp, " << KernelName(kernel_set)
                       << ", mode " << mode << ", offset " << offset);
          // A new background for each draw, so a draw that did nothing cannot pass on pixels left
          // by the one before it.
          dest.Fill(random_);
          const bool half = offset == PixelOffsetModeHighQuality || offset == PixelOffsetModeHalf;
          // This has to come before the draw: the reference blends onto the bytes the surface
          // holds now, and the draw is about to overwrite them.
          const auto expected = ReferenceDraw(picture, dest, c, mode, half);
          ASSERT_EQ(Draw(dest.hdc(), image.bitmap(), mode, offset, c.x_dest, c.y_dest, c.w_dest,
                         c.h_dest, c.x_src, c.y_src, c.w_src, c.h_src),
                    Ok);
          // Nearest-neighbour reads a single pixel with weight 1, so only the blend is left to
          // round and it must agree exactly. The filtered modes may round differently from double
          // precision, by one at most.
          ASSERT_TRUE(
              Near(expected, dest.Bytes(), mode == InterpolationModeNearestNeighbor ? 0 : 1));
        }
      }
    }
  }
}

TEST_F(gdiplus, OpaqueFlatImagesDrawTheirColourAndTransparentOnesNothing) {
  for (const Case& c : kCases) {
    Picture opaque{c.src_width, c.src_height, {}};
    Picture clear = RandomPicture(c.src_width, c.src_height, random_);
    for (std::int32_t i = 0; i < c.src_width * c.src_height; ++i) {
      opaque.bytes.insert(opaque.bytes.end(), {40, 170, 250, 255});
      // Random colours remain under alpha 0, so any colour that got through without its alpha
      // would alter the background.
      clear.bytes[4 * static_cast<std::size_t>(i) + 3] = 0;
    }
    const Image opaque_image(opaque), clear_image(clear);
    Surface dest(c.dest_width, c.dest_height, 32);
    for (const KernelsForTesting kernel_set : kEveryKernelSet) {
      const KernelsUsed kernels(kernel_set);
      for (const std::int32_t mode : kInterpolationModes) {
        // One offset for each sampling rule is enough here: None samples at the pixel's edge,
        // HighQuality at its middle.
        for (const std::int32_t offset : {PixelOffsetModeNone, PixelOffsetModeHighQuality}) {
          SCOPED_TRACE(testing::Message() << c.name << ", " << KernelName(kernel_set)
                                          << ", mode " << mode << ", offset " << offset);
          dest.Fill(random_);
          const auto before = dest.Bytes();
          ASSERT_EQ(Draw(dest.hdc(), clear_image.bitmap(), mode, offset, c.x_dest, c.y_dest,
                         c.w_dest, c.h_dest, c.x_src, c.y_src, c.w_src, c.h_src),
                    Ok);
          // Besides checking the transparent draw, this establishes that the surface still holds
          // the saved background, which the opaque draw's check then relies on for the pixels
          // outside the box.
          ASSERT_EQ(dest.Bytes(), before);
          ASSERT_EQ(Draw(dest.hdc(), opaque_image.bitmap(), mode, offset, c.x_dest, c.y_dest,
                         c.w_dest, c.h_dest, c.x_src, c.y_src, c.w_src, c.h_src),
                    Ok);
          const std::int32_t x0 = std::max(0, std::min(c.x_dest, c.x_dest + c.w_dest));
          const std::int32_t x1 = std::min(dest.width(), std::max(c.x_dest, c.x_dest + c.w_dest));
          const std::int32_t y0 = std::max(0, std::min(c.y_dest, c.y_dest + c.h_dest));
          const std::int32_t y1 = std::min(dest.height(), std::max(c.y_dest, c.y_dest + c.h_dest));
          for (std::int32_t y = 0; y < dest.height(); ++y) {
            for (std::int32_t x = 0; x < dest.width(); ++x) {
              // A half-open box on both axes, already clipped to the surface. Inside it the flat
              // colour must replace the background; outside, not a byte may change.
              const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
              const std::uint8_t* got = dest.Pixel(x, y);
              const std::uint8_t* was = &before[got - dest.Pixel(0, dest.height() - 1)];
              const std::uint8_t expected[4] = {40, 170, 250, 255};
              // No tolerance here, even for the cubic modes with their negative weights: the
              // weights have to add up to exactly one in the library's own arithmetic. Four bytes
              // are compared, which is why the surface is 32 bpp.
              ASSERT_EQ(std::memcmp(got, inside ? expected : was, 4), 0) << x << ", " << y;
            }
          }
        }
      }
    }
  }
}

// The reference allows a difference of one; the loop versions may not differ at all, so a
// picture drawn on one processor is the same on every other.
TEST_F(gdiplus, EveryVersionOfTheLoopsDrawsTheSameBytes) {
  for (const Case& c : kCases) {
    const Picture picture = RandomPicture(c.src_width, c.src_height, random_);
    const Image image(picture);
    for (const std::int32_t bpp : {32, 24}) {
      Surface dest(c.dest_width, c.dest_height, bpp);
      for (const std::int32_t mode : kInterpolationModes) {
        for (const std::int32_t offset : kOffsetModes) {
          SCOPED_TRACE(testing::Message() << c.name << ", " << bpp << " bpp, mode " << mode
                                          << ", offset " << offset);
          dest.Fill(random_);
          const auto under = dest.Bytes();
          std::vector<std::uint8_t> first;
          for (const KernelsForTesting kernel_set : kEveryKernelSet) {
            const KernelsUsed kernels(kernel_set);
            // Drawing blends onto what is there, so each set must start from the same bytes. The
            // copy starts at the bottom row because that is where the section's memory begins.
            std::copy(under.begin(), under.end(), dest.Pixel(0, dest.height() - 1));
            ASSERT_EQ(Draw(dest.hdc(), image.bitmap(), mode, offset, c.x_dest, c.y_dest, c.w_dest,
                           c.h_dest, c.x_src, c.y_src, c.w_src, c.h_src),
                      Ok);
            // An empty vector marks the first set. A surface's bytes are not empty for any of the
            // cases, so this branch runs once per combination.
            if (first.empty()) {
              first = dest.Bytes();
            } else {
              ASSERT_EQ(dest.Bytes(), first) << KernelName(kernel_set);
            }
          }
        }
      }
    }
  }
}

// Large images in a few pixels: the widened windows hold hundreds of rows, and cover more rows
// than the resampler's ring holds for so wide a span, so it draws in strips of columns and sums
// each window a row at a time. Still the reference, the same bytes from every version of the
// loops, and a flat colour exactly that colour.
// Weight tables are kept for a few geometries: draws that cycle through more boxes than are kept,
// so that each draw finds its tables, another's, or none, still draw their own geometry.
TEST_F(gdiplus, DrawsCyclingThroughManyBoxesEachMatchTheReference) {
  const Picture picture = RandomPicture(40, 30, random_);
  const Image image(picture);
  constexpr std::int32_t kBoxes = 11;
  for (const std::int32_t mode : {InterpolationModeBilinear, InterpolationModeHighQualityBicubic}) {
    for (std::int32_t i = 0; i < 3 * kBoxes; ++i) {
      // 4 and 11 have no common factor, so eleven steps visit each box once: 5, 9, 13, 6, 10, 14,
      // 7, 11, 15, 8, 12. Three rounds then return to each geometry after ten others have been
      // drawn.
      const std::int32_t box = 5 + (i * 4) % kBoxes;  // 5 .. 15, in an order that skips about
      // The height is one less than the width, and the source sides differ too, so tables mixed up
      // between the axes would show as a wrong picture.
      const Case c{"box", 40, 30, 16, 16, 0, 0, box, box - 1, 0, 0, 40, 30};
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", box " << box);
      Surface dest(16, 16, 32);
      dest.Fill(random_);
      const auto expected = ReferenceDraw(picture, dest, c, mode, true);
      ASSERT_EQ(Draw(dest.hdc(), image.bitmap(), mode, PixelOffsetModeHighQuality, c.x_dest,
                     c.y_dest, c.w_dest, c.h_dest, c.x_src, c.y_src, c.w_src, c.h_src),
                Ok);
      ASSERT_TRUE(Near(expected, dest.Bytes(), 1));
    }
  }
}

TEST_F(gdiplus, LargeImagesInAFewPixelsMatchTheReferenceAndKeepFlatColours) {
  // Across, 1024 into 4 is a shrink by 256, so a widened cubic window spans 1024 columns. Down,
  // 1024 into 2 is a shrink by 512 and the window is 2048 rows, more than the image has, so many
  // taps fall on the edge rows.
  const Case random_case{"1024 into 4 by 2", 1024, 1024, 6, 4, 1, 1, 4, 2, 0, 0, 1024, 1024};
  const Picture picture = RandomPicture(random_case.src_width, random_case.src_height, random_);
  const Image image(picture);
  const Case flat_case{"700 into 9", 700, 700, 9, 9, 0, 0, 9, 9, 0, 0, 700, 700};
  Picture flat{flat_case.src_width, flat_case.src_height, {}};
  for (std::int32_t i = 0; i < flat.width * flat.height; ++i) {
    flat.bytes.insert(flat.bytes.end(), {40, 170, 250, 255});
  }
  const Image flat_image(flat);
  for (const std::int32_t mode :
       {InterpolationModeHighQualityBicubic, InterpolationModeHighQualityBilinear}) {
    for (const std::int32_t offset : {PixelOffsetModeNone, PixelOffsetModeHighQuality}) {
      Surface dest(random_case.dest_width, random_case.dest_height, 32);
      dest.Fill(random_);
      const auto under = dest.Bytes();
      const auto expected =
          ReferenceDraw(picture, dest, random_case, mode, offset == PixelOffsetModeHighQuality);
      std::vector<std::uint8_t> first;
      for (const KernelsForTesting kernel_set : kEveryKernelSet) {
        SCOPED_TRACE(testing::Message()
                     << KernelName(kernel_set) << ", mode " << mode << ", offset " << offset);
        const KernelsUsed kernels(kernel_set);
        std::copy(under.begin(), under.end(), dest.Pixel(0, dest.height() - 1));
        const Case& c = random_case;
        ASSERT_EQ(Draw(dest.hdc(), image.bitmap(), mode, offset, c.x_dest, c.y_dest, c.w_dest,
                       c.h_dest, c.x_src, c.y_src, c.w_src, c.h_src),
                  Ok);
        ASSERT_TRUE(Near(expected, dest.Bytes(), 1));
        // On the first pass this makes the next check compare the bytes with themselves; from the
        // second set on, it demands identity with the first.
        if (first.empty()) first = dest.Bytes();
        ASSERT_EQ(dest.Bytes(), first);

        // No background is needed, since the opaque box covers all 9 by 9 pixels. The shrink by
        // almost 78 gives cubic windows of about 311 source pixels, over which small errors in the
        // weights could add up to a visible change of colour.
        Surface flat_dest(flat_case.dest_width, flat_case.dest_height, 32);
        const Case& f = flat_case;
        ASSERT_EQ(Draw(flat_dest.hdc(), flat_image.bitmap(), mode, offset, f.x_dest, f.y_dest,
                       f.w_dest, f.h_dest, f.x_src, f.y_src, f.w_src, f.h_src),
                  Ok);
        for (std::int32_t y = 0; y < flat_dest.height(); ++y) {
          for (std::int32_t x = 0; x < flat_dest.width(); ++x) {
            const std::uint8_t colour[4] = {40, 170, 250, 255};
            ASSERT_EQ(std::memcmp(flat_dest.Pixel(x, y), colour, 4), 0) << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST_F(gdiplus, AWholeBitmapLockReadsItsBufferInPlaceUntilTheNextLock) {
  const Picture picture = RandomPicture(23, 17, random_);
  Image adopted(picture);  // whole-bitmap user-buffer lock: read in place
  // The same pixels through two partial locks, which copy.
  GpBitmap* copied = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(23, 17, 0, PixelFormat32bppARGB, nullptr, &copied), Ok);
  // Rows 0 to 8 and rows 9 to 16 together fill the bitmap, yet neither rectangle is the whole of
  // it, so neither buffer is taken over.
  for (const GpRect rect : {GpRect{0, 0, 23, 9}, GpRect{0, 9, 23, 8}}) {
    // The scan pointer is the first row of the locked rectangle, not of the bitmap, hence the
    // start at rect.Y. The const_cast is needed because the field is a plain pointer, though a
    // write lock only reads from a user buffer.
    BitmapData data{0, 0, 4 * 23, 0, const_cast<std::uint8_t*>(picture.At(0, rect.Y)), 0};
    ASSERT_EQ(GdipBitmapLockBits(copied, &rect, ImageLockModeWrite | ImageLockModeUserInputBuf,
                                 PixelFormat32bppARGB, &data),
              Ok);
    ASSERT_EQ(GdipBitmapUnlockBits(copied, &data), Ok);
  }
  // Uses a new surface per call and returns all its bytes, border included. Comparing two results
  // therefore needs new sections to start with the same content.
  const auto draw = [&](GpImage* image) {
    Surface dest(20, 20, 32);
    EXPECT_EQ(Draw(dest.hdc(), image, InterpolationModeHighQualityBicubic,
                   PixelOffsetModeHighQuality, 1, 1, 18, 14, 0, 0, 23, 17),
              Ok);
    return dest.Bytes();
  };
  const auto reference = draw(copied);
  EXPECT_EQ(draw(adopted.bitmap()), reference);

  // Locked again, the bitmap stops reading the buffer: changing it afterwards changes nothing.
  BitmapData data{};
  ASSERT_EQ(
      GdipBitmapLockBits(adopted.bitmap(), nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
      Ok);
  ASSERT_EQ(GdipBitmapUnlockBits(adopted.bitmap(), &data), Ok);
  // Had the bitmap kept reading this buffer, the next draw would show the fill value. A plain read
  // lock without a user buffer was enough to end the sharing.
  std::fill(adopted.buffer().begin(), adopted.buffer().end(), 0x5A);
  EXPECT_EQ(draw(adopted.bitmap()), reference);
  EXPECT_EQ(GdipDisposeImage(copied), Ok);
}

TEST_F(gdiplus, ANegativeStrideIsABottomUpBufferWalkedTopRowFirst) {
  const Picture picture = RandomPicture(5, 4, random_);
  Image image(picture);
  // Read back top-down through a user-buffer read lock: the rows come out top row first.
  std::vector<std::uint8_t> top_down(picture.bytes.size());
  BitmapData data{0, 0, 4 * 5, 0, top_down.data(), 0};
  ASSERT_EQ(
      GdipBitmapLockBits(image.bitmap(), nullptr, ImageLockModeRead | ImageLockModeUserInputBuf,
                         PixelFormat32bppARGB, &data),
      Ok);
  // Width and Height went in as 0, so these values were written by the lock.
  EXPECT_EQ(data.Width, 5u);
  EXPECT_EQ(data.Height, 4u);
  ASSERT_EQ(GdipBitmapUnlockBits(image.bitmap(), &data), Ok);
  EXPECT_EQ(top_down, picture.bytes);

  // A partial write lock with a negative stride lands its first buffer row on the rectangle's
  // top row.
  std::vector<std::uint8_t> rows(2 * 4 * 3);  // rows of three pixels, bottom-up
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
  const GpRect rect{1, 1, 3, 2};
  // All fields are set again because the previous lock wrote to them. The scan pointer is the
  // second row of the buffer, and stepping by -12 then reaches the first: bytes 13 to 24 go to the
  // rectangle's top row, 1 to 12 to the row below.
  data = BitmapData{0, 0, -12, 0, &rows[12], 0};
  ASSERT_EQ(
      GdipBitmapLockBits(image.bitmap(), &rect, ImageLockModeWrite | ImageLockModeUserInputBuf,
                         PixelFormat32bppARGB, &data),
      Ok);
  ASSERT_EQ(GdipBitmapUnlockBits(image.bitmap(), &data), Ok);
  ASSERT_EQ(
      GdipBitmapLockBits(image.bitmap(), nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
      Ok);
  const auto* pixels = static_cast<const std::uint8_t*>(data.Scan0);
  // The rectangle starts at (1, 1): one stride down and four bytes in. The stride comes from the
  // lock, since without a user buffer the library chooses the layout.
  EXPECT_EQ(std::memcmp(pixels + data.Stride + 4, &rows[12], 12), 0);
  EXPECT_EQ(std::memcmp(pixels + 2 * data.Stride + 4, &rows[0], 12), 0);
  // The bitmap's top row, five pixels of four bytes, lies outside the rectangle and must have kept
  // its picture.
  EXPECT_EQ(std::memcmp(pixels, picture.At(0, 0), 20), 0);
  ASSERT_EQ(GdipBitmapUnlockBits(image.bitmap(), &data), Ok);
}

TEST_F(gdiplus, LocksAreRefusedUnlessWellFormed) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(8, 6, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  std::vector<std::uint8_t> buffer(4 * 8 * 6);
  constexpr std::uint32_t kUserWrite = ImageLockModeWrite | ImageLockModeUserInputBuf;
  struct Refusal {
    const char* name;
    GpRect rect;
    std::uint32_t flags;
    PixelFormat format;
    void* scan0;
    std::int32_t stride;
  };
  constexpr PixelFormat kArgb = PixelFormat32bppARGB;
  void* const user = buffer.data();
  // Each entry departs from a valid request in a single respect, so the refusal has one cause. For
  // the overflowing width, 4 + INT32_MAX does not fit 32 bits, so a bounds check that simply added
  // the two would go wrong. The short stride is negative to show that its size counts: 28 is less
  // than the 32 bytes of a row.
  const Refusal refusals[] = {
      {"negative x", {-1, 0, 2, 2}, kUserWrite, kArgb, user, 32},
      {"zero width", {0, 0, 0, 2}, kUserWrite, kArgb, user, 32},
      {"past the right edge", {7, 0, 2, 2}, kUserWrite, kArgb, user, 32},
      {"past the bottom", {0, 5, 2, 2}, kUserWrite, kArgb, user, 32},
      {"overflowing width", {4, 0, INT32_MAX, 1}, kUserWrite, kArgb, user, 32},
      {"neither read nor write", {0, 0, 8, 6}, ImageLockModeUserInputBuf, kArgb, user, 32},
      {"unknown flag", {0, 0, 8, 6}, kUserWrite | 8, kArgb, user, 32},
      {"another format", {0, 0, 8, 6}, kUserWrite, 0x21808, user, 32},
      {"no user buffer", {0, 0, 8, 6}, kUserWrite, kArgb, nullptr, 32},
      {"stride shorter than a row", {0, 0, 8, 6}, kUserWrite, kArgb, user, -28},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    BitmapData data{0, 0, r.stride, 0, r.scan0, 0};
    EXPECT_EQ(GdipBitmapLockBits(bitmap, &r.rect, r.flags, r.format, &data), InvalidParameter);
  }
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, nullptr),
            InvalidParameter);
  BitmapData data{};
  // Nothing is locked at this point, which also shows that none of the refused requests above left
  // a lock behind.
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), WrongState);

  // Locked: a second lock and drawing are refused; unlocked, both work again.
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data),
            Ok);
  BitmapData second{};
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second),
            WrongState);
  Surface dest(4, 4, 32);
  // The modes and rectangles are valid, as the same call succeeds after the unlock, so the lock is
  // the only reason for this refusal.
  EXPECT_EQ(Draw(dest.hdc(), bitmap, 5, 2, 0, 0, 4, 4, 0, 0, 8, 6), WrongState);
  // The refused second lock must not have disturbed the first, which can still be released with
  // its own data.
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second),
            Ok);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &second), Ok);
  EXPECT_EQ(Draw(dest.hdc(), bitmap, 5, 2, 0, 0, 4, 4, 0, 0, 8, 6), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(gdiplus, BitmapsAreRefusedOutsideTheirFormatAndLimits) {
  std::uint8_t memory[64];
  // The two limits are tested apart. A side of 32768 is refused even when the bitmap is one row
  // high. 8192 by 8193 has shorter sides but takes 268,468,224 bytes, one row more than 256 MiB,
  // so there the total is what is refused.
  struct Refusal {
    const char* name;
    std::int32_t width, height, stride;
    PixelFormat format;
    std::uint8_t* scan0;
    Status status;
  } const refusals[] = {
      {"zero width", 0, 4, 0, PixelFormat32bppARGB, nullptr, InvalidParameter},
      {"negative height", 4, -4, 0, PixelFormat32bppARGB, nullptr, InvalidParameter},
      {"another format", 4, 4, 0, 0x21808, nullptr, InvalidParameter},
      {"stride without memory", 4, 4, 16, PixelFormat32bppARGB, nullptr, InvalidParameter},
      {"memory with a short stride", 4, 4, 12, PixelFormat32bppARGB, memory, InvalidParameter},
      {"side over the limit", 32768, 1, 0, PixelFormat32bppARGB, nullptr, OutOfMemory},
      {"bytes over the limit", 8192, 8193, 0, PixelFormat32bppARGB, nullptr, OutOfMemory},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // Starts as a non-null pointer that is not a bitmap, so the check for null proves that a
    // refused call clears its output. It is not dereferenced here.
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(memory);
    EXPECT_EQ(GdipCreateBitmapFromScan0(r.width, r.height, r.stride, r.format, r.scan0, &bitmap),
              r.status);
    EXPECT_EQ(bitmap, nullptr);
  }
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, nullptr),
            InvalidParameter);
}

TEST_F(gdiplus, ABitmapOnCallerMemoryDrawsAndWritesThatMemory) {
  Picture memory = RandomPicture(3, 2, random_);
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppARGB, memory.bytes.data(), &bitmap),
            Ok);
  // Even a whole-bitmap user-buffer lock writes into the caller's memory.
  Picture incoming = RandomPicture(3, 2, random_);
  // Full alpha makes the draw further down replace the destination pixel, so that pixel can be
  // compared with the source directly.
  for (std::size_t i = 3; i < incoming.bytes.size(); i += 4) incoming.bytes[i] = 255;
  BitmapData data{0, 0, 12, 0, incoming.bytes.data(), 0};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite | ImageLockModeUserInputBuf,
                               PixelFormat32bppARGB, &data),
            Ok);
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  // This is where a bitmap on caller memory differs from one with its own: the pixels are copied
  // in and the lock's buffer is not adopted.
  EXPECT_EQ(memory.bytes, incoming.bytes);
  Surface dest(1, 1, 32);
  // Reads the single source pixel (2, 1), the last of the bottom row, so a wrong stride or row
  // order in the caller's memory would pick another one.
  ASSERT_EQ(Draw(dest.hdc(), bitmap, InterpolationModeNearestNeighbor, PixelOffsetModeHalf, 0, 0, 1,
                 1, 2, 1, 1, 1),
            Ok);
  EXPECT_EQ(std::memcmp(dest.Pixel(0, 0), incoming.At(2, 1), 4), 0);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(gdiplus, StartupTokensAreDistinctAndReleasedOneByOne) {
  const GdiplusStartupInput input;
  std::uint32_t a = 0, b = 0;
  ASSERT_EQ(GdiplusStartup(&a, &input, nullptr), Ok);
  ASSERT_EQ(GdiplusStartup(&b, &input, nullptr), Ok);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(a, token_);
  // The two tokens here plus the one from SetUp.
  EXPECT_EQ(LiveStartupTokensForTesting(), 3u);
  GdiplusShutdown(a);
  // Shutting down a token twice, or one that was not issued, must not take a live one with it: the
  // count falls by one in all, to 2.
  GdiplusShutdown(a);       // released already
  GdiplusShutdown(123456);  // never issued
  EXPECT_EQ(LiveStartupTokensForTesting(), 2u);
  GdiplusShutdown(token_);
  GpGraphics* graphics = nullptr;
  Surface dest(1, 1, 32);
  EXPECT_EQ(GdipCreateFromHDC(dest.hdc(), &graphics), Ok);  // b is still live
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  GdiplusShutdown(b);
  EXPECT_EQ(LiveStartupTokensForTesting(), 0u);

  GdiplusStartupInput version2;
  version2.GdiplusVersion = 2;
  // Starts at a nonzero value so that the check below shows a failed startup clearing the token.
  std::uint32_t token = 7;
  EXPECT_EQ(GdiplusStartup(&token, &version2, nullptr), UnsupportedGdiplusVersion);
  EXPECT_EQ(token, 0u);
  EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);

  // Arms exactly two failures: both calls below report the given status and leave no live token,
  // and the startup at the end of the test goes through.
  FailNextStartupsForTesting(2, Win32Error);
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), Win32Error);
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), Win32Error);
  EXPECT_EQ(token, 0u);
  EXPECT_EQ(LiveStartupTokensForTesting(), 0u);
  // Stored in the fixture's field so that TearDown has a live token to release.
  ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
}

TEST_F(gdiplus, EveryCallWaitsForStartup) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  Surface dest(2, 2, 32);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dest.hdc(), &graphics), Ok);
  // The bitmap and graphics were made while the library ran and are kept through the shutdown, so
  // the calls below get valid objects and can only be refused for the missing startup.
  GdiplusShutdown(token_);

  BitmapData data{};
  std::int32_t mode = 0;
  GpBitmap* created = nullptr;
  GpGraphics* created_graphics = nullptr;
  const std::pair<const char*, std::function<Status()>> calls[] = {
      {"create bitmap",
       [&] { return GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &created); }},
      {"lock",
       [&] {
         return GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data);
       }},
      {"unlock", [&] { return GdipBitmapUnlockBits(bitmap, &data); }},
      {"dispose", [&] { return GdipDisposeImage(bitmap); }},
      {"create graphics", [&] { return GdipCreateFromHDC(dest.hdc(), &created_graphics); }},
      {"delete graphics", [&] { return GdipDeleteGraphics(graphics); }},
      {"set interpolation", [&] { return GdipSetInterpolationMode(graphics, 5); }},
      {"get interpolation", [&] { return GdipGetInterpolationMode(graphics, &mode); }},
      {"set pixel offset", [&] { return GdipSetPixelOffsetMode(graphics, 2); }},
      {"get pixel offset", [&] { return GdipGetPixelOffsetMode(graphics, &mode); }},
      {"draw",
       [&] {
         return GdipDrawImageRectRectI(graphics, bitmap, 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, nullptr,
                                       nullptr, nullptr);
       }},
  };
  // Dispose and delete are refused as well, so both objects are still alive after this loop. They
  // can be released only after the restart below.
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), GdiplusNotInitialized) << name;
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(created_graphics, nullptr);

  const GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(gdiplus, ModesAreCheckedAndStartAtDefault) {
  Surface dest(1, 1, 32);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dest.hdc(), &graphics), Ok);
  // Neither mode accepts -1, so the reads below must really have written their defaults.
  std::int32_t interpolation = -1, offset = -1;
  EXPECT_EQ(GdipGetInterpolationMode(graphics, &interpolation), Ok);
  EXPECT_EQ(GdipGetPixelOffsetMode(graphics, &offset), Ok);
  EXPECT_EQ(interpolation, InterpolationModeDefault);
  EXPECT_EQ(offset, PixelOffsetModeDefault);
  ASSERT_EQ(GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic), Ok);
  ASSERT_EQ(GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf), Ok);
  // The first value on each side of the accepted range, and an extreme one.
  for (const std::int32_t bad : {-1, 8, INT32_MIN}) {
    EXPECT_EQ(GdipSetInterpolationMode(graphics, bad), InvalidParameter) << bad;
  }
  for (const std::int32_t bad : {-1, 5, INT32_MAX}) {
    EXPECT_EQ(GdipSetPixelOffsetMode(graphics, bad), InvalidParameter) << bad;
  }
  // After the refused calls the earlier settings must still be in place, not reset and not half
  // changed.
  EXPECT_EQ(GdipGetInterpolationMode(graphics, &interpolation), Ok);
  EXPECT_EQ(GdipGetPixelOffsetMode(graphics, &offset), Ok);
  EXPECT_EQ(interpolation, InterpolationModeHighQualityBicubic);
  EXPECT_EQ(offset, PixelOffsetModeHalf);
  EXPECT_EQ(GdipGetInterpolationMode(graphics, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
}

TEST_F(gdiplus, BadDeviceContextsAndObjectsAreRefusedWithoutTouchingPixels) {
  Image image(RandomPicture(4, 4, random_));
  Surface dest(4, 4, 32);
  dest.Fill(random_);
  const auto before = dest.Bytes();
  // A handle that was valid once, unlike the two made-up numbers it is tried with.
  const platform::HDC deleted = platform::CreateCompatibleDC(0);
  platform::DeleteDC(deleted);
  // Not a graphics object, only a non-null value, so the null check in the loop shows that refusal
  // clears the output.
  GpGraphics* graphics = reinterpret_cast<GpGraphics*>(&dest);
  for (const platform::HDC hdc : {platform::HDC{0}, platform::HDC{12345}, deleted}) {
    EXPECT_EQ(GdipCreateFromHDC(hdc, &graphics), InvalidParameter) << hdc;
    EXPECT_EQ(graphics, nullptr);
  }
  EXPECT_EQ(GdipCreateFromHDC(dest.hdc(), nullptr), InvalidParameter);

  // A device context that goes away, or holds a bitmap of another depth, at drawing time.
  const platform::HDC stock = platform::CreateCompatibleDC(0);  // holds the 1-bpp stock bitmap
  const platform::HDC doomed = platform::CreateCompatibleDC(0);
  Surface indexed(4, 4, 8), high_colour(4, 4, 16);
  // Creation succeeds for all four, because the context is live at that moment. What bitmap it
  // holds, and whether it still exists, is judged at each draw.
  for (const platform::HDC hdc : {stock, doomed, indexed.hdc(), high_colour.hdc()}) {
    ASSERT_EQ(GdipCreateFromHDC(hdc, &graphics), Ok);
    // Deleted between creating the graphics and drawing, so the graphics is left with a handle
    // that no longer names a context. Deleting the graphics must still succeed.
    if (hdc == doomed) platform::DeleteDC(doomed);
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, image.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                     nullptr, nullptr, nullptr),
              InvalidParameter)
        << hdc;
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  }
  platform::DeleteDC(stock);

  ASSERT_EQ(GdipCreateFromHDC(dest.hdc(), &graphics), Ok);
  GpBitmap* disposed = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &disposed), Ok);
  // The pointer is kept to be passed again below. No other bitmap is created after this, so its
  // address cannot have come to belong to a new one.
  ASSERT_EQ(GdipDisposeImage(disposed), Ok);
  // Only its address is used, as a non-null value for parameters that the draw accepts only as
  // null.
  int attributes = 0;
  struct Refusal {
    const char* name;
    GpImage* image;
    std::int32_t unit;
    const void* attributes;
    void* callback;
  } const refusals[] = {
      {"no image", nullptr, UnitPixel, nullptr, nullptr},
      {"disposed image", disposed, UnitPixel, nullptr, nullptr},
      {"points", image.bitmap(), UnitPoint, nullptr, nullptr},
      {"attributes", image.bitmap(), UnitPixel, &attributes, nullptr},
      {"callback", image.bitmap(), UnitPixel, nullptr, &attributes},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, r.image, 0, 0, 4, 4, 0, 0, 4, 4, r.unit,
                                     r.attributes, r.callback, nullptr),
              InvalidParameter)
        << r.name;
  }
  EXPECT_EQ(GdipDisposeImage(disposed), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(nullptr), InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  // A deleted graphics is recognised as such: deleting it again and setting a mode on it both
  // report an error.
  EXPECT_EQ(GdipDeleteGraphics(graphics), InvalidParameter);
  EXPECT_EQ(GdipSetInterpolationMode(graphics, 5), InvalidParameter);
  EXPECT_EQ(GdipDrawImageRectRectI(nullptr, image.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                   nullptr, nullptr, nullptr),
            InvalidParameter);
  // Checked once at the end, so it covers all the refused calls above.
  EXPECT_EQ(dest.Bytes(), before);
}

TEST_F(gdiplus, EmptyDrawsChangeNothing) {
  Image image(RandomPicture(6, 6, random_));
  Surface dest(8, 8, 32);
  dest.Fill(random_);
  const auto before = dest.Bytes();
  // These draws succeed with Ok; an empty result is not an error. In the mirrored case, x 0 with
  // width -6 covers -6 to 0, which does not touch the bitmap, while a positive width would cover
  // all of it.
  const struct {
    const char* name;
    std::int32_t x_dest, y_dest, w_dest, h_dest, x_src, y_src, w_src, h_src;
  } draws[] = {
      {"zero destination width", 0, 0, 0, 8, 0, 0, 6, 6},
      {"zero source height", 0, 0, 8, 8, 0, 0, 6, 0},
      {"source wholly outside", 0, 0, 8, 8, 6, 0, 6, 6},
      {"source mirrored away", 0, 0, 8, 8, 0, 0, -6, 6},
      {"destination wholly outside", 8, 0, 8, 8, 0, 0, 6, 6},
  };
  for (const auto& d : draws) {
    for (const std::int32_t mode : kInterpolationModes) {
      EXPECT_EQ(Draw(dest.hdc(), image.bitmap(), mode, 2, d.x_dest, d.y_dest, d.w_dest, d.h_dest,
                     d.x_src, d.y_src, d.w_src, d.h_src),
                Ok)
          << d.name;
    }
    // One check after all eight modes is enough, since a change made by any of them would still be
    // there.
    EXPECT_EQ(dest.Bytes(), before) << d.name;
  }
}

// Extents at the ends of the range cost what the drawn pixels cost, and stay in both bitmaps
// (the sanitizer build checks every access).
TEST_F(gdiplus, HostileExtentsAreSafe) {
  Image image(RandomPicture(16, 16, random_));
  Surface dest(20, 20, 32);
  // Halving the minimum places a box of INT32_MAX around the origin, from -1073741824 to
  // 1073741823, so it covers the whole bitmap. An origin of INT32_MAX with an extent of INT32_MIN
  // ends at -1 and covers it mirrored. Arithmetic that scales such extents needs more than 32
  // bits.
  const std::int32_t big = INT32_MAX, small = INT32_MIN;
  const struct {
    const char* name;
    std::int32_t x_dest, y_dest, w_dest, h_dest, x_src, y_src, w_src, h_src;
  } draws[] = {
      {"huge source into one pixel", 3, 3, 1, 1, small / 2, small / 2, big, big},
      {"huge source into the box", 0, 0, 20, 20, -100, -100, big, big},
      {"one pixel onto a huge destination", small / 2, small / 2, big, big, 5, 5, 1, 1},
      {"both huge, opposite mirrors", small / 2, 5, big, small, -100, big, big, small},
      {"extremes everywhere", small, small, big, big, small, small, big, big},
      {"most negative extents", big, big, small, small, big, big, small, small},
      {"huge shrink, mirrored source", 0, 0, 20, 1, big, 0, small, 16},
  };
  for (const auto& d : draws) {
    for (const std::int32_t mode : kInterpolationModes) {
      for (const std::int32_t offset : {PixelOffsetModeNone, PixelOffsetModeHalf}) {
        // Only the status is checked. The reference is of no use here, because its loop visits
        // every tap under the kernel: with a widened cubic, the huge source into one pixel would
        // take more than eight billion on each axis.
        EXPECT_EQ(Draw(dest.hdc(), image.bitmap(), mode, offset, d.x_dest, d.y_dest, d.w_dest,
                       d.h_dest, d.x_src, d.y_src, d.w_src, d.h_src),
                  Ok)
            << d.name << ", mode " << mode;
      }
    }
  }
}

}  // namespace
}  // namespace morvane
