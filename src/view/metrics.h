// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Row metrics, the scroll bar's configuration and the visible range of the list: one column of
// equal rows, each a thumbnail box, a 1-pixel gap, a caption box and ThumbSpace pixels of gap,
// below a ThumbSpace margin. Plain functions over plain values; a step whose arithmetic fails
// leaves its field as it was, as the runtime skips a failing statement.
#pragma once

#include <cstdint>

#include "morvane/host/scroll_bar.h"
#include "morvane/platform/export.h"

namespace morvane::view {

struct Metrics {
  std::int32_t m_ScrollBarWidth = 0;
  std::int16_t m_ThumbBorderWidth = 0;
  std::int16_t m_LabelBorderWidth = 0;
  std::int16_t m_TextHeight = 0;
  std::int16_t m_LabelHeight = 0;
  std::int32_t m_ItemHeight = 0;
};

struct VisibleRange {
  std::int32_t m_RowsVisible = 0;
  std::int32_t m_TopOffset = 0;
  std::int32_t m_VisibleFirst = 0;
  std::int32_t m_VisibleLast = 0;
  std::int32_t m_VisibleItems = 0;
};

// The appearance settings the metrics and the range are computed from.
struct Layout {
  std::int16_t m_ThumbSize = 0;
  std::int32_t m_ThumbSpace = 0;
  std::int32_t m_ThumbBorderStyle = 0;
  std::int32_t m_LabelBorderStyle = 0;
};

// Recomputes the metrics for the settings and the caption font's TextHeight("W").
MORVANE_EXPORT void CalcMetrics(const Layout& layout, float text_height, Metrics& metrics);

// Shows or hides the scroll bar, sets its range and page and places it at the right edge of a
// client area of scale_width x scale_height pixels. Updates m_ScrollBarWidth.
MORVANE_EXPORT void UpdateScrollBar(const Layout& layout, std::int32_t items_count,
                                    float scale_width, float scale_height, Metrics& metrics,
                                    host::VScroll& scroll);

// Which display indexes are on screen, for the scroll bar as UpdateScrollBar left it.
MORVANE_EXPORT void CalcVisibleRange(const Layout& layout, const Metrics& metrics,
                                     std::int32_t items_count, float scale_height,
                                     const host::VScroll& scroll, VisibleRange& range);

// Whether the rows move up by m_TopOffset: the bar is shown and scrolled to its end.
MORVANE_EXPORT bool IsShifted(const host::VScroll& scroll);

// Top of the thumbnail box of the row in position k (0 for the first visible row).
MORVANE_EXPORT std::int64_t RowTop(const Layout& layout, const Metrics& metrics,
                                   const VisibleRange& range, bool shifted, std::int64_t k);

}  // namespace morvane::view
