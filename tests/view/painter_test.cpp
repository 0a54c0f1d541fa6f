// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/painter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/icon_document.h"
#include "platform/blit.h"
#include "platform/gdi.h"
#include "platform/gdiplus.h"
#include "support/icon_file_builder.h"
#include "support/picture_diff.h"
#include "support/png_encoder.h"
#include "view/fit.h"

namespace morvane::view {
namespace {

namespace gdiplus = platform::gdiplus;

constexpr std::uint32_t kBackground = 0x00336699;  // blue 0x99, green 0x66, red 0x33

// A width x height image at 4 bpp: colour index (x / 4 + 3 * (y / 4)) % 16 on a grey ramp,
// transparent where x < 3 (through a mask of mask_width x mask_height, which a record may have
// of another size than its colour surface).
std::shared_ptr<cImage> FourBppImage(std::int32_t width, std::int32_t height,
                                     std::int32_t mask_width, std::int32_t mask_height) {
  auto image = std::make_shared<cImage>();
  image->setWidth(width);
  image->setHeight(height);
  image->setBPP(4);
  cDIB& color = *image->ColorDIB();
  cDIB& mask = *image->MaskDIB();
  EXPECT_TRUE(color.Create(width, height, 4));
  EXPECT_TRUE(mask.Create(mask_width, mask_height, 1));
  std::vector<std::uint8_t> table(64);
  for (int i = 0; i < 16; ++i)
    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<std::uint8_t>(i * 16);
  color.SetPalette(table);
  mask.SetPalette(std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0});
  const platform::PixelView colors = color.View(), bits = mask.View();
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const int index = x < 3 ? 0 : (x / 4 + 3 * (y / 4)) % 16;
      colors.Row(y)[x / 2] |= static_cast<std::uint8_t>(index << (x % 2 ? 0 : 4));
    }
  }
  for (std::int32_t y = 0; y < mask_height; ++y) {
    for (std::int32_t x = 0; x < 3 && x < mask_width; ++x) bits.Row(y)[0] |= 0x80 >> x;
  }
  return image;
}

std::uint32_t FourBppColour(int x, int y) {
  if (x < 3) return kBackground;
  const std::uint32_t v = ((x / 4 + 3 * (y / 4)) % 16) * 16;
  return v | v << 8 | v << 16;
}

// A width x height image at 32 bpp whose alpha falls from left to right over a colour gradient.
std::shared_ptr<cImage> AlphaImage(std::int32_t width, std::int32_t height) {
  auto image = std::make_shared<cImage>();
  image->setWidth(width);
  image->setHeight(height);
  image->setBPP(32);
  EXPECT_TRUE(image->ColorDIB()->Create(width, height, 32));
  EXPECT_TRUE(image->MaskDIB()->Create(width, height, 1));
  const platform::PixelView pixels = image->ColorDIB()->View();
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.At(x, y);
      p[0] = static_cast<std::uint8_t>(7 * x);
      p[1] = static_cast<std::uint8_t>(5 * y);
      p[2] = 200;
      p[3] = static_cast<std::uint8_t>(255 - 255 * x / width);
    }
  }
  return image;
}

// The thumbnail box of the default layout and a canvas around it; GDI+ started for the
// alpha path.
class PainterTest : public testing::Test {
 protected:
  static constexpr std::int32_t kBox = 58, kLeft = 11, kTop = 11;

  void SetUp() override {
    const gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(gdiplus::GdiplusStartup(&token_, &input, nullptr), gdiplus::Ok);
  }
  void TearDown() override { gdiplus::GdiplusShutdown(token_); }

  static void Clear(cDIB& canvas) {
    ASSERT_TRUE(canvas.Create(80, 80, 32));
    for (std::int32_t i = 0; i < canvas.Size(); i += 4)
      std::memcpy(canvas.lpBits() + i, &kBackground, 4);
  }
  static std::uint32_t At(const cDIB& canvas, std::int32_t x, std::int32_t y) {
    std::uint32_t v;
    std::memcpy(&v, canvas.View().At(x, y), 4);
    return v & 0x00FFFFFF;
  }

