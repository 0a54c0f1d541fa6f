// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The view: metrics, the scroll bar and the visible range, painting, and the resize handler.
#include "control/morvane.h"

#include <climits>

#include "view/ensure_visible.h"
#include "view/painter.h"

namespace morvane {

void Morvane::CalcMetrics() {
  view::CalcMetrics(m_Layout, m_UserControl.TextHeight("W"), m_Metrics);
  m_VScroll.setWidth(m_Metrics.m_ScrollBarWidth);
}

void Morvane::UpdateScrollBar() {
  view::UpdateScrollBar(m_Layout, ItemsCount(), m_UserControl.ScaleWidth(),
                        m_UserControl.ScaleHeight(), m_Metrics, m_VScroll);
}

void Morvane::CalcVisibleRange() {
  view::CalcVisibleRange(m_Layout, m_Metrics, ItemsCount(), m_UserControl.ScaleHeight(), m_VScroll,
                         m_Range);
}

void Morvane::Resize(std::int32_t outer_width, std::int32_t outer_height) {
  m_UserControl.SetOuterSize(outer_width, outer_height);
  const std::int32_t frame = 2 * host::BorderPixels(m_UserControl.BorderStyle());
  if (m_Metrics.m_ScrollBarWidth > m_UserControl.ScaleWidth()) {
    m_UserControl.setWidth((m_Metrics.m_ScrollBarWidth + frame) * host::kTwipsPerPixelX);
  }
  Redraw();
}

void Morvane::Redraw() {
  if (!m_UserControl.AmbientUserMode()) return;
  UpdateScrollBar();
  CalcVisibleRange();
  DrawList();
}

void Morvane::Refresh() {
  m_UserControl.Refresh();
}

const std::shared_ptr<cThumbnails>& Morvane::Thumbnails() {
  if (m_Thumbnails == nullptr) m_Thumbnails = std::make_shared<cThumbnails>(m_Site);
  return m_Thumbnails;
}

void Morvane::DrawList() {
  m_UserControl.Cls();
  m_Thumbnails.reset();
  const view::Scene scene{m_Layout,
                          m_Metrics,
                          m_Range,
                          view::IsShifted(m_VScroll),
                          m_Document.SharedIDs(),
                          m_Document.Images(),
                          ItemsCount(),
                          m_InterpolationMode};
  if (!view::IsPaintable(scene)) return;
  // Held for the paint: a handler that runs meanwhile may replace the control's collection.
  const std::shared_ptr<cThumbnails> thumbnails = Thumbnails();
  view::PaintRows(scene, m_UserControl, *thumbnails);
  m_Site->Yield();
}

void Morvane::EnsureVisible(const std::string& sID) {
  const std::shared_ptr<cThumbnail> row = Thumbnails()->ItemByKey(sID);
  const view::EnsureVisibleAction action =
      view::EnsureVisibleChoice(m_Layout, m_Metrics, m_Range, m_UserControl.ScaleHeight(),
                                GetItemIndex(sID), sID.empty(), row.get());
  switch (action.kind) {
    case view::EnsureVisibleAction::Nothing:
      break;
    case view::EnsureVisibleAction::Scroll:
      // A new value repaints through the scroll bar's Change; one out of range is refused.
      if (action.value >= INT32_MIN && action.value <= INT32_MAX) {
        m_VScroll.setValue(static_cast<std::int32_t>(action.value));
      }
      break;
    case view::EnsureVisibleAction::Repaint:
      DrawList();
      break;
  }
}

void Morvane::OnScrollChange() {
  // In design mode the view is not kept (see Redraw): the bar may be laid out for another size.
  if (!m_VScroll.Visible() || !m_UserControl.AmbientUserMode()) return;
  CalcVisibleRange();
  DrawList();
}

}  // namespace morvane
