// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/functions.h"

#include <array>
#include <optional>

#include "host/user_control.h"
#include "platform/paint.h"
#include "platform/system.h"

namespace morvane::mFunctions {
namespace {

using namespace platform;

// The edge bits of each style, in the order of the style values.
constexpr std::array<std::uint32_t, 8> kEdgeOfStyle = {
    BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENOUTER, BDR_SUNKENINNER,
    EDGE_RAISED,     EDGE_SUNKEN,     EDGE_ETCHED,     EDGE_BUMP,
};

void DrawStyledEdge(HDC hDC, std::int32_t style, const RECT& rect) {
  // The range check comes before the lookup, so a style outside the table becomes edge 0 instead
  // of an index past its end: 5 gives EDGE_SUNKEN, while -1 and 8 give 0.
  const std::uint32_t edge = style >= 0 && style < static_cast<std::int32_t>(kEdgeOfStyle.size())
                                 ? kEdgeOfStyle[style]
                                 : 0;
  // DrawEdge takes a pointer to a writable RECT, so it gets a copy; PaintRows still reads its
  // thumb rectangle after the edge is drawn.
  RECT copy = rect;
  DrawEdge(hDC, &copy, edge, BF_RECT);
}

}  // namespace

std::int32_t TranslateColor(std::uint32_t ole_color) {
  const std::optional<COLORREF> rgb = host::TranslateColor(ole_color);
  return rgb ? static_cast<std::int32_t>(*rgb) : -1;
}

void DrawThumbEdge(HDC hDC, std::int32_t style, const RECT& rect) {
  DrawStyledEdge(hDC, style, rect);
}

void DrawLabelEdge(HDC hDC, std::int32_t style, const RECT& rect) {
  DrawStyledEdge(hDC, style, rect);
}

std::int32_t GetScrollBarWidth() {
  // GetSystemMetrics reports failure as 0, which the test below turns into 16, so UpdateScrollBar
  // has a positive width to subtract and to give the bar.
  const std::int32_t width = GetSystemMetrics(SM_CXVSCROLL);
  return width >= 1 ? width : 16;
}

}  // namespace morvane::mFunctions
