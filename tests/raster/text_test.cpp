// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "raster/dib.h"
#include "platform/font_cache_p.h"
#include "platform/gdi.h"

namespace morvane::platform {
namespace {

// Draws and measures text on small bitmaps and reads the pixels back to check placement, clipping,
// shortening, blending, font selection and the glyph cache. Drawings are usually reduced to the
// box of non-white pixels or to their raw bytes, and the expected result often comes from a second
// drawing or a measurement, so glyph shapes need not be written down. Text colour and selected
// font are state of a device context, while the glyph cache statistics are read without naming
// one.
constexpr std::uint8_t kMarker = 0x5A;  // the fourth byte of every 32-bpp background pixel
constexpr std::uint32_t kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The offset is in whole bytes, so this suits 24 and 32 bpp. An x equal to the width is allowed
// where the row has padding, and then gives the first padding byte.
std::uint8_t* PixelAt(const cDIB& dib, std::int32_t x, std::int32_t y) {
  return dib.View().Row(y) + x * dib.BPP() / 8;
}

// Pixels are stored blue first, so the bytes are read in reverse.
Rgb At(const cDIB& dib, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = PixelAt(dib, x, y);
  return {p[2], p[1], p[0]};
}

// Writes pixels only and leaves row padding as it was, which the 24-bpp test relies on.
void Paint(cDIB& dib, Rgb background) {
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    for (std::int32_t x = 0; x < dib.Width(); ++x) {
      std::uint8_t* p = PixelAt(dib, x, y);
      p[0] = background.b;
      p[1] = background.g;
      p[2] = background.r;
      if (dib.BPP() == 32) p[3] = kMarker;
    }
  }
}

// A surface of that size painted white.
struct Surface {
  cDIB dib;
  Surface(std::int32_t width, std::int32_t height, std::int32_t bpp = 32) {
    EXPECT_TRUE(dib.Create(width, height, bpp));
    Paint(dib, {255, 255, 255});
  }
  HDC hdc() const { return dib.hDC(); }
};

// The smallest rectangle holding every pixel that is not white; empty when none is.
RECT InkBox(const cDIB& dib) {
  // Starts inside out so that the first inked pixel sets all four sides: a lone pixel at 5, 7
  // gives 5, 7 - 6, 8, with right and bottom exclusive. If no pixel is inked, left stays at the
  // width and right at 0, which the return statement turns into an empty rectangle.
  RECT box{dib.Width(), dib.Height(), 0, 0};
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    for (std::int32_t x = 0; x < dib.Width(); ++x) {
      if (At(dib, x, y) == Rgb{255, 255, 255}) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box.left < box.right ? box : RECT{0, 0, 0, 0};
}

// Inverted rectangles count as empty too.
bool IsEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Takes in padding and fourth bytes as well as colours, so comparing two results is stricter than
// comparing what is visible.
std::vector<std::uint8_t> Bytes(const cDIB& dib) {
  return {dib.lpBits(), dib.lpBits() + dib.Size()};
}

SIZE Extent(HDC hdc, std::string_view text) {
  // No text measures -1, so a call that reported success without filling in the size would be
  // noticed.
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32(hdc, text, &size));
  return size;
}

// The rectangle is taken by value because DrawTextA wants a pointer to a modifiable one; callers
// can pass a temporary, and their own copy stays as it was.
std::int32_t Draw(HDC hdc, std::string_view text, RECT rect, std::uint32_t format) {
  return DrawTextA(hdc, text, &rect, format);
}

// A font selected into hdc for the life of the object.
class Selected {
 public:
  // Members are initialised in the order they are declared, so font_ must stay ahead of previous_:
  // the font has to exist before it is selected. The device context must outlive this object.
  Selected(HDC hdc, std::int32_t height, std::string_view face)
      : hdc_(hdc), font_(CreateFontA(height, face)), previous_(SelectObject(hdc, font_)) {
    EXPECT_NE(previous_, 0);
  }
  ~Selected() {
    // The old font goes back first, because DeleteObject refuses a font that a device context
    // still holds.
    SelectObject(hdc_, previous_);
    DeleteObject(font_);
  }
  // A copy would restore and delete the same font a second time.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC hdc_;
  HFONT font_;
  HGDIOBJ previous_;
};

TEST(TextExtentTest, StockFontLineIsThirteenPixels) {
  Surface s(1, 1);
  EXPECT_EQ(Extent(s.hdc(), "W").cy, 13);
  EXPECT_EQ(Extent(s.hdc(), "").cx, 0);
  EXPECT_GT(Extent(s.hdc(), "WW").cx, Extent(s.hdc(), "W").cx);
  // Advances add up exactly, with no rounding or kerning between the two letters.
  EXPECT_EQ(Extent(s.hdc(), "WW").cx, 2 * Extent(s.hdc(), "W").cx);
  EXPECT_LT(Extent(s.hdc(), "i").cx, Extent(s.hdc(), "W").cx);
}

TEST(TextExtentTest, HeightOfAFont) {
  // The sign of the height picks its meaning: a negative one gives the em size, a positive one the
  // height of the whole line, and zero the stock size. So -11 matches the stock font, whose line
  // is 13 pixels, while 9 gives a line of exactly 9.
  struct Case {
    const char* name;
    std::int32_t height;
    std::string_view face;
    std::int32_t line;  // 0: the same as the stock font's, width included
  } const cases[] = {
      {"zero is the stock size", 0, "DejaVu Sans", 0},
      {"an em of 11 pixels is the stock size", -11, "DejaVu Sans", 0},
      {"unknown face falls back", 0, "No Such Face 1234", 0},
      {"empty name falls back", 0, "", 0},
      {"malformed name falls back", 0, "\xFF\xFE", 0},
      {"positive height is the line height", 9, "DejaVu Sans", 9},
      {"positive height 20", 20, "DejaVu Sans", 20},
      {"positive height 37", 37, "DejaVu Sans", 37},
      {"positive height 100", 100, "DejaVu Sans", 100},
  };
  Surface s(1, 1);
  const SIZE stock = Extent(s.hdc(), "Width");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selected font(s.hdc(), c.height, c.face);
    if (c.line == 0) {
      EXPECT_EQ(Extent(s.hdc(), "Width"), stock);
    } else {
      EXPECT_EQ(Extent(s.hdc(), "Width").cy, c.line);
    }
  }
}

