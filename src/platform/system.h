// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// System colours and metrics of the platform, and the translation of OLE colours.
#pragma once

#include <cstdint>

#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"

namespace morvane::platform {

inline constexpr std::int32_t COLOR_WINDOW = 5;
inline constexpr std::int32_t COLOR_WINDOWTEXT = 8;
inline constexpr std::int32_t COLOR_APPWORKSPACE = 12;
inline constexpr std::int32_t COLOR_HIGHLIGHT = 13;
inline constexpr std::int32_t COLOR_HIGHLIGHTTEXT = 14;
inline constexpr std::int32_t COLOR_BTNFACE = 15;
inline constexpr std::int32_t COLOR_3DSHADOW = 16;
inline constexpr std::int32_t COLOR_3DHILIGHT = 20;
inline constexpr std::int32_t COLOR_3DDKSHADOW = 21;
inline constexpr std::int32_t COLOR_3DLIGHT = 22;

inline constexpr std::int32_t SM_CXVSCROLL = 2;
inline constexpr std::int32_t SM_CYHSCROLL = 3;

// The colour of a display element in the default light scheme; 0 for an unknown index.
MORVANE_EXPORT COLORREF GetSysColor(std::int32_t index);
// Widths of the display's elements in pixels; 0 for an unknown index.
MORVANE_EXPORT std::int32_t GetSystemMetrics(std::int32_t index);

// An OLE colour is an RGB value (top byte 0) or, with the top bit set, 0x80000000 plus a system
// colour index. S_OK and the RGB value, or E_INVALIDARG for anything else.
MORVANE_EXPORT HRESULT OleTranslateColor(std::uint32_t ole_color, HANDLE palette, COLORREF* rgb);

}  // namespace morvane::platform
