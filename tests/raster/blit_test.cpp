// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/blit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "raster/axis_reference.h"
#include "raster/dib.h"
#include "platform/gdi.h"
#include "support/picture_diff.h"

namespace morvane::platform {
namespace {

// A surface with random pixels and, below 16 bpp, a random colour table.
std::unique_ptr<cDIB> RandomSurface(std::int32_t width, std::int32_t height, std::int32_t bpp,
                                    std::mt19937& random) {
  auto dib = std::make_unique<cDIB>();
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  EXPECT_TRUE(dib->Create(width, height, bpp));
  // Size() counts the padding at the end of each row, so the padding is random as well. A blit
  // that writes past the last pixel of a row then shows up wherever whole buffers are compared.
  for (std::int32_t i = 0; i < dib->Size(); ++i)
    dib->lpBits()[i] = static_cast<std::uint8_t>(random());
  if (bpp <= 8) {
    // Four bytes for each of the 2^bpp entries: 8 bytes at 1 bpp, 64 at 4 bpp and 1024 at 8 bpp.
    std::vector<std::uint8_t> palette(std::size_t{4} << bpp);
    for (auto& b : palette) b = static_cast<std::uint8_t>(random());
    dib->SetPalette(palette);
  }
  return dib;
}

// The pixel at picture (x, y) as blue | green << 8 | red << 16 | fourth << 24, decoded the
// plain way: bits counted from the most significant one, 5-5-5 channels widened to 8 bits.
std::uint32_t ReferencePixel(const cDIB& dib, std::int32_t x, std::int32_t y) {
  const std::uint8_t* row = dib.View().Row(y);
  const auto widen = [](std::uint32_t v) { return v << 3 | v >> 2; };  // the top bits repeat
  if (dib.BPP() <= 8) {
    const std::int32_t bit = x * dib.BPP();
    // At 4 bpp, x = 2 starts at bit 8, so byte 1 is shifted right by 4 and gives its high half; x
    // = 3 starts at bit 12, the shift is 0 and the low half remains. At 1 bpp, x = 10 reads byte 1
    // shifted by 5.
    const std::uint32_t index =
        (row[bit / 8] >> (8 - dib.BPP() - bit % 8)) & ((1u << dib.BPP()) - 1);
    // Room for the largest table, 256 entries of 4 bytes. GetPalette fills only as many entries as
    // the depth has, and the masked index cannot go beyond those.
    std::array<std::uint8_t, 1024> table{};
    dib.GetPalette(table);
    // The entry's fourth byte is left out, so an indexed pixel has 0 in its top byte whatever the
    // random table holds there.
    return table[4 * index] | table[4 * index + 1] << 8 | std::uint32_t{table[4 * index + 2]} << 16;
  }
  if (dib.BPP() == 16) {
    // The low byte comes first. Bit 15 belongs to no channel and is ignored.
    const std::uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
    return widen(v & 31) | widen((v >> 5) & 31) << 8 | widen((v >> 10) & 31) << 16;
  }
  if (dib.BPP() == 24)
    return row[3 * x] | row[3 * x + 1] << 8 | std::uint32_t{row[3 * x + 2]} << 16;
  std::uint32_t v;
  // Only a 32 bpp source brings its fourth byte along; the other depths yield 0 there. Copying
  // from them to 32 bpp must therefore clear the fourth byte, SRCAND clears it too, and SRCPAINT
  // and SRCINVERT leave it as it was.
  std::memcpy(&v, row + 4 * x, 4);
  return v;
}

// Stores the low 3 or 4 bytes of v, which are blue, green, red and fourth on a little-endian
// machine. It works only for depths of whole bytes, and the tests use it for 24 and 32 bpp.
void WriteReferencePixel(cDIB& dib, std::int32_t x, std::int32_t y, std::uint32_t v) {
  std::uint8_t* row = dib.View().Row(y);
  std::memcpy(row + (dib.BPP() / 8) * x, &v, static_cast<std::size_t>(dib.BPP() / 8));
}

// Combines whole 32-bit pixel values, since these operations act on each bit alone. SRCINVERT has
// no case of its own: any value other than the first three is treated as XOR, so pass only the
// four supported operations.
std::uint32_t ReferenceRop(std::uint32_t rop, std::uint32_t d, std::uint32_t s) {
  switch (rop) {
    case SRCCOPY:
      return s;
    case SRCAND:
      return d & s;
    case SRCPAINT:
      return d | s;
    default:
      return d ^ s;
  }
}

// One blit: the sizes of both surfaces, then the two rectangles in the argument order of
// StretchBlt. A negative extent mirrors, and the origin is then the first pixel of the walk: x_src
// 11 with w_src -12 visits 11 down to 0.
struct BlitCase {
  const char* name;
  std::int32_t src_width, src_height, dest_width, dest_height;
  std::int32_t x_dest, y_dest, w_dest, h_dest, x_src, y_src, w_src, h_src;
};

// The masked test picks the 32 to 58 case by its index, 1, so new cases belong after it. Source
// and destination sizes agree with the rectangles only where a case is not about clipping or
// offsets.
constexpr BlitCase kCases[] = {
    {"equal size", 9, 7, 9, 7, 0, 0, 9, 7, 0, 0, 9, 7},
    {"32 to 58, the thumbnail box", 32, 32, 64, 64, 3, 3, 58, 58, 0, 0, 32, 32},
    {"64 to 58", 64, 64, 60, 60, 1, 1, 58, 58, 0, 0, 64, 64},
    {"odd shrink on both axes", 17, 13, 10, 10, 0, 0, 5, 4, 0, 0, 17, 13},
    {"one pixel wide destination", 8, 8, 4, 4, 1, 1, 1, 3, 0, 0, 8, 8},
    {"single source pixel enlarged", 1, 1, 6, 6, 1, 1, 4, 4, 0, 0, 1, 1},
    {"7 to 20, columns taken twice or three times", 7, 5, 24, 16, 1, 2, 20, 13, 0, 0, 7, 5},
    {"middle of the source", 32, 32, 40, 40, 0, 0, 32, 32, 8, 8, 16, 16},
    {"mirrored source", 12, 10, 20, 20, 2, 2, 15, 13, 11, 9, -12, -10},
    {"mirrored destination", 12, 10, 20, 20, 18, 17, -15, -13, 0, 0, 12, 10},
    {"both mirrored", 12, 10, 20, 20, 18, 17, -7, -9, 11, 9, -12, -10},
    {"destination partly outside", 16, 16, 20, 20, -7, 12, 30, 30, 0, 0, 16, 16},
    {"source partly outside", 16, 16, 20, 20, 0, 0, 20, 20, -4, 10, 24, 12},
    {"source wholly outside", 16, 16, 20, 20, 0, 0, 20, 20, 40, 40, 8, 8},
};

TEST(StretchBltTest, MatchesThePixelRuleForEveryDepthAndOperation) {
  // The fixed seed makes a failure repeatable. All surfaces draw from this one generator in turn,
  // so adding a case or a depth changes the pixels of those that follow.
  std::mt19937 random(7);
  for (const BlitCase& c : kCases) {
    for (const std::int32_t src_bpp : {1, 4, 8, 16, 24, 32}) {
      for (const std::int32_t dest_bpp : {24, 32}) {
        for (const std::uint32_t rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT}) {
          SCOPED_TRACE(testing::Message() << c.name << ", " << src_bpp << " to " << dest_bpp
                                          << " bpp, rop " << std::hex << rop);
          const auto src = RandomSurface(c.src_width, c.src_height, src_bpp, random);
          const auto dest = RandomSurface(c.dest_width, c.dest_height, dest_bpp, random);
          cDIB expected;
          ASSERT_TRUE(expected.Create(c.dest_width, c.dest_height, dest_bpp));
          // The expected picture starts as a copy of the destination: three of the operations read
          // the old pixel, and pixels the blit does not reach must keep their value.
          std::memcpy(expected.lpBits(), dest->lpBits(), static_cast<std::size_t>(dest->Size()));

          // Columns and rows follow different rules when shrinking: columns keep the last source
          // pixel that lands on a destination, rows the first, and the one-pixel-wide exception
          // applies to columns alone. ReferenceAxis also does the clipping, so each coordinate in
          // these maps is inside its bitmap.
          const auto columns = ReferenceAxis(
              {c.x_src, c.w_src, c.x_dest, c.w_dest, c.src_width, c.dest_width, true, true});
          const auto rows = ReferenceAxis(
              {c.y_src, c.h_src, c.y_dest, c.h_dest, c.src_height, c.dest_height, false, false});
          for (const auto& [y, sy] : rows) {
            for (const auto& [x, sx] : columns) {
              // The old value is read from the picture being built. That is sound because the maps
              // hold each destination coordinate once, so no pixel is combined twice.
              const std::uint32_t d = ReferencePixel(expected, x, y);
              WriteReferencePixel(expected, x, y,
                                  ReferenceRop(rop, d, ReferencePixel(*src, sx, sy)));
            }
          }

          // Success is required in every case, including the source wholly outside, where the
          // reference maps are empty and the destination must stay as it was.
          ASSERT_TRUE(StretchBlt(dest->hDC(), c.x_dest, c.y_dest, c.w_dest, c.h_dest, src->hDC(),
                                 c.x_src, c.y_src, c.w_src, c.h_src, rop));
          // The label joins the case, both depths and the operation, so that no two comparisons of
          // this test share one.
          const std::string diff = test_support::CompareDrawings(
              "stretch-" + std::string(c.name) + "-" + std::to_string(src_bpp) + "-to-" +
                  std::to_string(dest_bpp) + "-rop-" + std::to_string(rop),
              expected.View(), dest->View());
          ASSERT_TRUE(diff.empty()) << diff;
        }
      }
    }
  }
}

// Takes the whole buffer with its row padding, so comparing two results also catches writes
// between the rows.
std::vector<std::uint8_t> Bytes(const cDIB& dib) {
  return std::vector<std::uint8_t>(dib.lpBits(), dib.lpBits() + dib.Size());
}

// The masked blit is the mask's AND followed by the colour's OR: compared with those two blits
// for every case, colour depth and destination depth, and where it cannot fuse them (a mask of
// another size or depth, a source that is the destination) it still gives their result.
TEST(StretchBltTest, MaskedBlitEqualsTheMasksAndThenTheColoursOr) {
  std::mt19937 random(13);
  const auto check = [&](const BlitCase& c, cDIB& mask, const cDIB& color, cDIB& dest,
                         cDIB& expected) {
    // What expected held before is overwritten here, which is why callers may pass any surface of
    // the same size and depth as dest.
    std::memcpy(expected.lpBits(), dest.lpBits(), static_cast<std::size_t>(dest.Size()));
    // The AND has to come first: it clears the places the OR then fills. After the OR it would cut
    // into the colour just drawn.
    StretchBlt(expected.hDC(), c.x_dest, c.y_dest, c.w_dest, c.h_dest, mask.hDC(), c.x_src,
               c.y_src, c.w_src, c.h_src, SRCAND);
    // Only the second blit's result is kept; the masked call must return the same.
    const BOOL expected_result =
        StretchBlt(expected.hDC(), c.x_dest, c.y_dest, c.w_dest, c.h_dest, color.hDC(), c.x_src,
                   c.y_src, c.w_src, c.h_src, SRCPAINT);
    EXPECT_EQ(StretchBltMasked(dest.hDC(), c.x_dest, c.y_dest, c.w_dest, c.h_dest, mask.hDC(),
                               color.hDC(), c.x_src, c.y_src, c.w_src, c.h_src),
              expected_result);
    EXPECT_EQ(Bytes(dest), Bytes(expected));
  };
  for (const BlitCase& c : kCases) {
    for (const std::int32_t color_bpp : {1, 4, 8, 16, 24, 32}) {
      for (const std::int32_t dest_bpp : {24, 32}) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", " << color_bpp << " to " << dest_bpp << " bpp");
        // The mask's two table entries are random colours too, so the AND has to go through the
        // table instead of assuming black and white.
        const auto mask = RandomSurface(c.src_width, c.src_height, 1, random);
        const auto color = RandomSurface(c.src_width, c.src_height, color_bpp, random);
        const auto dest = RandomSurface(c.dest_width, c.dest_height, dest_bpp, random);
        const auto expected = RandomSurface(c.dest_width, c.dest_height, dest_bpp, random);
        check(c, *mask, *color, *dest, *expected);
      }
    }
  }
  const BlitCase& c = kCases[1];  // 32 to 58
  // Naming std::tuple in the first element fixes the type of the list; the second pair of braces
  // converts to it.
  for (const auto& [name, mask_width, mask_bpp] :
       {std::tuple{"mask wider than the image", 40, 1}, {"mask of 4 bpp", 32, 4}}) {
    SCOPED_TRACE(name);
    const auto mask = RandomSurface(mask_width, 32, mask_bpp, random);
    const auto color = RandomSurface(32, 32, 4, random);
    const auto dest = RandomSurface(c.dest_width, c.dest_height, 32, random);
    const auto expected = RandomSurface(c.dest_width, c.dest_height, 32, random);
    check(c, *mask, *color, *dest, *expected);
  }
  {
    SCOPED_TRACE("the colour is the destination");
    // Shrinks the whole 20 x 20 surface into its own part from (2, 3) to (16, 16), so the area
    // read includes the area written.
    const BlitCase within{"within", 20, 20, 20, 20, 2, 3, 15, 14, 0, 0, 20, 20};
    const auto mask = RandomSurface(20, 20, 1, random);
    const auto color = RandomSurface(20, 20, 32, random);
    cDIB expected;
    ASSERT_TRUE(expected.Create(20, 20, 32));
    // The two blits within one bitmap: the AND changes the colour before the OR reads it.
    const auto before = Bytes(*color);
    // The expected surface begins as the colour surface, because here that is also the
    // destination.
    std::memcpy(expected.lpBits(), before.data(), before.size());
    StretchBlt(expected.hDC(), 2, 3, 15, 14, mask->hDC(), 0, 0, 20, 20, SRCAND);
    StretchBlt(expected.hDC(), 2, 3, 15, 14, expected.hDC(), 0, 0, 20, 20, SRCPAINT);
    // The colour's device context is passed twice, as destination and as colour. Reading the
    // colour before the AND has been applied would give a different picture.
    EXPECT_TRUE(StretchBltMasked(color->hDC(), within.x_dest, within.y_dest, within.w_dest,
                                 within.h_dest, mask->hDC(), color->hDC(), 0, 0, 20, 20));
    EXPECT_EQ(Bytes(*color), Bytes(expected));
  }
}