TEST(TextExtentTest, NamedFaceIsUsed) {
  // Every glyph of a monospaced face has the same advance; the proportional fallback's do not.
  const std::string_view names[] = {"DejaVu Sans Mono", "dejavu sans MONO", "DejaVuSansMono"};
  Surface s(1, 1);
  // The stock font must be proportional, or the equal widths below would also hold if the named
  // face were ignored.
  ASSERT_NE(Extent(s.hdc(), "iii").cx, Extent(s.hdc(), "WWW").cx);
  for (const std::string_view name : names) {
    SCOPED_TRACE(name);
    Selected mono(s.hdc(), 0, name);
    EXPECT_EQ(Extent(s.hdc(), "iii").cx, Extent(s.hdc(), "WWW").cx);
  }
}

TEST(TextExtentTest, EmSizesAreBounded) {
  Surface s(1, 1);
  SIZE previous{0, 0};
  // Each height must measure the same as the one before, so the limit on the em is no higher than
  // 256. INT32_MIN has no positive counterpart in 32 bits, which makes it the hard case for
  // turning a negative height into an em size.
  for (const std::int32_t height : {INT32_MIN, -100000, -256}) {
    Selected font(s.hdc(), height, "DejaVu Sans");
    const SIZE size = Extent(s.hdc(), "W");
    EXPECT_LE(size.cy, 300);
    if (previous.cy != 0) {
      EXPECT_EQ(size, previous);
    }
    previous = size;
  }
  Selected tiny(s.hdc(), 1, "DejaVu Sans");
  EXPECT_EQ(Extent(s.hdc(), "W").cy, 1);
}

