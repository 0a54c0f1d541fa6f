// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/system.h"

#include <array>

namespace morvane::platform {
namespace {

constexpr std::array<COLORREF, 31> kSystemColors = {
    RGB(200, 200, 200),  //  0 scroll bar
    RGB(0, 0, 0),        //  1 desktop
    RGB(153, 180, 209),  //  2 active caption
    RGB(191, 205, 219),  //  3 inactive caption
    RGB(240, 240, 240),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(100, 100, 100),  //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(0, 0, 0),        //  9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application workspace
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3-D dark shadow
    RGB(227, 227, 227),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 unassigned
    RGB(0, 102, 204),    // 26 hot-tracked item
    RGB(185, 209, 234),  // 27 active caption gradient
    RGB(215, 228, 242),  // 28 inactive caption gradient
    RGB(0, 120, 215),    // 29 menu highlight
    RGB(240, 240, 240),  // 30 menu bar
};

}  // namespace

COLORREF GetSysColor(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(kSystemColors.size())
             ? kSystemColors[static_cast<std::size_t>(index)]
             : 0;
}

std::int32_t GetSystemMetrics(std::int32_t index) {
  return index == SM_CXVSCROLL || index == SM_CYHSCROLL ? 17 : 0;
}

HRESULT OleTranslateColor(std::uint32_t ole_color, HANDLE /*palette*/, COLORREF* rgb) {
  COLORREF result;
  if ((ole_color & 0xFF000000u) == 0) {
    result = ole_color;
  } else if ((ole_color & 0xFFFFFF00u) == 0x80000000u &&
             (ole_color & 0xFFu) < kSystemColors.size() && (ole_color & 0xFFu) != 25) {
    result = kSystemColors[ole_color & 0xFFu];
  } else {
    return E_INVALIDARG;
  }
  if (rgb != nullptr) *rgb = result;
  return S_OK;
}

}  // namespace morvane::platform