TEST(StretchBltTest, RefusalsDrawNothing) {
  std::mt19937 random(11);
  const auto src = RandomSurface(8, 8, 8, random);
  const auto dest = RandomSurface(8, 8, 32, random);
  const auto indexed_dest = RandomSurface(8, 8, 8, random);
  // Compared again after each call below, so the first call that draws on this surface is the one
  // reported.
  const std::vector<std::uint8_t> before(dest->lpBits(), dest->lpBits() + dest->Size());
  // A handle that was valid once, to tell a stale number apart from 0 and from a made-up one.
  const HDC deleted = CreateCompatibleDC(0);
  DeleteDC(deleted);
  struct Refusal {
    const char* name;
    HDC dest, src;
    std::uint32_t rop;
  } const refusals[] = {
      {"unknown raster operation", dest->hDC(), src->hDC(), 0x00FF0062},
      {"deleted source", dest->hDC(), deleted, SRCCOPY},
      {"no source", dest->hDC(), 0, SRCCOPY},
      {"unknown destination", 12345, src->hDC(), SRCCOPY},
      {"indexed destination", indexed_dest->hDC(), src->hDC(), SRCCOPY},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(StretchBlt(r.dest, 0, 0, 8, 8, r.src, 0, 0, 8, 8, r.rop));
    EXPECT_EQ(std::vector<std::uint8_t>(dest->lpBits(), dest->lpBits() + dest->Size()), before);
  }
  // A zero extent succeeds and draws nothing.
  EXPECT_TRUE(StretchBlt(dest->hDC(), 0, 0, 0, 8, src->hDC(), 0, 0, 8, 8, SRCCOPY));
  // The extent may be zero in either rectangle: the call above has no destination width, this one
  // no source height.
  EXPECT_TRUE(StretchBlt(dest->hDC(), 0, 0, 8, 8, src->hDC(), 0, 0, 8, 0, SRCCOPY));
  EXPECT_EQ(std::vector<std::uint8_t>(dest->lpBits(), dest->lpBits() + dest->Size()), before);
}

