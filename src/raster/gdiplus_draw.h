// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// mGDIplus: drawing of 32-bpp surfaces through the platform's alpha-compositing interface. Any
// thread may draw, while a start-up token of the interface is live (gdiplus.h).
#pragma once

#include <cstdint>

#include "raster/dib.h"

namespace morvane::mGDIplus {

// Draws the source rectangle of a 32-bpp surface into the destination rectangle of hDC, blended
// over what is there by the surface's alpha bytes, with interpolation mode iQuality (0 to 7).
// 0 when it drew, or nothing to draw because the surface is not 32 bpp; otherwise the status of
// the first step that failed.
std::int32_t StretchAlphaGdip(const cDIB& Dib, std::int32_t hDC, std::int32_t iDstX,
                              std::int32_t iDstY, std::int32_t iDstWidth, std::int32_t iDstHeight,
                              std::int32_t iSrcX, std::int32_t iSrcY, std::int32_t iSrcWidth,
                              std::int32_t iSrcHeight, std::int32_t iQuality);

}  // namespace morvane::mGDIplus
