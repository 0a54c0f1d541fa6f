// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "lint/lint_fixtures.h"

#include <morvane/formats/xcursor.h>

#include "support/ani_file_builder.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace morvane::test_support {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture with every alpha value, so no reader takes it for one without alpha.
Bytes Png(std::uint32_t side, PngColorType type = PngColorType::Rgba, bool interlaced = false) {
  PngPicture png;
  png.width = png.height = side;
  png.color_type = type;
  png.interlaced = interlaced;
  // Two palette entries, so the samples below must stay at 0 or 1.
  if (type == PngColorType::Palette) png.palette = {{255, 0, 0}, {0, 0, 255}};
  // A palette picture takes one sample a pixel, an RGBA one four. As 7 and 256 share no factor, i
  // * 7 % 256 takes each alpha value once in 256 pixels, so a side of 16 is the smallest that
  // covers them all.
  for (std::uint32_t i = 0; i < side * side; ++i) {
    if (type == PngColorType::Palette) {
      png.samples.push_back(static_cast<std::uint16_t>(i % 2));
    } else {
      png.samples.insert(png.samples.end(), {static_cast<std::uint16_t>(i % 256), 40, 200,
                                             static_cast<std::uint16_t>(i * 7 % 256)});
    }
  }
  return EncodePng(png);
}

// 16 x 16 pixels of colour whose alpha is 0 everywhere.
Bytes ZeroAlphaBits() {
  Bytes bits;
  // Four bytes a pixel with alpha last, 1024 bytes in all, which fits only a 16 x 16 image at 32
  // bpp.
  for (int i = 0; i < 16 * 16; ++i) bits.insert(bits.end(), {30, 60, 90, 0});
  return bits;
}

// Rows are padded to whole 32-bit units, so the division must come before the multiplication. A
// 16-pixel mask row needs 2 bytes but takes (16 + 31) / 32 * 4 = 4.
std::int64_t RowBytes(std::int64_t width, std::int64_t bpp) {
  return (width * bpp + 31) / 32 * 4;
}

// A bitmap image of width x height (as read) that every reader draws alike: its mask clear, and
// at 32 bpp every pixel opaque; the colours and colour table the builder's patterns.
IconFileBuilder& Opaque(IconFileBuilder& builder, std::int32_t width, std::int32_t height,
                        std::int32_t bpp) {
  // Other depths skip this and keep the builder's own colour bits. The casts wrap at 256, which
  // varies the colours without affecting the alpha of 255.
  if (bpp == 32) {
    Bytes bits;
    for (std::int32_t i = 0; i < width * height; ++i) {
      bits.insert(bits.end(),
                  {static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(i * 3), 200, 255});
    }
    builder.ColorBits(std::move(bits));
  }
  // The mask is one bit a pixel whatever bpp is. For 16 x 16 at 32 bpp it takes 4 * 16 = 64 bytes;
  // with the 40-byte header and 1024 bytes of colour that makes the 1128 bytes the expected texts
  // name.
  return builder.MaskBits(Bytes(static_cast<std::size_t>(RowBytes(width, 1) * height), 0));
}

// Returns the builder rather than its bytes, so that a fixture can chain further calls that spoil
// one property before Build. Opaque changes the builder in place, so its result can be dropped
// here.
IconFileBuilder Icon(std::int32_t side, std::int32_t bpp) {
  IconFileBuilder builder;
  builder.Icon().Image(side, side, bpp);
  Opaque(builder, side, side, bpp);
  return builder;
}

// One opaque 32x32 cursor whose hot spot lies inside it, used as the frame of the .ani fixtures.
// It is 6 + 16 + 40 + 4096 + 128 = 4286 bytes long, which is where most of the 4354 bytes in
// ANI007 come from.
Bytes Frame() {
  IconFileBuilder builder;
  builder.Cursor().Image(32, 32, 32).HotSpot(3, 4);
  return Opaque(builder, 32, 32, 32).Build();
}

// Works on its own copy, so plain can serve several fixtures. The index is not checked: at must be
// below the size.
Bytes Patched(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// The bytes are added after the file is built, so no size or offset in its headers accounts for
// them.
Bytes Appended(Bytes bytes, std::size_t count) {
  bytes.insert(bytes.end(), count, 0xAB);
  return bytes;
}

// Writes the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. The
// four bytes from at must already exist, as nothing is resized.
void PutUInt32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

// An opaque XCursor image of side x side.
formats::XcursorImage XcursorSquare(std::uint32_t nominal, std::int32_t side,
                                    std::uint32_t delay = 50) {
  // The fields go by position: nominal size, width, height, hot spot 1,2, then the delay in
  // milliseconds. The side must be at least 3 for that hot spot to lie inside the image.
  formats::XcursorImage image{nominal, side, side, 1, 2, delay, {}};
  for (std::int32_t i = 0; i < side * side; ++i)
    image.pixels.push_back(formats::PremultipliedArgb(static_cast<std::uint8_t>(i), 90, 200, 255));
  return image;
}

// The written file: its header at 0, its table at 16, 12 bytes an entry, then the chunks.
Bytes Xcursor(std::vector<formats::XcursorImage> images,
              std::vector<formats::XcursorComment> comments = {}) {
  return formats::WriteXcursor({std::move(images), std::move(comments)}).bytes;
}

Bytes WithUInt32(Bytes bytes, std::size_t at, std::uint32_t value) {
  PutUInt32(bytes, at, value);
  return bytes;
}

}  // namespace