TEST(StretchBltTest, HostileExtentsStayInsideBothBitmaps) {
  std::mt19937 random(3);
  const auto src = RandomSurface(16, 16, 4, random);
  const auto dest = RandomSurface(20, 20, 32, random);
  struct Extents {
    std::int32_t w_dest, h_dest, w_src, h_src;
  } const extents[] = {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN},
                       {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX},
                       {INT32_MAX, -1, INT32_MIN, 1}};
  // The second set walks left from INT32_MIN / 2 by INT32_MIN, ending at -1073741824 - 2147483647
  // = -3221225471, which does not fit in 32 bits, so end points need wider arithmetic. Only the
  // return value is checked here, not the pixels.
  for (const Extents& e : extents) {
    EXPECT_TRUE(StretchBlt(dest->hDC(), INT32_MIN / 2, 5, e.w_dest, e.h_dest, src->hDC(), -100,
                           INT32_MAX, e.w_src, e.h_src, SRCPAINT));
  }
}

TEST(StretchBltTest, ModeIsKeptPerDeviceContext) {
  cDIB dib;
  ASSERT_TRUE(dib.Create(2, 2, 32));
  // SetStretchBltMode returns the mode it replaces, so this also shows that a new device context
  // starts with BLACKONWHITE.
  EXPECT_EQ(SetStretchBltMode(dib.hDC(), COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dib.hDC(), HALFTONE), COLORONCOLOR);
  EXPECT_EQ(GetStretchBltMode(dib.hDC()), HALFTONE);
  // 0 means refused. Neither the unknown mode here nor the unknown handle below may disturb the
  // HALFTONE set before, which the last line confirms.
  EXPECT_EQ(SetStretchBltMode(dib.hDC(), 9), 0);
  EXPECT_EQ(SetStretchBltMode(777, COLORONCOLOR), 0);
  EXPECT_EQ(GetStretchBltMode(dib.hDC()), HALFTONE);
}

}  // namespace
}  // namespace morvane::platform
