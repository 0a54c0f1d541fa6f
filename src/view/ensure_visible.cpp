// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/ensure_visible.h"

namespace morvane::view {

EnsureVisibleAction EnsureVisibleChoice(const Layout& layout, const Metrics& metrics,
                                        const VisibleRange& range, float scale_height,
                                        std::int32_t index, bool id_empty, const cThumbnail* row) {
  // Not even one row with its margins fits.
  if (std::int64_t{metrics.m_ItemHeight} + layout.m_ThumbSpace > scale_height) return {};
  if (id_empty || index < 1) return {};
  const std::int64_t idx = index;
  // The image as the last whole row: with a part row on screen, the view holds one whole row
  // fewer than it shows.
  const std::int64_t as_last_row = idx - range.m_RowsVisible + (range.m_TopOffset > 0 ? 1 : 0);
  if (idx < range.m_VisibleFirst) return {EnsureVisibleAction::Scroll, idx - 1};
  if (idx > range.m_VisibleLast) return {EnsureVisibleAction::Scroll, as_last_row};
  if (range.m_TopOffset > 0) {
    // A missing record counts as a row cut at the bottom.
    if (row == nullptr || scale_height < row->LabelBottom()) {
      return {EnsureVisibleAction::Scroll, idx - range.m_RowsVisible + 1};
    }
    if (row->ThumbTop() < 0) return {EnsureVisibleAction::Scroll, idx - 1};
  }
  return {EnsureVisibleAction::Repaint};
}

}  // namespace morvane::view
