// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/quantize_p.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace morvane::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 64 x 64 picture: red rises along x, green along y, blue is the two mixed; all opaque.
Bytes Gradient() {
  Bytes pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &pixels[(y * 64 + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = static_cast<std::uint8_t>((x + y) * 2), p[3] = 255;
    }
  }
  return pixels;
}
platform::ConstPixelView ViewOf(const Bytes& pixels, int width) {
  return {pixels.data(), width, static_cast<std::int32_t>(pixels.size() / 4 / width), width * 4, 32};
}

// Median cut spreads the palette over the picture: with 256 colours no pixel of the 4,096
// colour gradient is far from its own; with 16 each is within the span of a sixteenth of it.
TEST(QuantizeTest, MedianCutKeepsEveryPixelNearItsColour) {
  const Bytes pixels = Gradient();
  for (const auto& [colours, tolerance] : {std::pair{256, 12}, std::pair{16, 40}}) {
    SCOPED_TRACE(colours);
    const IndexedPicture indexed = Quantize(ViewOf(pixels, 64), colours, Dither::None);
    ASSERT_LE(indexed.palette.size(), static_cast<std::size_t>(colours));
    EXPECT_GE(indexed.palette.size(), static_cast<std::size_t>(colours) * 3 / 4);
    int worst = 0;
    for (std::size_t i = 0; i < indexed.indices.size(); ++i) {
      const Rgb& c = indexed.palette[indexed.indices[i]];
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(c[k] - pixels[i * 4 + k]));
    }
    EXPECT_LE(worst, tolerance);
  }
}

// Floyd-Steinberg keeps a region's mean colour where the nearest colour alone cannot: each 8 x 8
// block of the gradient in 16 colours, dithered, averages close to the block's own mean.
TEST(QuantizeTest, DitheringKeepsTheMeanColourOfARegion) {
  const Bytes pixels = Gradient();
  const IndexedPicture plain = Quantize(ViewOf(pixels, 64), 16, Dither::None);
  const IndexedPicture dithered = Quantize(ViewOf(pixels, 64), 16, Dither::FloydSteinberg);
  const auto worst_block_error = [&](const IndexedPicture& indexed) {
    double worst = 0;
    for (int by = 1; by < 7; ++by) {
      for (int bx = 1; bx < 7; ++bx) {
        for (int k = 0; k < 3; ++k) {
          double want = 0, got = 0;
          for (int y = by * 8; y < by * 8 + 8; ++y) {
            for (int x = bx * 8; x < bx * 8 + 8; ++x) {
              want += pixels[(y * 64 + x) * 4 + k];
              got += indexed.palette[indexed.indices[y * 64 + x]][k];
            }
          }
          worst = std::max(worst, std::abs(want - got) / 64);
        }
      }
    }
    return worst;
  };
  EXPECT_LT(worst_block_error(dithered), 6.0);
  EXPECT_GT(worst_block_error(plain), 2 * worst_block_error(dithered));
}

// Transparent pixels take black, which the palette holds even when the picture's colours fill
// it; a picture with few colours keeps them exactly, dithered or not.
TEST(QuantizeTest, TransparentPixelsTakeBlackAndFewColoursStayExact) {
  Bytes pixels;
  for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 16 + 5), 200, 7, 255});
  pixels.insert(pixels.end(), {90, 90, 90, 127});  // below half alpha: transparent
  for (const Dither dither : {Dither::None, Dither::FloydSteinberg}) {
    const IndexedPicture indexed = Quantize(ViewOf(pixels, 17), 16, dither);
    ASSERT_EQ(indexed.palette.size(), 16u);
    EXPECT_TRUE(indexed.transparent[16]);
    EXPECT_EQ(indexed.palette[indexed.indices[16]], (Rgb{0, 0, 0}));
    const IndexedPicture roomy = Quantize(ViewOf(pixels, 17), 256, dither);
    ASSERT_EQ(roomy.palette.size(), 17u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(roomy.palette[roomy.indices[i]][0], i * 16 + 5);
  }
}

TEST(QuantizeTest, ThresholdSplitsAtHalfLuminance) {
  const Bytes pixels = {128, 128, 128, 255, 127, 127, 127, 255, 0, 255, 0, 255, 255, 0, 0, 255,
                        255, 255, 255, 0};
  const IndexedPicture indexed = Threshold(ViewOf(pixels, 5));
  EXPECT_EQ(indexed.indices, (std::vector<std::uint8_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(indexed.transparent, (std::vector<bool>{false, false, false, false, true}));
}

}  // namespace
}  // namespace morvane::formats