TEST(TextExtentTest, MalformedUtf8ReadsAsReplacementCharacters) {
  // A sequence cut short counts as one replacement character for the part that could still have
  // become valid: E2 80 gives one. Bytes that can never start or continue a valid sequence count
  // singly, so the overlong C0 AF gives two and the surrogate ED A0 80 gives three.
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view same_as;
  } const cases[] = {
      {"stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
      {"invalid byte", "a\xFFz", "a\xEF\xBF\xBDz"},
      {"truncated sequence is one character", "a\xE2\x80z", "a\xEF\xBF\xBDz"},
      {"truncated at the end", "a\xF0\x9F\x98", "a\xEF\xBF\xBD"},
      {"overlong encoding", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"two-byte character", "\xC3\xA9", "\xC3\xA9"},
  };
  Surface s(1, 1);
  const std::int32_t replacement = Extent(s.hdc(), "\xEF\xBF\xBD").cx;
  ASSERT_NE(replacement, Extent(s.hdc(), "\xC3\xA9").cx);  // the cases can tell them apart
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Extent(s.hdc(), c.text), Extent(s.hdc(), c.same_as));
  }
  EXPECT_GT(Extent(s.hdc(), "\xC3\xA9").cx, 0);
}

TEST(DrawTextTest, CentresTheLineBox) {
  Surface s(200, 60);
  const std::string_view text = "HOH";
  const SIZE size = Extent(s.hdc(), text);
  const RECT rect{10, 5, 190, 55};
  // The rectangle is 180 by 50. With a 13-pixel line, 37 rows are spare: 18 go above the text and
  // 19 below.
  const std::int32_t spare_x = 180 - size.cx, spare_y = 50 - size.cy;
  ASSERT_EQ(spare_x % 2, 1);  // the odd pixel goes to the right
  ASSERT_EQ(spare_y % 2, 1);  // and to the bottom
  EXPECT_EQ(Draw(s.hdc(), text, rect, kCentred), 13);
  const RECT centred = InkBox(s.dib);

  Surface top_left(200, 60);
  Draw(top_left.hdc(), text, rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
  // Drawn at the top left, the ink shows how far the glyphs sit inside their line box, so the
  // expected position needs no font metrics.
  const RECT placed = InkBox(top_left.dib);
  // The same ink, moved by the centring offsets of the line box.
  const std::int32_t dx = spare_x / 2, dy = spare_y / 2;
  EXPECT_EQ(centred,
            (RECT{placed.left + dx, placed.top + dy, placed.right + dx, placed.bottom + dy}));
  // And the ink of these capitals is centred in the rectangle within a pixel.
  EXPECT_NEAR(centred.left - rect.left, rect.right - centred.right, 2);
  EXPECT_NEAR(centred.top - rect.top, rect.bottom - centred.bottom, 2);
}

TEST(DrawTextTest, AlignsToEachSide) {
  struct Case {
    const char* name;
    std::uint32_t format;
    // For right-aligned rows x is the right edge of the rectangle, and the text width is taken off
    // below, since it is known only after measuring. The bottom rows put the line's top at 55 - 13
    // = 42.
    std::int32_t x, y;  // of the line box
  } const cases[] = {
      {"left top", DT_LEFT | DT_TOP, 10, 5},
      {"right", DT_RIGHT, 190, 5},
      {"bottom", DT_BOTTOM, 10, 55 - 13},
      {"right bottom", DT_RIGHT | DT_BOTTOM, 190, 55 - 13},
  };
  Surface reference(200, 60);
  const SIZE size = Extent(reference.hdc(), "Hx");
  Draw(reference.hdc(), "Hx", {0, 0, 200, 60}, DT_LEFT | DT_TOP);
  // The reference line box starts at 0, 0, so adding a case's x and y to its ink box gives the
  // expected one directly.
  const RECT at_origin = InkBox(reference.dib);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(200, 60);
    Draw(s.hdc(), "Hx", {10, 5, 190, 55}, c.format | DT_SINGLELINE);
    const std::int32_t x = c.format & DT_RIGHT ? c.x - size.cx : c.x;
    EXPECT_EQ(InkBox(s.dib), (RECT{at_origin.left + x, at_origin.top + c.y, at_origin.right + x,
                                   at_origin.bottom + c.y}));
  }
}

