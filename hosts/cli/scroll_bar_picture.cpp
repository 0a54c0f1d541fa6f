// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/scroll_bar_picture.h"

#include <algorithm>
#include <cstring>

#include <morvane/raster/dib.h>
#include <morvane/platform/gdi.h>
#include <morvane/platform/paint.h>
#include <morvane/platform/system.h>

namespace morvane::cli {
namespace {

constexpr std::int32_t kMinThumb = 8;
// System colours the platform header has no names for.
constexpr std::int32_t kColorScrollBar = 0, kColorGrayText = 17, kColorButtonText = 18;

// Each arrow is a square button, or half the bar when the bar is shorter than two of them.
std::int32_t ArrowLength(const host::VScroll& bar) {
  return std::min(bar.Width(), bar.Height() / 2);
}

void Fill(const cDIB& dib, std::int32_t left, std::int32_t top, std::int32_t right,
          std::int32_t bottom, std::int32_t color_index) {
  const platform::HBRUSH brush = platform::CreateSolidBrush(platform::GetSysColor(color_index));
  const platform::RECT rect{left, top, right, bottom};
  platform::FillRect(dib.hDC(), &rect, brush);
  platform::DeleteObject(brush);
}

// The face is filled first because DrawEdge paints only the rim here.
void Button(const cDIB& dib, std::int32_t top, std::int32_t length) {
  Fill(dib, 0, top, dib.Width(), top + length, platform::COLOR_BTNFACE);
  const platform::RECT rect{0, top, dib.Width(), top + length};
  platform::DrawEdge(dib.hDC(), &rect, platform::EDGE_RAISED, platform::BF_RECT);
}

// A triangle pointing up or down, centred on the button; greyed with a white relief when
// disabled.
void Arrow(const cDIB& dib, std::int32_t top, std::int32_t length, bool up, bool enabled) {
  // For a 16 by 16 button half is 4 and first is top + 6; an up arrow's rows are 1, 3, 5 and 7
  // pixels wide around column 8.
  const std::int32_t half = std::max(1, std::min(dib.Width(), length) / 4);  // rows of the glyph
  const std::int32_t cx = dib.Width() / 2;
  const std::int32_t first = top + (length - half) / 2;
  const auto glyph = [&](std::int32_t dx, std::int32_t dy, std::int32_t color) {
    for (std::int32_t row = 0; row < half; ++row) {
      const std::int32_t spread = up ? row : half - 1 - row;
      Fill(dib, cx - spread + dx, first + row + dy, cx + spread + 1 + dx, first + row + 1 + dy,
           color);
    }
  };
  if (enabled) {
    glyph(0, 0, kColorButtonText);
  } else {
    // The white copy goes first, one pixel right and down, so the grey one covers all but its
    // lower right edge.
    glyph(1, 1, platform::COLOR_3DHILIGHT);
    glyph(0, 0, kColorGrayText);
  }
}

}  // namespace

ScrollThumb ThumbOf(const host::VScroll& bar, bool enabled) {
  const std::int32_t arrow = ArrowLength(bar);
  const std::int32_t track = bar.Height() - 2 * arrow;
  // A positive Max keeps the offset below from dividing by zero, and a track of at least kMinThumb
  // keeps clamp's lower bound from passing its upper one.
  if (!enabled || bar.Max() <= 0 || track < kMinThumb) return {};
  const std::int64_t range = std::int64_t{bar.Max()} + bar.LargeChange();
  // A 16 by 132 bar has 16-pixel arrows and a track of 100; with Max 90, LargeChange 10 and Value
  // 45 the length is 10, the offset 45 and the top 61. With Value at Max the thumb rests against
  // the lower arrow.
  const auto length = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(track * std::int64_t{bar.LargeChange()} / range, kMinThumb, track));
  const auto offset =
      static_cast<std::int32_t>(std::int64_t{track - length} * bar.Value() / bar.Max());
  return {arrow + offset, length};
}

void DrawScrollBar(const host::VScroll& bar, bool enabled, const platform::PixelView& picture) {
  if (!bar.Visible() || bar.Width() <= 0 || bar.Height() <= 0) return;
  cDIB dib;
  if (!dib.Create(bar.Width(), bar.Height(), 32)) return;
  const bool active = enabled && bar.Enabled();
  const std::int32_t arrow = ArrowLength(bar);
  const bool scrolls = active && bar.Max() > 0;
  Fill(dib, 0, arrow, dib.Width(), dib.Height() - arrow, kColorScrollBar);
  Button(dib, 0, arrow);
  Arrow(dib, 0, arrow, true, scrolls);
  Button(dib, dib.Height() - arrow, arrow);
  Arrow(dib, dib.Height() - arrow, arrow, false, scrolls);
  const ScrollThumb thumb = ThumbOf(bar, active);
  if (thumb.length > 0) Button(dib, thumb.top, thumb.length);

  const platform::PixelView drawn = dib.View();
  const std::int32_t from_x = std::max(0, -bar.Left());
  const std::int32_t to_x = std::min(dib.Width(), picture.width - bar.Left());
  if (from_x >= to_x) return;
  for (std::int32_t y = 0; y < dib.Height(); ++y) {
    const std::int32_t to_y = bar.Top() + y;
    if (to_y < 0 || to_y >= picture.height) continue;
    std::memcpy(picture.At(bar.Left() + from_x, to_y), drawn.At(from_x, y),
                static_cast<std::size_t>(4 * (to_x - from_x)));
  }
}

}  // namespace morvane::cli
