// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "document/image.h"
#include "platform/blit.h"
#include "platform/gdi.h"
#include "platform/gdiplus.h"
#include "support/picture_diff.h"

namespace morvane {
namespace {

namespace gdiplus = platform::gdiplus;

constexpr std::uint32_t kBackground = 0x00336699;  // blue 0x99, green 0x66, red 0x33

// Starts the alpha drawing interface for the tests of this file.
class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    const gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(gdiplus::GdiplusStartup(&token_, &input, nullptr), gdiplus::Ok);
    ASSERT_TRUE(canvas_.Create(80, 80, 32));
    for (std::int32_t i = 0; i < canvas_.Size(); i += 4)
      std::memcpy(canvas_.lpBits() + i, &kBackground, 4);
  }
  void TearDown() override { gdiplus::GdiplusShutdown(token_); }

  std::uint32_t Canvas(std::int32_t x, std::int32_t y) const {
    std::uint32_t v;
    std::memcpy(&v, canvas_.View().At(x, y), 4);
    return v & 0x00FFFFFF;
  }

  std::uint32_t token_ = 0;
  cDIB canvas_;
};

// A 32 x 32 image at 4 bpp: colour index (x / 8 + 4 * (y / 8)) % 16 on a table whose entry i
// is i * 16 in every channel, transparent (mask 1, colour black) where x < 4.
std::shared_ptr<cImage> FourBppImage() {
  auto image = std::make_shared<cImage>();
  image->setWidth(32);
  image->setHeight(32);
  image->setBPP(4);
  cDIB& color = *image->ColorDIB();
  cDIB& mask = *image->MaskDIB();
  EXPECT_TRUE(color.Create(32, 32, 4));
  EXPECT_TRUE(mask.Create(32, 32, 1));
  std::vector<std::uint8_t> table(64);
  for (int i = 0; i < 16; ++i)
    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<std::uint8_t>(i * 16);
  color.SetPalette(table);
  mask.SetPalette(std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0});
  for (int y = 0; y < 32; ++y) {
    std::uint8_t* row = color.lpBits() + (31 - y) * color.BytesPerScanline();
    std::uint8_t* mask_row = mask.lpBits() + (31 - y) * mask.BytesPerScanline();
    for (int x = 0; x < 32; ++x) {
      const int index = x < 4 ? 0 : (x / 8 + 4 * (y / 8)) % 16;
      row[x / 2] |= static_cast<std::uint8_t>(index << (x % 2 ? 0 : 4));
      if (x < 4) mask_row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return image;
}

std::uint32_t FourBppColour(int x, int y) {
  if (x < 4) return kBackground;
  const std::uint32_t v = ((x / 8 + 4 * (y / 8)) % 16) * 16;
  return v | v << 8 | v << 16;
}

// A 32 x 32 image at 32 bpp: opaque red on the left half, alpha 0 (with a white colour) on the
// right; the mask says everything is opaque, which this path does not read.
std::shared_ptr<cImage> ArgbImage(std::uint8_t left_alpha, std::uint8_t right_alpha) {
  auto image = std::make_shared<cImage>();
  image->setWidth(32);
  image->setHeight(32);
  image->setBPP(32);
  EXPECT_TRUE(image->ColorDIB()->Create(32, 32, 32));
  EXPECT_TRUE(image->MaskDIB()->Create(32, 32, 1));
  for (int y = 0; y < 32; ++y) {
    std::uint8_t* row = image->ColorDIB()->lpBits() + y * 128;
    for (int x = 0; x < 32; ++x) {
      const bool left = x < 16;
      const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(left ? 0 : 255),
                                     static_cast<std::uint8_t>(left ? 0 : 255), 255,
                                     left ? left_alpha : right_alpha};
      std::memcpy(row + 4 * x, pixel, 4);
    }
  }
  return image;
}

TEST_F(RenderTest, MaskPathDoublesAndKeepsTransparentPixels) {
  const auto image = FourBppImage();
  EXPECT_TRUE(image->Render(canvas_.hDC(), 8, 8, 64, 64));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(Canvas(8 + x, 8 + y), FourBppColour(x / 2, y / 2)) << x << ", " << y;
    }
  }
  EXPECT_EQ(Canvas(7, 7), kBackground);
  EXPECT_EQ(Canvas(72, 72), kBackground);
}

