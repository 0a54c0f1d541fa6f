// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Module functions of the view: colour translation, the two edge routines and the scroll bar's
// width.
#pragma once

#include <cstdint>

#include "platform/gdi_types.h"

namespace morvane::mFunctions {

// The RGB value of an OLE colour, or -1 when it does not translate.
std::int32_t TranslateColor(std::uint32_t ole_color);

// Draw the frame of an edge style (0 to 7; any other value draws nothing) on the rectangle.
void DrawThumbEdge(platform::HDC hDC, std::int32_t style, const platform::RECT& rect);
void DrawLabelEdge(platform::HDC hDC, std::int32_t style, const platform::RECT& rect);

// The system width of a vertical scroll bar, 16 when the system gives none.
std::int32_t GetScrollBarWidth();

}  // namespace morvane::mFunctions