TEST(DrawTextTest, ClipsToTheRectangleAndTheBitmap) {
  // The text is wider than the small rectangles. In the inverted case without clipping, the line
  // is still centred on the midpoint, about 20, 12, which lies on the bitmap, so ink appears.
  struct Case {
    const char* name;
    RECT rect;
    std::uint32_t format;
    RECT allowed;  // where ink may fall
    bool ink;
  } const cases[] = {
      {"small rectangle", {20, 10, 26, 15}, kCentred, {20, 10, 26, 15}, true},
      {"left edge", {3, 0, 40, 30}, DT_RIGHT | DT_VCENTER, {3, 0, 40, 30}, true},
      {"beyond the bitmap", {-50, -50, 90, 80}, kCentred, {0, 0, 40, 30}, true},
      {"empty", {20, 10, 20, 25}, kCentred, {0, 0, 0, 0}, false},
      {"inverted", {30, 20, 10, 5}, kCentred, {0, 0, 0, 0}, false},
      {"inverted without clipping", {30, 20, 10, 5}, kCentred | DT_NOCLIP, {0, 0, 40, 30}, true},
      {"outside the bitmap", {100, 100, 200, 200}, kCentred | DT_NOCLIP, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(40, 30);
    // The line height is returned even when clipping leaves nothing to draw.
    EXPECT_EQ(Draw(s.hdc(), "WWWWWW", c.rect, c.format), 13);
    const RECT ink = InkBox(s.dib);
    EXPECT_EQ(!IsEmpty(ink), c.ink);
    if (c.ink) {
      EXPECT_TRUE(Inside(ink, c.allowed));
    }
  }

  Surface s(40, 30);
  // The first case again without clipping: the ink must now leave the rectangle, which shows that
  // clipping was what held it in.
  Draw(s.hdc(), "WWWWWW", {20, 10, 26, 15}, kCentred | DT_NOCLIP);
  EXPECT_FALSE(Inside(InkBox(s.dib), {20, 10, 26, 15}));
}

// The longest start of the text that leaves room for an ellipsis in that width.
std::string Shortened(HDC hdc, std::string_view text, std::int32_t width) {
  // Removes one byte at a time, which is one character only for ASCII text such as the cases use.
  // If even the ellipsis is too wide, the result is the ellipsis alone.
  std::string start(text);
  while (!start.empty() && Extent(hdc, start + "\xE2\x80\xA6").cx > width) start.pop_back();
  return start + "\xE2\x80\xA6";
}

TEST(DrawTextTest, EllipsisEndsATextTooWide) {
  struct Case {
    const char* name;
    std::string_view text;
    std::int32_t width;  // 0: exactly the width of "The quick…"
    std::uint32_t ellipsis;
  } const cases[] = {
      {"word ellipsis", "The quick brown fox jumps over", 60, DT_WORD_ELLIPSIS},
      {"end ellipsis", "The quick brown fox jumps over", 60, DT_END_ELLIPSIS},
      {"caption", "256x256 ARGB color", 56, DT_WORD_ELLIPSIS},
      {"narrow", "Width", 12, DT_WORD_ELLIPSIS},
      {"a start that fits exactly is kept", "The quick brown", 0, DT_WORD_ELLIPSIS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(100, 22);
    // The exact width tests the boundary: a comparison that rejected equality would drop the k of
    // quick.
    const std::int32_t width = c.width != 0 ? c.width : Extent(s.hdc(), "The quick\xE2\x80\xA6").cx;
    const RECT rect{10, 4, 10 + width, 18};
    Draw(s.hdc(), c.text, rect, kCentred | c.ellipsis);
    const RECT ink = InkBox(s.dib);
    EXPECT_TRUE(Inside(ink, rect));
    // Another character would have been kept if it fitted, so the unused width is less than a wide
    // letter such as W. The 2 allows for blank columns at the ends of the ink.
    EXPECT_GE(ink.right - ink.left, width - Extent(s.hdc(), "W").cx - 2);

    Surface clipped(100, 22);
    Draw(clipped.hdc(), c.text, rect, kCentred);
    // Without the ellipsis flag the text is merely cut at the rectangle, so the same bytes would
    // mean the flag did nothing.
    EXPECT_NE(Bytes(s.dib), Bytes(clipped.dib));

    // It is the drawing of the longest start that fits with an ellipsis.
    Surface expected(100, 22);
    Draw(expected.hdc(), Shortened(s.hdc(), c.text, width), rect, kCentred);
    EXPECT_EQ(Bytes(s.dib), Bytes(expected.dib));
  }

  Surface fits(100, 22), plain(100, 22);
  // A text that fits must come out the same with or without the flag.
  Draw(fits.hdc(), "Wide", {0, 0, 100, 22}, kCentred | DT_WORD_ELLIPSIS);
  Draw(plain.hdc(), "Wide", {0, 0, 100, 22}, kCentred);
  EXPECT_EQ(Bytes(fits.dib), Bytes(plain.dib));
}

TEST(DrawTextTest, InkIsTheTextColourBlendedOverTheBitmap) {
  struct Case {
    const char* name;
    Rgb background;
    Rgb color;
  } const cases[] = {
      {"dark on white", {255, 255, 255}, {0x20, 0x80, 0xC0}},
      {"light on dark", {0x10, 0x30, 0x50}, {0xF0, 0xE0, 0x05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(60, 50);
    Paint(s.dib, c.background);
    // The call returns the colour it replaces, which is black in a new device context.
    EXPECT_EQ(SetTextColor(s.hdc(), RGB(c.color.r, c.color.g, c.color.b)), RGB(0, 0, 0));
    Selected big(s.hdc(), -40, "DejaVu Sans");
    Draw(s.hdc(), "H", {0, 0, 60, 50}, kCentred);

    bool full = false, partial = false;
    for (std::int32_t y = 0; y < 50; ++y) {
      for (std::int32_t x = 0; x < 60; ++x) {
        const Rgb p = At(s.dib, x, y);
        // Blending must leave the fourth byte alone, also in pixels that take ink.
        ASSERT_EQ(PixelAt(s.dib, x, y)[3], kMarker);
        if (p == c.background) continue;
        full = full || p == c.color;
        // Some coverage a gives every channel as d + (c - d) x a / 255, rounded.
        int coverage = 0;
        // One coverage has to explain all three channels together. For the dark case on white, a =
        // 128 gives 143, 191, 223; a pixel that matched in red but not in blue would fail. The
        // search starts at 1 because unchanged pixels were skipped above, so 0 can mean that no
        // coverage fits.
        for (int a = 1; a <= 255 && coverage == 0; ++a) {
          const auto mix = [a](int d, int t) {
            return static_cast<int>(std::lround(d + (t - d) * a / 255.0));
          };
          if (mix(c.background.r, c.color.r) == p.r && mix(c.background.g, c.color.g) == p.g &&
              mix(c.background.b, c.color.b) == p.b) {
            coverage = a;
          }
        }
        EXPECT_NE(coverage, 0) << x << ", " << y;
        // Leaving out coverages near either end keeps almost clear and almost solid pixels from
        // passing as antialiasing.
        partial = partial || (coverage > 10 && coverage < 245);
      }
    }
    EXPECT_TRUE(full);     // stems are solid in the text colour
    EXPECT_TRUE(partial);  // edges are antialiased
  }
}

TEST(DrawTextTest, TwentyFourBitsDrawsTheSamePixels) {
  // 13 pixels of 3 bytes leave a byte of padding at the end of each row.
  Surface rgb(13, 15, 24), rgbx(13, 15, 32);
  // The rectangle reaches 3 pixels past the bitmap on both sides, so clipping is compared between
  // the two depths as well.
  for (Surface* s : {&rgb, &rgbx}) {
    SetTextColor(s->hdc(), RGB(0x30, 0x60, 0x90));
    EXPECT_EQ(Draw(s->hdc(), "Ag", {-3, 0, 16, 15}, kCentred), 13);
  }
  ASSERT_FALSE(IsEmpty(InkBox(rgb.dib)));
  for (std::int32_t y = 0; y < 15; ++y) {
    for (std::int32_t x = 0; x < 13; ++x) EXPECT_EQ(At(rgb.dib, x, y), At(rgbx.dib, x, y));
    // Column 13 is at byte 39 of a 40-byte row, the one byte of padding.
    EXPECT_EQ(PixelAt(rgb.dib, 13, y)[0], 0);  // padding: zero from creation, not painted
  }
}

TEST(DrawTextTest, EmptyTextDrawsNothing) {
  Surface s(30, 20);
  const std::vector<std::uint8_t> before = Bytes(s.dib);
  // Empty text still has a line height, so 13 comes back although no byte changes.
  EXPECT_EQ(Draw(s.hdc(), "", {0, 0, 30, 20}, kCentred | DT_WORD_ELLIPSIS), 13);
  EXPECT_EQ(Bytes(s.dib), before);
}

TEST(DrawTextTest, HostileRectanglesDrawWithinTheBitmap) {
  // Several of these have widths, heights or midpoints that overflow 32-bit arithmetic if computed
  // directly. The last is an ordinary rectangle slightly larger than the bitmap.
  const RECT rects[] = {
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
      {INT32_MIN, 0, INT32_MIN + 1, 20},
      {INT32_MAX - 1, 0, INT32_MAX, 20},
      {0, INT32_MAX - 5, 30, INT32_MAX},
      {-5, -5, 35, 25},
  };
  const std::uint32_t formats[] = {kCentred, kCentred | DT_WORD_ELLIPSIS, DT_RIGHT | DT_BOTTOM,
                                   kCentred | DT_END_ELLIPSIS | DT_NOCLIP};
  Surface s(30, 20);
  for (const RECT& rect : rects) {
    for (const std::uint32_t format : formats) {
      EXPECT_EQ(Draw(s.hdc(), "A long caption, far too wide", rect, format), 13);
    }
  }
}

TEST(TextTest, UnusableArgumentsFail) {
  Surface s(4, 4);
  RECT rect{0, 0, 4, 4};
  SIZE size{};
  cDIB gone;
  ASSERT_TRUE(gone.Create(4, 4, 32));
  const HDC stale = gone.hDC();
  gone.Destroy();
  // Three kinds of bad handle: null, one whose device context is gone, and a live handle that
  // names a bitmap instead of a device context.
  for (const HDC hdc : {HDC{0}, stale, s.dib.hDIB()}) {
    EXPECT_EQ(DrawTextA(hdc, "x", &rect, kCentred), 0);
    EXPECT_FALSE(GetTextExtentPoint32(hdc, "x", &size));
    EXPECT_EQ(SetTextColor(hdc, 0), CLR_INVALID);
    EXPECT_EQ(GetTextColor(hdc), CLR_INVALID);
  }
  EXPECT_EQ(DrawTextA(s.hdc(), "x", nullptr, kCentred), 0);
  EXPECT_FALSE(GetTextExtentPoint32(s.hdc(), "x", nullptr));

  // A device context with its stock monochrome bitmap measures but does not draw.
  const HDC mono = CreateCompatibleDC(0);
  EXPECT_EQ(DrawTextA(mono, "x", &rect, kCentred), 0);
  EXPECT_EQ(Extent(mono, "x").cy, 13);
  DeleteDC(mono);
}

TEST(TextTest, TextColourRoundTrip) {
  Surface s(1, 1);
  EXPECT_EQ(GetTextColor(s.hdc()), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(s.hdc(), RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(s.hdc(), RGB(4, 5, 6)), RGB(1, 2, 3));
  EXPECT_EQ(GetTextColor(s.hdc()), RGB(4, 5, 6));
}

TEST(TextTest, SelectingAFontReturnsThePreviousOne) {
  Surface a(1, 1), b(1, 1);
  const HFONT big = CreateFontA(-30, "DejaVu Sans");
  ASSERT_NE(big, 0);
  // The first selection returns the stock font, which the test keeps so that it can put it back.
  const HGDIOBJ stock = SelectObject(a.hdc(), big);
  ASSERT_NE(stock, 0);
  EXPECT_GT(Extent(a.hdc(), "W").cy, 30);
  EXPECT_EQ(SelectObject(a.hdc(), big), big);

  // Selected into two device contexts at once, it is deleted only once neither holds it.
  EXPECT_EQ(SelectObject(b.hdc(), big), stock);
  // A refused deletion has to leave the font usable, since both device contexts still hold it.
  // Putting the stock font back in the first is not enough; the second must let go too.
  EXPECT_FALSE(DeleteObject(big));
  EXPECT_EQ(SelectObject(a.hdc(), stock), big);
  EXPECT_EQ(Extent(a.hdc(), "W").cy, 13);
  EXPECT_FALSE(DeleteObject(big));
  b.dib.Destroy();  // deleting a device context lets go of its font
  EXPECT_TRUE(DeleteObject(big));
  // Selecting a deleted font fails and leaves the current one in place, as the measurement further
  // down confirms.
  EXPECT_EQ(SelectObject(a.hdc(), big), 0);

  EXPECT_TRUE(DeleteObject(stock));  // the stock font stays
  EXPECT_EQ(Extent(a.hdc(), "W").cy, 13);
  EXPECT_EQ(SelectObject(a.hdc(), 0), 0);
}

TEST(TextGlyphCacheTest, RepaintsDoNotRasteriseAgain) {
  Surface s(56, 14);
  const RECT rect{0, 0, 56, 14};
  Draw(s.hdc(), "256x256 ARGB color", rect, kCentred | DT_WORD_ELLIPSIS);
  // The first drawing fills the cache, and the counter is read only then, so glyphs rasterised by
  // earlier tests do not matter. A second drawing and a measurement must not raise it.
  const std::uint64_t rasterised = GlyphCacheStatsNow().rasterised;
  Draw(s.hdc(), "256x256 ARGB color", rect, kCentred | DT_WORD_ELLIPSIS);
  Extent(s.hdc(), "256x256 ARGB color");
  EXPECT_EQ(GlyphCacheStatsNow().rasterised, rasterised);
}

TEST(TextGlyphCacheTest, StaysWithinItsBounds) {
  Surface s(40, 40);
  std::string text;
  // Gathers the 94 printable ASCII characters other than space. Stopping before 0x7F keeps the
  // counter within a signed char.
  for (char c = 0x21; c < 0x7F; ++c) text += c;
  std::size_t most = 0;
  // There are 59 em sizes, so up to 59 x 94 = 5546 different glyph images are asked for.
  for (std::int32_t em = 4; em <= 120; em += 2) {
    Selected font(s.hdc(), -em, "DejaVu Sans");
    Draw(s.hdc(), text, {0, 0, 40, 40}, kCentred);
    const GlyphCacheStats stats = GlyphCacheStatsNow();
    EXPECT_LE(stats.glyphs, kGlyphCacheMaxGlyphs);
    EXPECT_LE(stats.bytes, kGlyphCacheMaxBytes);
    // Keeps the peak, because the count may fall again when the cache makes room.
    most = std::max(most, stats.glyphs);
  }
  EXPECT_GT(most, std::size_t{1000});  // the bounds were approached, not trivially met
}

}  // namespace
}  // namespace morvane::platform
