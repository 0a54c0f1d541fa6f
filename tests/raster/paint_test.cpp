// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "raster/dib.h"
#include "platform/gdi.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

// Checks edge drawing, rectangle filling, rectangle arithmetic and colour translation. The drawing
// tests fill a small surface with a background value, paint through its device context, and
// compare the pixels with pictures made of letters, where a dot is a pixel nobody wrote. The
// background therefore has to differ from each colour a test paints, and the legend's colours from
// one another, or the pictures could not tell them apart.
constexpr std::uint32_t kUntouched = 0x00123456;

// The picture of a 32-bpp surface as rows of letters, one per pixel, from a legend of colours.
std::vector<std::string> Picture(const cDIB& dib, const std::map<std::uint32_t, char>& legend) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < dib.Width(); ++x) {
      std::uint32_t v;
      // Copying four bytes avoids reading the byte buffer through a pointer of another type. A
      // value not in the legend becomes a question mark, so a stray colour shows up in the failed
      // comparison.
      std::memcpy(&v, dib.View().At(x, y), 4);
      const auto found = legend.find(v);
      row += found != legend.end() ? found->second : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// A COLORREF keeps red in its low byte, while a 32-bpp pixel read as an integer keeps blue there,
// so the outer two bytes change places: 0x00332211 becomes 0x00112233.
std::uint32_t Pixel(COLORREF c) {
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Steps four bytes at a time over the whole buffer, so it suits 32-bpp surfaces only.
void FillUntouched(cDIB& dib) {
  for (std::int32_t i = 0; i < dib.Size(); i += 4) std::memcpy(dib.lpBits() + i, &kUntouched, 4);
}

TEST(DrawEdgeTest, EachStyleDrawsItsRings) {
  // L 3-D light, D 3-D dark shadow, S button shadow, H button highlight, . untouched.
  const std::map<std::uint32_t, char> legend = {{Pixel(GetSysColor(COLOR_3DLIGHT)), 'L'},
                                                {Pixel(GetSysColor(COLOR_3DDKSHADOW)), 'D'},
                                                {Pixel(GetSysColor(COLOR_3DSHADOW)), 'S'},
                                                {Pixel(GetSysColor(COLOR_3DHILIGHT)), 'H'},
                                                {kUntouched, '.'}};
  // In the pictures the right and bottom sides own the corners they share with the other two: a
  // raised outer ring has D at its top right and bottom left. With both rings present, the inner
  // one lies one pixel further in.
  struct Case {
    const char* name;
    std::uint32_t edge;
    std::vector<std::string> picture;  // the rectangle 1, 1 - 7, 6 in an 8 x 7 surface
  } const cases[] = {
      {"raised outer",
       BDR_RAISEDOUTER,
       {"........", ".LLLLLD.", ".L....D.", ".L....D.", ".L....D.", ".DDDDDD.", "........"}},
      {"sunken outer",
       BDR_SUNKENOUTER,
       {"........", ".SSSSSH.", ".S....H.", ".S....H.", ".S....H.", ".HHHHHH.", "........"}},
      {"raised inner alone draws ring 0",
       BDR_RAISEDINNER,
       {"........", ".HHHHHS.", ".H....S.", ".H....S.", ".H....S.", ".SSSSSS.", "........"}},
      {"sunken inner alone draws ring 0",
       BDR_SUNKENINNER,
       {"........", ".DDDDDL.", ".D....L.", ".D....L.", ".D....L.", ".LLLLLL.", "........"}},
      {"raised",
       EDGE_RAISED,
       {"........", ".LLLLLD.", ".LHHHSD.", ".LH..SD.", ".LSSSSD.", ".DDDDDD.", "........"}},
      {"sunken",
       EDGE_SUNKEN,
       {"........", ".SSSSSH.", ".SDDDLH.", ".SD..LH.", ".SLLLLH.", ".HHHHHH.", "........"}},
      {"etched",
       EDGE_ETCHED,
       {"........", ".SSSSSH.", ".SHHHSH.", ".SH..SH.", ".SSSSSH.", ".HHHHHH.", "........"}},
      {"bump",
       EDGE_BUMP,
       {"........", ".LLLLLD.", ".LDDDLD.", ".LD..LD.", ".LLLLLD.", ".DDDDDD.", "........"}},
      {"no edge bits",
       0,
       {"........", "........", "........", "........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cDIB dib;
    ASSERT_TRUE(dib.Create(8, 7, 32));
    FillUntouched(dib);
    // The right and bottom coordinates are exclusive, so the edge covers columns 1 to 6 and rows 1
    // to 5. The one-pixel margin around it shows any write outside.
    const RECT rect{1, 1, 7, 6};
    EXPECT_TRUE(DrawEdge(dib.hDC(), &rect, c.edge, BF_RECT));
    EXPECT_EQ(Picture(dib, legend), c.picture);
  }
}

TEST(DrawEdgeTest, RectanglesPartlyOutsideAreClipped) {
  cDIB dib;
  ASSERT_TRUE(dib.Create(4, 4, 32));
  FillUntouched(dib);
  // Only the right and bottom sides fall on the surface, the outer ring at column 2 and row 2 and
  // the inner one at column 1 and row 1.
  const RECT rect{-2, -2, 3, 3};
  EXPECT_TRUE(DrawEdge(dib.hDC(), &rect, EDGE_SUNKEN, BF_RECT));
  // The width, 2^32 - 1, does not fit in a signed 32-bit integer.
  const RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  EXPECT_TRUE(DrawEdge(dib.hDC(), &huge, EDGE_SUNKEN, BF_RECT));
  EXPECT_FALSE(DrawEdge(0, &rect, EDGE_SUNKEN, BF_RECT));
}

TEST(FillRectTest, FillsTheRectangleClippedToTheSurface) {
  cDIB dib;
  ASSERT_TRUE(dib.Create(5, 3, 32));
  FillUntouched(dib);
  const HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  // On the 5 x 3 surface this leaves columns 3 and 4 of rows 0 and 1, which are the four marks in
  // the picture.
  const RECT rect{3, -4, 9, 2};
  EXPECT_TRUE(FillRect(dib.hDC(), &rect, brush));
  EXPECT_EQ(Picture(dib, {{0x00112233, '#'}, {kUntouched, '.'}}),
            (std::vector<std::string>{"...##", "...##", "....."}));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(FillRect(dib.hDC(), &rect, brush));  // a deleted brush fills nothing

  cDIB rgb;
  ASSERT_TRUE(rgb.Create(2, 1, 24));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 0xFF));
  const RECT all{0, 0, 2, 1};
  EXPECT_TRUE(FillRect(rgb.hDC(), &all, blue));
  // Blue is stored first in each three-byte pixel. A row is padded to 8 bytes, so only the 6 that
  // hold pixels are compared.
  EXPECT_EQ(std::vector<std::uint8_t>(rgb.lpBits(), rgb.lpBits() + 6),
            (std::vector<std::uint8_t>{0xFF, 0, 0, 0xFF, 0, 0}));
  DeleteObject(blue);
}

TEST(InflateRectTest, MovesEveryEdge) {
  RECT rect{10, 71, 70, 87};
  // Negative amounts shrink the rectangle, and each side moves, so the width drops by twice 2,
  // from 60 to 56, and the height from 16 to 14.
  EXPECT_TRUE(InflateRect(&rect, -2, -1));
  EXPECT_EQ(rect, (RECT{12, 72, 68, 86}));
}

TEST(OleTranslateColorTest, RgbAndSystemColours) {
  // A top byte of 0x80 marks a system colour whose index is in the low bits: 0x8000000F asks for
  // index 15. 0x80010005 would be index 5 but for the extra bit, and is refused.
  struct Case {
    const char* name;
    std::uint32_t ole;
    HRESULT result;
    COLORREF rgb;
  } const cases[] = {
      {"RGB value", 0x00336699, S_OK, 0x00336699},
      {"application workspace", 0x8000000C, S_OK, RGB(171, 171, 171)},
      {"button face", 0x8000000F, S_OK, RGB(240, 240, 240)},
      {"highlight", 0x8000000D, S_OK, RGB(0, 120, 215)},
      {"highlight text", 0x8000000E, S_OK, RGB(255, 255, 255)},
      {"window", 0x80000005, S_OK, RGB(255, 255, 255)},
      {"window text", 0x80000008, S_OK, RGB(0, 0, 0)},
      {"index past the table", 0x80000040, E_INVALIDARG, 0},
      {"high bits beyond the index", 0x80010005, E_INVALIDARG, 0},
      {"palette index", 0x01000003, E_INVALIDARG, 0},
      {"minus one", 0xFFFFFFFF, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COLORREF rgb = 0;
    EXPECT_EQ(OleTranslateColor(c.ole, 0, &rgb), c.result);
    // Failing rows expect black, as window text does, so the result code is what separates the
    // two.
    EXPECT_EQ(rgb, c.rgb);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

}  // namespace
}  // namespace morvane::platform