TEST_F(RenderTest, SourceRectangleCountsFromTheTopLeftOnBothPaths) {
  const auto image = FourBppImage();
  EXPECT_TRUE(image->Render(canvas_.hDC(), 0, 0, 16, 16, 8, 8, 16, 16));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Canvas(x, y), FourBppColour(8 + x, 8 + y));
  }
  const auto argb = ArgbImage(255, 255);
  EXPECT_TRUE(argb->Render(canvas_.hDC(), 40, 40, 16, 16, 8, 8, 16, 16, 5));
  EXPECT_EQ(Canvas(40, 40), 0x00FF0000u);  // source column 8: red
  EXPECT_EQ(Canvas(47, 40), 0x00FF0000u);
  EXPECT_EQ(Canvas(48, 40), 0x00FFFFFFu);  // source column 16: white
}

TEST_F(RenderTest, AlphaZeroLeavesAndAlphaFullReplaces) {
  EXPECT_TRUE(ArgbImage(255, 0)->Render(canvas_.hDC(), 0, 0, 32, 32, 0, 0, 0, 0, 5));
  EXPECT_EQ(Canvas(0, 0), 0x00FF0000u);
  EXPECT_EQ(Canvas(15, 31), 0x00FF0000u);
  EXPECT_EQ(Canvas(16, 0), kBackground);
  EXPECT_EQ(Canvas(31, 31), kBackground);
}

TEST_F(RenderTest, AllTransparentDrawsNothingWhateverTheMaskSays) {
  const std::vector<std::uint8_t> before(canvas_.lpBits(), canvas_.lpBits() + canvas_.Size());
  for (const std::int32_t quality : {0, 1, 2, 3, 4, 5, 6, 7}) {
    EXPECT_TRUE(ArgbImage(0, 0)->Render(canvas_.hDC(), 3, 3, 50, 50, 0, 0, 0, 0, quality));
  }
  EXPECT_EQ(std::vector<std::uint8_t>(canvas_.lpBits(), canvas_.lpBits() + canvas_.Size()), before);
}

TEST_F(RenderTest, OmittedQualityDrawsAsTheDefault) {
  cDIB explicit_default;
  ASSERT_TRUE(explicit_default.Create(80, 80, 32));
  std::memcpy(explicit_default.lpBits(), canvas_.lpBits(),
              static_cast<std::size_t>(canvas_.Size()));
  const auto image = ArgbImage(255, 128);
  EXPECT_TRUE(image->Render(canvas_.hDC(), 0, 0, 77, 51));
  EXPECT_TRUE(image->Render(explicit_default.hDC(), 0, 0, 77, 51, 0, 0, 0, 0, 0));
  const std::string diff = test_support::CompareDrawings(
      "render-omitted-quality", explicit_default.View(), canvas_.View(), /*with_alpha=*/true);
  EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(RenderTest, StretchLeavesTheStretchModeAsItWas) {
  platform::SetStretchBltMode(canvas_.hDC(), platform::HALFTONE);
  FourBppImage()->Render(canvas_.hDC(), 0, 0, 20, 20);
  EXPECT_EQ(platform::GetStretchBltMode(canvas_.hDC()), platform::HALFTONE);
}

TEST_F(RenderTest, ResultsWhenNothingCanBeDrawn) {
  const platform::HDC gone = platform::CreateCompatibleDC(0);
  platform::DeleteDC(gone);
  // Onto a device context that does not exist, neither path draws, and both say so.
  EXPECT_FALSE(ArgbImage(255, 255)->Render(gone, 0, 0, 32, 32));
  EXPECT_FALSE(ArgbImage(255, 255)->Render(0, 0, 0, 32, 32));
  EXPECT_FALSE(FourBppImage()->Render(gone, 0, 0, 32, 32));
  // Empty surfaces: below 32 bpp there is nothing to blit; at 32 bpp there is nothing to blend,
  // which is no failure.
  cImage empty;
  empty.setBPP(8);
  EXPECT_FALSE(empty.Render(canvas_.hDC(), 0, 0, 32, 32));
  empty.setBPP(32);
  EXPECT_TRUE(empty.Render(canvas_.hDC(), 0, 0, 32, 32));
  // A record that claims 32 bpp over an 8-bpp surface draws nothing and reports success.
  const auto claims = FourBppImage();
  claims->setBPP(32);
  EXPECT_TRUE(claims->Render(canvas_.hDC(), 0, 0, 32, 32));
}

}  // namespace
}  // namespace morvane
