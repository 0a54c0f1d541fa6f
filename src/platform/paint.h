// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Solid fills, rectangle arithmetic and three-dimensional edges.
#pragma once

#include <cstdint>

#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"

namespace morvane::platform {

// Edge bits of DrawEdge: an outer ring (raised or sunken) and an inner one.
inline constexpr std::uint32_t BDR_RAISEDOUTER = 0x1;
inline constexpr std::uint32_t BDR_SUNKENOUTER = 0x2;
inline constexpr std::uint32_t BDR_RAISEDINNER = 0x4;
inline constexpr std::uint32_t BDR_SUNKENINNER = 0x8;
inline constexpr std::uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr std::uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr std::uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr std::uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// Sides of DrawEdge.
inline constexpr std::uint32_t BF_LEFT = 0x1;
inline constexpr std::uint32_t BF_TOP = 0x2;
inline constexpr std::uint32_t BF_RIGHT = 0x4;
inline constexpr std::uint32_t BF_BOTTOM = 0x8;
inline constexpr std::uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;

MORVANE_EXPORT HBRUSH CreateSolidBrush(COLORREF color);

// Fills the rectangle, clipped to the bitmap of hdc, with the brush's colour (the fourth byte of
// a 32-bpp pixel becomes 0). False for unknown handles or a bitmap that is not 24 or 32 bpp.
MORVANE_EXPORT BOOL FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

// Moves each edge outwards by dx, dy (inwards when negative).
MORVANE_EXPORT BOOL InflateRect(RECT* rect, std::int32_t dx, std::int32_t dy);

// Draws a frame along the inside of the rectangle in the system's 3-D colours: the outer bit
// draws ring 0, the inner bit ring 1 (ring 0 when there is no outer bit). Each ring's top and
// left sides take the top-left colour, its bottom and right sides the bottom-right colour,
// which also takes the top-right and bottom-left corner pixels. The inside is left alone.
MORVANE_EXPORT BOOL DrawEdge(HDC hdc, const RECT* rect, std::uint32_t edge, std::uint32_t flags);

}  // namespace morvane::platform
