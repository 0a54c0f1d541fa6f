// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/rgba_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "document/icon_document.h"
#include "headless/recording_message_boxes.h"
#include "support/icon_file_builder.h"

namespace morvane {
namespace {

using test_support::IconFileBuilder;
using Bytes = std::vector<std::uint8_t>;

std::array<std::uint8_t, 4> PixelAt(const RgbaPicture& picture, int x, int y) {
  const std::uint8_t* p = picture.pixels.data() + (std::size_t{4} * (y * picture.width + x));
  return {p[0], p[1], p[2], p[3]};
}

class RgbaPictureTest : public testing::Test {
 protected:
  const cImage& Load(const Bytes& file) {
    EXPECT_TRUE(document_.LoadIconData(file));
    return *document_.Images()->ItemAt(1);
  }
  IconDocument document_{std::make_shared<headless::RecordingMessageBoxes>()};
};

// A 2 x 2 image at 1 bpp, rows from the bottom in the file: colour bits 1 0 / 0 1 with a table
// of black and a red, the mask set on the left column. The top row's set mask bit over red is a
// pixel the control ORs into what lies below: transparent, keeping its colour.
TEST_F(RgbaPictureTest, MaskedImageTakesItsAlphaFromTheMaskAndRowsFromTheTop) {
  const Bytes file = IconFileBuilder()
                         .Image(2, 2, 1)
                         .ColorTable({0, 0, 0, 0, 0x10, 0x20, 0xF0, 0})
                         .ColorBits({0x40, 0, 0, 0, 0x80, 0, 0, 0})
                         .MaskBits({0x80, 0, 0, 0, 0x80, 0, 0, 0})
                         .Build();
  const RgbaPicture picture = PictureOf(Load(file));
  ASSERT_EQ(picture.width, 2);
  ASSERT_EQ(picture.height, 2);
  const std::array<std::uint8_t, 4> red_or{0xF0, 0x20, 0x10, 0}, black_opaque{0, 0, 0, 255},
      black_clear{0, 0, 0, 0}, red_opaque{0xF0, 0x20, 0x10, 255};
  EXPECT_EQ(PixelAt(picture, 0, 0), red_or);
  EXPECT_EQ(PixelAt(picture, 1, 0), black_opaque);
  EXPECT_EQ(PixelAt(picture, 0, 1), black_clear);
  EXPECT_EQ(PixelAt(picture, 1, 1), red_opaque);
}

// At 32 bpp the alpha bytes are the picture's, whatever the mask says.
TEST_F(RgbaPictureTest, ThirtyTwoBitImageKeepsItsOwnAlpha) {
  const Bytes file = IconFileBuilder()
                         .Image(1, 2, 32)
                         .ColorBits({0x01, 0x02, 0x03, 0x80, 0x11, 0x12, 0x13, 0xFF})
                         .MaskBits({0, 0, 0, 0, 0x80, 0, 0, 0})
                         .Build();
  const RgbaPicture picture = PictureOf(Load(file));
  ASSERT_EQ(picture.pixels.size(), 8u);
  EXPECT_EQ(PixelAt(picture, 0, 0), (std::array<std::uint8_t, 4>{0x13, 0x12, 0x11, 0xFF}));
  EXPECT_EQ(PixelAt(picture, 0, 1), (std::array<std::uint8_t, 4>{0x03, 0x02, 0x01, 0x80}));
}

TEST_F(RgbaPictureTest, ImageWithoutPixelsGivesAnEmptyPicture) {
  EXPECT_TRUE(PictureOf(cImage()).pixels.empty());
}

}  // namespace
}  // namespace morvane
