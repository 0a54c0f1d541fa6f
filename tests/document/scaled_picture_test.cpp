// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "document/icon_document.h"
#include "document/rgba_picture.h"
#include "support/icon_file_builder.h"

namespace morvane {
namespace {

using test_support::IconFileBuilder;

// The first image of a built file, kept alive with its document.
struct FirstImage {
  explicit FirstImage(const std::vector<std::uint8_t>& file) {
    EXPECT_TRUE(document.LoadIconData(file));
    image = document.Images()->ItemAt(1);
  }
  IconDocument document{std::weak_ptr<host::MessageBoxService>()};
  std::shared_ptr<cImage> image;
};

std::vector<std::uint8_t> Repeated(std::vector<std::uint8_t> pixel, std::size_t count) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  return bytes;
}

// An opaque image of one colour is that colour at every size; drawn on nothing, so alpha stays.
TEST(ScaledPictureOfTest, OneOpaqueColourAtEverySize) {
  const FirstImage red(
      IconFileBuilder().Image(8, 8, 32).ColorBits(Repeated({0, 0, 255, 255}, 64)).Build());
  for (const auto& [width, height] : {std::pair{3, 3}, {16, 8}, {1, 1}, {8, 8}}) {
    const RgbaPicture picture = ScaledPictureOf(*red.image, width, height);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
      ASSERT_EQ(picture.pixels[i], 255) << width << "x" << height << " at " << i / 4;
      ASSERT_EQ(picture.pixels[i + 1], 0);
      ASSERT_EQ(picture.pixels[i + 2], 0);
      ASSERT_EQ(picture.pixels[i + 3], 255);
    }
  }
  EXPECT_TRUE(ScaledPictureOf(*red.image, 0, 4).pixels.empty());
}

// Below 32 bpp the mask is the alpha: a masked half shrinks to transparent, the other half to
// the opaque colour, and the filter blends only across the edge between them.
TEST(ScaledPictureOfTest, TheMaskIsTheAlphaOfAnImageBelow32Bpp) {
  // 8 x 8 at 1 bpp, every pixel white (index 1); the mask set on the left four columns.
  const FirstImage half(IconFileBuilder()
                            .Image(8, 8, 1)
                            .ColorTable({0, 0, 0, 0, 255, 255, 255, 0})
                            .ColorBits(Repeated({0xFF, 0, 0, 0}, 8))
                            .MaskBits(Repeated({0xF0, 0, 0, 0}, 8))
                            .Build());
  const RgbaPicture picture = ScaledPictureOf(*half.image, 8, 1);
  ASSERT_EQ(picture.pixels.size(), 8u * 4);
  EXPECT_EQ(picture.pixels[3], 0);                        // far left: transparent
  EXPECT_EQ(picture.pixels[7 * 4 + 3], 255);              // far right: opaque
  EXPECT_EQ(picture.pixels[7 * 4], 255);                  // and white
  EXPECT_LT(picture.pixels[3 * 4 + 3], picture.pixels[4 * 4 + 3]);  // the edge blends
}

// At its own size the drawing gives the image's own pixels, but for the rounding of its
// premultiplied colour: within a step of 255 / alpha.
TEST(ScaledPictureOfTest, AtItsOwnSizeThePixelsOfPictureOf) {
  std::vector<std::uint8_t> bits;
  for (int i = 0; i < 16 * 16; ++i) {
    bits.insert(bits.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3),
                             static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i)});
  }
  const FirstImage varied(IconFileBuilder().Image(16, 16, 32).ColorBits(bits).Build());
  const RgbaPicture own = PictureOf(*varied.image);
  const RgbaPicture drawn = ScaledPictureOf(*varied.image, 16, 16);
  ASSERT_EQ(drawn.pixels.size(), own.pixels.size());
  for (std::size_t i = 0; i < own.pixels.size(); i += 4) {
    const int alpha = own.pixels[i + 3];
    ASSERT_EQ(drawn.pixels[i + 3], alpha) << "pixel " << i / 4;
    for (int c = 0; alpha > 0 && c < 3; ++c) {
      ASSERT_LE(std::abs(drawn.pixels[i + c] - own.pixels[i + c]), 1 + 255 / (2 * alpha))
          << "pixel " << i / 4 << " channel " << c;
    }
  }
}

}  // namespace
}  // namespace morvane