// Builds one file for each finding, paired with the text expected for it. Where the last field
// names an image, it gives width and height in three digits each and bpp in two: 30030032 is
// 300x300 at 32 bpp. A suffix of -2 marks the second image with the same figures.
std::vector<LintFixture> LintFixtures() {
  // Makes a new builder at each call, because the chained calls change the builder and a shared
  // one would carry one fixture's change into the next.
  const auto icon16 = [] { return Icon(16, 32); };
  // One image: a 6-byte header, a 16-byte directory entry, then the data from offset 22. The
  // patched offsets below count from these, so 6 + 3 falls in the entry and 22 + 12 in the
  // bitmap's header. A second entry moves the data to 38, as in ICO012.
  const Bytes plain = icon16().Build();
  IconFileBuilder not_doubled;
  // A bitmap's header height counts the colour and mask rows together, so 16 is read as 8 rows of
  // each. That is why Opaque is later given a height of 8 and the finding names 01600832, while
  // the directory still says 16.
  not_doubled.Image(16, 16, 32).HeaderHeight(16).EntrySize(16, 16, 0);
  IconFileBuilder hot_spots;
  // The first image sets the reference: 16,16 of 32 falls at 16 * 16 / 32 = 8 in the 16x16 image,
  // whose own hot spot of 2,2 therefore disagrees.
  hot_spots.Cursor().Image(32, 32, 32).HotSpot(16, 16);
  // HotSpot and the bits apply to the image added last, so the 32x32 image must be filled before
  // the next Image call.
  Opaque(hot_spots, 32, 32, 32).Image(16, 16, 32).HotSpot(2, 2);
  Opaque(hot_spots, 16, 16, 32);
  return {
      {"ICO000",
       ".ico",
       {0, 0, 1, 0, 0, 0},
       "the file does not load: not an icon or cursor file: its directory lists 0 images",
       ""},
      {"ICO001", ".ico", Png(16), "a PNG image named .ico, read as one image", ""},
      {"ICO002", ".ico", icon16().ResourceType(3).Build(),
       "the directory's header gives reserved 0 and type 3, not 0 and 1 or 2", ""},
      {"ICO003", ".ico", icon16().EntrySize(32, 32, 0).Build(),
       "the directory gives 32x32, the image is 16x16", "01601632"},
      {"ICO004", ".ico", icon16().EntrySize(0, 0, 0).Build(),
       "the directory gives 0x0 (0 stands for 256), the image is 16x16", "01601632"},
      {"ICO005", ".ico", icon16().PlanesAndBitCount(1, 8).Build(),
       "the directory gives 8 bpp, the image is 32 bpp", "01601632"},
      {"ICO006", ".ico", icon16().BytesInResource(100).Build(),
       "the directory gives 100 bytes, the image's data holds 1128", "01601632"},
      {"ICO007", ".ico", Icon(16, 4).EntrySize(16, 16, 8).Build(),
       "the directory gives 8 colours, the image has 16", "01601604"},
      // The entry's reserved byte follows its width, height and colours.
      {"ICO008", ".ico", Patched(plain, 6 + 3, 7),
       "the directory entry's reserved byte is 7, not 0", "01601632"},
      {"ICO009", ".ico", icon16().PlanesAndBitCount(3, 32).Build(),
       "the directory gives 3 planes, not 0 or 1", "01601632"},
      {"ICO010", ".ico", IconFileBuilder().PngImage(Png(300)).EntrySize(0, 0, 0).Build(),
       "the image is 300x300, larger than the 256 x 256 a directory gives", "30030032"},
      {"ICO011", ".ico", Appended(plain, 10), "10 bytes follow the last image's data", ""},
      {"ICO012", ".ico", icon16().SharedEntry(0).Build(),
       "its data at offset 38 is that of entry 1 as well", "01601632-2"},
      {"BMP001", ".ico", Opaque(not_doubled, 16, 8, 32).Build(),
       "the bitmap's header gives a height of 16, not twice the directory's 16", "01600832"},
      {"BMP002", ".ico", icon16().HeaderSize(108).Build(),
       "the bitmap's header gives its size as 108 bytes, not 40", "01601632"},
      {"BMP003", ".ico", Icon(16, 8).Compression(1).Build(),
       "the bitmap's header gives compression 1; its pixels are read as uncompressed", "01601608"},
      {"BMP004", ".ico", Icon(16, 16).Build(), "the bitmap is 16 bpp, not 1, 4, 8, 24 or 32",
       "01601616"},
      // The header's planes follow its size, width and height.
      {"BMP005", ".ico", Patched(plain, 22 + 12, 2), "the bitmap's header gives 2 planes, not 1",
       "01601632"},
      {"BMP006", ".ico", icon16().TruncateAt(22 + 1128 - 100).Build(),
       "the bitmap needs 1128 bytes from offset 22; 1028 of them are there", "01601632"},
      {"BMP007", ".ico", icon16().ColorBits(ZeroAlphaBits()).Build(),
       "every alpha value of the 32-bpp bitmap is 0", "01601632"},
      {"PNG001", ".ico",
       IconFileBuilder().PngImage(Png(16, PngColorType::Palette)).EntrySize(16, 16, 0).Build(),
       "the PNG is colour type 3 at 8 bits a channel, not 8-bit RGB or RGBA", "01601632"},
      {"PNG002", ".ico",
       IconFileBuilder().PngImage(Png(16, PngColorType::Rgba, true)).EntrySize(16, 16, 0).Build(),
       "the PNG is interlaced", "01601632"},
      {"CUR001", ".cur", Icon(16, 32).Cursor().HotSpot(20, 3).Build(),
       "the hot spot 20,3 lies outside the 16x16 image", "01601632"},
      {"CUR002", ".cur", hot_spots.Build(),
       "the hot spot 2,2 is not where the 32x32 image's 16,16 falls at this size (8,8)",
       "01601632"},
      {"ANI001", ".ani", AniFileBuilder().Frame(Frame()).Sequence({0, 3}).Build(),
       "1 of the 2 steps name a frame past the 1 it holds", ""},
      {"ANI002", ".ani", AniFileBuilder().Frame(Frame()).Frame(Frame()).DefaultRate(0).Build(),
       "every step's delay is 0 jiffies", ""},
      {"ANI003", ".ani", AniFileBuilder().Frame(Frame()).Frame(Frame()).Rates({5, 0}).Build(),
       "step 2 shows for 0 jiffies", ""},
      {"ANI004", ".ani", AniFileBuilder().Frame(Frame()).HeaderCounts(5, 5).Build(),
       "the header gives 5 frames and 5 steps, the file holds 1 and 1", ""},
      {"ANI005", ".ani", AniFileBuilder().Frame(Frame()).Flags(0).Build(),
       "the header's flags (0) say the frames are raw bitmaps, they are icon files", ""},
      {"ANI006", ".ani", AniFileBuilder().Frame(Frame()).Frame(Frame()).Rates({5}).Build(),
       "the rate chunk gives 1 delays for 2 steps", ""},
      {"ANI007", ".ani", AniFileBuilder().Frame(Frame()).RiffSize(9000).Build(),
       "the RIFF header gives 9000 bytes after it, the file holds 4354", ""},
      {"XCR001", "", Xcursor({XcursorSquare(12, 32)}), "the nominal size is 12, the image is 32x32",
       "03203232"},
      {"XCR002", "", Xcursor({XcursorSquare(24, 24), XcursorSquare(24, 32)}),
       "an image of nominal size 24 is 32x32, the first is 24x24", "03203232"},
      // One image: its chunk at 28, the hot spot's x at 52.
      {"XCR003", "", WithUInt32(Xcursor({XcursorSquare(8, 8)}), 52, 8),
       "the hot spot 8,2 lies past the last pixel of the 8x8 image", "00800832"},
      {"XCR004", "", Xcursor({XcursorSquare(8, 8), XcursorSquare(8, 8, 0)}),
       "the image shows for 0 ms in the animation of nominal size 8", "00800832-2"},
      {"XCR005", "", Xcursor({XcursorSquare(8, 8), XcursorSquare(8, 8), XcursorSquare(16, 16)}),
       "nominal size 8 has 2 images, nominal size 16 has 1", ""},
      {"XCR006", "", Xcursor({XcursorSquare(8, 8)}, {{formats::XcursorCommentKind{7}, "x"}}),
       "a comment of kind 7, not 1, 2 or 3", ""},
      // The second entry's type at 28: the comment becomes a chunk of an unknown type.
      {"XCR007", "",
       WithUInt32(Xcursor({XcursorSquare(8, 8)}, {{formats::XcursorCommentKind::Other, "x"}}), 28,
                  0x12345678),
       "table entry 1 is of type 0x12345678, which is passed over", ""},
      {"XCR008", "", Appended(Xcursor({XcursorSquare(8, 8)}), 10), "10 bytes follow the last chunk",
       ""},
  };
}

}  // namespace morvane::test_support
