// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Fonts, the text colour, text measurement and single-line text drawing. Text is UTF-8; a
// malformed sequence reads as U+FFFD. Glyphs are placed at whole-pixel advances with neither
// kerning nor shaping, so what GetTextExtentPoint32 measures is what DrawTextA draws.
//
// Threads: text may be measured and drawn on several threads at once, each with its own device
// contexts and fonts (gdi.h). Faces are shared; each thread keeps its own cache of glyphs.
#pragma once

#include <cstdint>
#include <string_view>

#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"

namespace morvane::platform {

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Format bits of DrawTextA.
inline constexpr std::uint32_t DT_LEFT = 0x0;
inline constexpr std::uint32_t DT_TOP = 0x0;
inline constexpr std::uint32_t DT_CENTER = 0x1;
inline constexpr std::uint32_t DT_RIGHT = 0x2;
inline constexpr std::uint32_t DT_VCENTER = 0x4;
inline constexpr std::uint32_t DT_BOTTOM = 0x8;
inline constexpr std::uint32_t DT_SINGLELINE = 0x20;
inline constexpr std::uint32_t DT_NOCLIP = 0x100;
inline constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr std::uint32_t DT_WORD_ELLIPSIS = 0x40000;

// A font of the family face_name, looked up through fontconfig. height < 0 is the em size in
// pixels, height > 0 the line height (ascent + descent) in pixels, 0 the size of the stock font
// (an em of 11 pixels); em sizes are kept within 1 .. 256 pixels. A name no installed face has
// gives DejaVu Sans, as does a face whose file does not load. 0 only when no face loads at all
// (ERROR_FILE_NOT_FOUND) or the handle table is full.
MORVANE_EXPORT HFONT CreateFontA(std::int32_t height, std::string_view face_name);
// Whether an installed face has the family name face_name, so that CreateFontA draws with it
// rather than with DejaVu Sans.
MORVANE_EXPORT bool IsFontInstalled(std::string_view face_name);

// The colour glyphs are drawn in (black in a new device context). Each returns the colour held
// before, or CLR_INVALID for an unknown device context.
MORVANE_EXPORT COLORREF SetTextColor(HDC hdc, COLORREF color);
MORVANE_EXPORT COLORREF GetTextColor(HDC hdc);

// The size of the text in the device context's font: the sum of the glyph advances by the line
// height. Works whatever bitmap the device context holds.
MORVANE_EXPORT BOOL GetTextExtentPoint32(HDC hdc, std::string_view text, SIZE* size);

// Draws the text as one line into the rectangle, in the text colour, antialiased over what is
// there (no background), onto a 24- or 32-bpp bitmap; the fourth byte of a 32-bpp pixel is left
// alone. The line box (the advances by the line height) is placed by DT_LEFT, DT_CENTER (the
// spare pixel of an odd difference to the right) or DT_RIGHT, and DT_TOP, DT_VCENTER or
// DT_BOTTOM; DT_SINGLELINE is implied. Ink is clipped to the rectangle, unless DT_NOCLIP, and to
// the bitmap. With DT_END_ELLIPSIS or DT_WORD_ELLIPSIS, a text wider than the rectangle is cut
// after the last character that leaves room for an ellipsis (U+2026, or "..." when the face
// lacks it), which is drawn after it. The rectangle is not changed. Returns the line height, or
// 0 for an unknown device context, a null rectangle or a bitmap of another depth.
MORVANE_EXPORT std::int32_t DrawTextA(HDC hdc, std::string_view text, RECT* rect,
                                      std::uint32_t format);

}  // namespace morvane::platform
