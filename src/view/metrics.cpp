// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/metrics.h"

#include <cmath>
#include <optional>

#include "host/numeric.h"
#include "view/functions.h"

namespace morvane::view {

using host::Checked;
using host::RoundToInteger;

// Turns the appearance settings into row sizes, then into a scroll bar setup and the range of rows
// on screen. CalcMetrics has to run first, since UpdateScrollBar and CalcVisibleRange both divide
// by the m_ItemHeight it stores. UpdateScrollBar then sets Visible and Max, and CalcVisibleRange
// reads these back with Value instead of deciding again whether the list fits. RowTop applies the
// resulting m_TopOffset when IsShifted finds the list at its end. The state lives in the caller's
// structs and the bar, so a skipped step lets an older value carry on.
void CalcMetrics(const Layout& layout, float text_height, Metrics& metrics) {
  metrics.m_ScrollBarWidth = mFunctions::GetScrollBarWidth();
  // Styles 0 to 3 are single inner or outer edges, one pixel wide; 4 to 7 combine an inner and an
  // outer edge and take two.
  metrics.m_ThumbBorderWidth = layout.m_ThumbBorderStyle < 4 ? 1 : 2;
  metrics.m_LabelBorderWidth = layout.m_LabelBorderStyle < 4 ? 1 : 2;
  if (const auto height = RoundToInteger<std::int16_t>(text_height)) {
    metrics.m_TextHeight = *height;
  }
  // Summed in 64 bits and then checked against 16: a border of 1 and text of 13 give 2 + 13 + 1 =
  // 16.
  if (const auto label = Checked<std::int16_t>(2 * std::int64_t{metrics.m_LabelBorderWidth} +
                                               metrics.m_TextHeight + 1)) {
    metrics.m_LabelHeight = *label;
  }
  // The box, gap and caption must fit 16 bits before ThumbSpace is added in 32: 60 + 1 + 16 = 77,
  // and a space of 4 makes an item height of 81.
  if (const auto row =
          Checked<std::int16_t>(std::int64_t{layout.m_ThumbSize} + 1 + metrics.m_LabelHeight)) {
    if (const auto item = Checked<std::int32_t>(std::int64_t{*row} + layout.m_ThumbSpace)) {
      metrics.m_ItemHeight = *item;
    }
  }
}

void UpdateScrollBar(const Layout& layout, std::int32_t items_count, float scale_width,
                     float scale_height, Metrics& metrics, host::VScroll& scroll) {
  metrics.m_ScrollBarWidth = mFunctions::GetScrollBarWidth();
  const std::optional<std::int32_t> left =
      RoundToInteger<std::int32_t>(double{scale_width} - metrics.m_ScrollBarWidth);
  // Value goes back to 0 so that a bar shown again later starts at the top of the list.
  const auto hide = [&scroll] {
    scroll.setVisible(false);
    scroll.setValue(0);
  };
  if (items_count == 0) return hide();
  // A division by zero fails and leaves the count at 0, as a failing statement leaves its
  // variable.
  const auto floor_rows = [&metrics](double height) -> std::int64_t {
    if (metrics.m_ItemHeight == 0) return 0;
    const double rows = std::floor(height / metrics.m_ItemHeight);
    // Converting a double outside the 64-bit range is undefined, so such a quotient counts as 0
    // rows; a NaN fails both comparisons and ends there too.
    return rows >= -2e18 && rows <= 2e18 ? static_cast<std::int64_t>(rows) : 0;
  };
  // The top margin is taken off first: a height of 300 gives floor(296 / 81) = 3 full rows. With
  // 10 items Max becomes 10 - 3 = 7.
  const std::int64_t full_rows = floor_rows(double{scale_height} - layout.m_ThumbSpace);
  if (full_rows >= items_count) return hide();
  // The page step divides the whole height, margin included, and is held to 1 to 32767.
  const std::int64_t page_rows = floor_rows(scale_height);
  scroll.setLargeChange(
      page_rows >= 1 ? static_cast<std::int32_t>(std::min<std::int64_t>(page_rows, 32767)) : 1);
  if (left) {
    if (const auto height = RoundToInteger<std::int32_t>(scale_height)) {
      scroll.Move(*left, 0, metrics.m_ScrollBarWidth, *height);
    }
  }
  scroll.setVisible(true);
  // Last: a Max below Value raises Change, whose repaint yields to the container, and what runs
  // there (another load, a resize) configures the bar afresh. Nothing may follow that would
  // undo that with this call's item count and size.
  if (const auto max = Checked<std::int16_t>(items_count - full_rows)) scroll.setMax(*max);
}

void CalcVisibleRange(const Layout& layout, const Metrics& metrics, std::int32_t items_count,
                      float scale_height, const host::VScroll& scroll, VisibleRange& range) {
  // m_RowsVisible is not cleared here, so after a reset it keeps the last value stored in it.
  const auto reset = [&range] {
    range.m_VisibleFirst = range.m_VisibleLast = range.m_VisibleItems = range.m_TopOffset = 0;
  };
  if (items_count == 0) return reset();
  const std::optional<std::int32_t> avail =
      RoundToInteger<std::int32_t>(double{scale_height} - layout.m_ThumbSpace);
  if (!avail || *avail < 1) return reset();
  const float ratio = metrics.m_ItemHeight != 0
                          ? static_cast<float>(*avail) / static_cast<float>(metrics.m_ItemHeight)
                          : 0.0f;
  const float floored = std::floor(ratio);
  const std::optional<std::int32_t> full_rows = RoundToInteger<std::int32_t>(floored);
  const std::int32_t max_value = scroll.Max();
  const std::int32_t value = scroll.Value();

  // A hidden bar means that the whole list fits. m_RowsVisible still records the room there is,
  // which may exceed the number of items.
  if (!scroll.Visible()) {
    range.m_VisibleFirst = 1;
    range.m_VisibleLast = items_count;
    range.m_VisibleItems = items_count;
    range.m_TopOffset = 0;
    if (full_rows) range.m_RowsVisible = *full_rows;
    return;
  }
  // The bar is shown: from here on a failure resets the range.
  if (!full_rows) return reset();
  // A fraction means one more row is partly visible. For 296 / 81 = 3.65 that makes 4 rows, 324
  // pixels high, and an offset of 324 + 4 - 300 = 28, the part that runs past the bottom.
  if (ratio > floored) {
    const std::optional<std::int32_t> rows = Checked<std::int32_t>(std::int64_t{*full_rows} + 1);
    if (!rows) return reset();
    range.m_RowsVisible = *rows;
    const std::int64_t height = std::int64_t{*rows} * metrics.m_ItemHeight;
    const auto offset = RoundToInteger<std::int32_t>(
        static_cast<double>(height + layout.m_ThumbSpace) - double{scale_height});
    if (!offset || !Checked<std::int32_t>(height)) return reset();
    range.m_TopOffset = *offset;
  } else {
    range.m_RowsVisible = *full_rows;
    range.m_TopOffset = 0;
  }
  const std::int32_t rows_visible = range.m_RowsVisible;
  const std::int32_t top_offset = range.m_TopOffset;
  range.m_VisibleItems = std::min(rows_visible, items_count);

  // With 10 items, Max 7 and 4 rows, value 5 starts at row 6. At 7 the offset of 28 lets row 7
  // show partly at the top, so the range is 7 to 10; had 3 rows fitted exactly, it would be 8 to
  // 10.
  if (value == 0) {
    range.m_VisibleFirst = 1;
  } else if (value == max_value) {
    range.m_VisibleFirst = top_offset != 0 ? max_value : max_value + 1;
  } else {
    range.m_VisibleFirst = value + 1;
  }
  // Added in 64 bits so the sum cannot wrap before it is cut to the item count.
  const std::int64_t last = std::int64_t{range.m_VisibleFirst} + range.m_VisibleItems - 1;
  range.m_VisibleLast = range.m_VisibleItems > items_count || last > items_count
                            ? items_count
                            : static_cast<std::int32_t>(last);
}

bool IsShifted(const host::VScroll& scroll) {
  return scroll.Visible() && scroll.Value() == scroll.Max();
}

std::int64_t RowTop(const Layout& layout, const Metrics& metrics, const VisibleRange& range,
                    bool shifted, std::int64_t k) {
  // Shifted by 28, row k = 3 starts at 4 + 243 - 28 = 219, so its 81 pixels end exactly at a
  // height of 300.
  const std::int64_t top = layout.m_ThumbSpace + k * metrics.m_ItemHeight;
  return shifted ? top - range.m_TopOffset : top;
}

}  // namespace morvane::view
