// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Stretched blits between device contexts, with raster operations and stretch modes.
#pragma once

#include <cstdint>

#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"

namespace morvane::platform {

// Raster operations: how a source pixel combines with the destination pixel, on all 32 bits.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;   // destination OR source
inline constexpr std::uint32_t SRCAND = 0x008800C6;     // destination AND source
inline constexpr std::uint32_t SRCINVERT = 0x00660046;  // destination XOR source

// Stretch modes. Every mode drops or repeats whole rows and columns as COLORONCOLOR does.
inline constexpr std::int32_t BLACKONWHITE = 1;
inline constexpr std::int32_t WHITEONBLACK = 2;
inline constexpr std::int32_t COLORONCOLOR = 3;
inline constexpr std::int32_t HALFTONE = 4;

// Sets the stretch mode of hdc and returns the previous one; 0 for an unknown handle or mode.
MORVANE_EXPORT std::int32_t SetStretchBltMode(HDC hdc, std::int32_t mode);
MORVANE_EXPORT std::int32_t GetStretchBltMode(HDC hdc);

// Stretches the source rectangle of the bitmap in hdc_src (1, 4, 8, 16, 24 or 32 bpp) onto the
// destination rectangle of the bitmap in hdc_dest (24 or 32 bpp). A negative extent mirrors
// that axis; a zero extent draws nothing. Pixels outside either bitmap are left alone. False
// for unknown handles, unsupported depths and unknown raster operations, which draw nothing.
MORVANE_EXPORT BOOL StretchBlt(HDC hdc_dest, std::int32_t x_dest, std::int32_t y_dest,
                               std::int32_t width_dest, std::int32_t height_dest, HDC hdc_src,
                               std::int32_t x_src, std::int32_t y_src, std::int32_t width_src,
                               std::int32_t height_src, std::uint32_t rop);

// The source rectangle of the monochrome mask in hdc_mask with SRCAND, then the same rectangle of
// the image in hdc_color with SRCPAINT, onto one destination rectangle: exactly the two
// StretchBlt calls, and their second result, in one pass over the destination where the two
// bitmaps have one size and neither is the destination.
MORVANE_EXPORT BOOL StretchBltMasked(HDC hdc_dest, std::int32_t x_dest, std::int32_t y_dest,
                                     std::int32_t width_dest, std::int32_t height_dest,
                                     HDC hdc_mask, HDC hdc_color, std::int32_t x_src,
                                     std::int32_t y_src, std::int32_t width_src,
                                     std::int32_t height_src);

}  // namespace morvane::platform