  std::uint32_t token_ = 0;
};

// The list draws each image fitted into its box as the image's own Render draws it there: the
// one-pass masked blit, the two passes of a mask of another size, the alpha path at each mode.
TEST_F(PainterTest, TheListDrawsAsTheImageRendersItself) {
  const struct Case {
    const char* name;
    std::shared_ptr<cImage> image;
    std::int32_t mode;
  } cases[] = {
      {"masked_own_size", FourBppImage(32, 32, 32, 32), 0},
      {"masked_shrunk", FourBppImage(90, 70, 90, 70), 0},
      {"mask_of_another_size", FourBppImage(40, 40, 20, 40), 0},
      {"alpha_own_size", AlphaImage(32, 32), 0},
      {"alpha_shrunk_bicubic", AlphaImage(100, 80), 7},
      {"alpha_shrunk_nearest", AlphaImage(100, 80), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cDIB listed, rendered;
    Clear(listed);
    Clear(rendered);
    DrawImage(listed.hDC(), c.image.get(), kLeft, kTop, kBox, kBox, c.mode);
    const Placement p = FitImage(c.image->Width(), c.image->Height(), kLeft, kTop, kBox, kBox);
    ASSERT_TRUE(c.image->Render(rendered.hDC(), p.x, p.y, p.width, p.height, 0, 0, 0, 0, c.mode));
    const std::string diff = test_support::CompareDrawings(std::string("painter-") + c.name,
                                                           rendered.View(), listed.View());
    EXPECT_TRUE(diff.empty()) << diff;
  }
}

TEST_F(PainterTest, AMaskedImageOfItsOwnSizeIsCentredPixelForPixel) {
  cDIB canvas;
  Clear(canvas);
  platform::SetStretchBltMode(canvas.hDC(), platform::HALFTONE);
  DrawImage(canvas.hDC(), FourBppImage(32, 32, 32, 32).get(), kLeft, kTop, kBox, kBox, 0);
  for (std::int32_t y = 0; y < 80; ++y) {
    for (std::int32_t x = 0; x < 80; ++x) {
      const bool inside = x >= 24 && x < 56 && y >= 24 && y < 56;
      ASSERT_EQ(At(canvas, x, y), inside ? FourBppColour(x - 24, y - 24) : kBackground)
          << x << ", " << y;
    }
  }
  // The list leaves the device context's stretch mode as it found it.
  EXPECT_EQ(platform::GetStretchBltMode(canvas.hDC()), platform::HALFTONE);
}

class Silent final : public host::MessageBoxService {
 public:
  void ShowMessageBox(const host::MessageBox& /*box*/) override {}
};

// An image whose PNG data the load left for its first use is decoded by the list's draw, to
// the picture a load that decoded it draws.
TEST_F(PainterTest, TheListDecodesWhatTheLoadLeftForFirstUse) {
  test_support::PngPicture picture;
  picture.width = 40;
  picture.height = 30;
  for (std::uint32_t k = 0; k < 40 * 30 * 4; ++k)
    picture.samples.push_back(static_cast<std::uint16_t>(k * 37 % 256));
  const std::vector<std::uint8_t> file =
      test_support::IconFileBuilder().PngImage(test_support::EncodePng(picture)).Build();
  cDIB drawn[2];
  for (const PngDecoding decoding : {PngDecoding::AtLoad, PngDecoding::OnFirstUse}) {
    IconDocument document(std::make_shared<Silent>());
    document.Clear();
    ASSERT_TRUE(document.LoadIconData(file, decoding));
    cDIB& canvas = drawn[decoding == PngDecoding::AtLoad ? 0 : 1];
    Clear(canvas);
    DrawImage(canvas.hDC(), document.Images()->ItemAt(1).get(), kLeft, kTop, kBox, kBox, 0);
  }
  EXPECT_NE(At(drawn[0], 40, 40), kBackground);
  const std::string diff =
      test_support::CompareDrawings("painter-first-use", drawn[0].View(), drawn[1].View());
  EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace
}  // namespace morvane::view
