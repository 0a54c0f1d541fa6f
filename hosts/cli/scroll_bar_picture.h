// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The control's scroll bar drawn as a standard vertical scroll bar looks, for pictures of what
// a user sees: raised arrow buttons at both ends, the track between them and a raised thumb
// whose length is the page's share of the range (LargeChange of Max + LargeChange, at least 8
// pixels) placed by Value. Disabled (the control or the bar), or with nothing to scroll, the
// arrows are greyed and there is no thumb.
#pragma once

#include <cstdint>

#include <morvane/host/scroll_bar.h>
#include <morvane/platform/pixel_view.h>

namespace morvane::cli {

// Where the thumb lies along the bar, in pixels from its top; length 0 for none.
struct ScrollThumb {
  std::int32_t top = 0;
  std::int32_t length = 0;
};
ScrollThumb ThumbOf(const host::VScroll& bar, bool enabled);

// Draws the bar at its place into a 32-bpp picture of blue, green, red and an unused byte;
// nothing when the bar is hidden or has no size.
void DrawScrollBar(const host::VScroll& bar, bool enabled, const platform::PixelView& picture);

}  // namespace morvane::cli
