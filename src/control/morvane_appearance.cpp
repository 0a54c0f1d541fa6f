// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The appearance properties.
#include "control/morvane.h"

#include <algorithm>

#include "control/interpolation_p.h"
#include "host/numeric.h"

namespace morvane {

void Morvane::setBackColor(std::uint32_t New_BackColor) {
  m_BackColor = New_BackColor;
  m_UserControl.PropertyChanged("BackColor");
  m_UserControl.setBackColor(m_BackColor);
  Redraw();
}

emvBorderStyles Morvane::BorderStyle() const {
  return static_cast<emvBorderStyles>(m_UserControl.BorderStyle());
}

void Morvane::setBorderStyle(std::int32_t New_BorderStyle) {
  m_BorderStyle = New_BorderStyle;
  // A new border changes the client area under an unchanged outer size, and no container reports
  // that: the scroll bar and the visible range are laid out again here. The style it already
  // has changes nothing.
  const std::int16_t previous = m_UserControl.BorderStyle();
  if (m_UserControl.setBorderStyle(New_BorderStyle) && previous != New_BorderStyle) {
    Resize(m_UserControl.OuterWidth(), m_UserControl.OuterHeight());
  }
  m_UserControl.PropertyChanged("BorderStyle");
}

void Morvane::setEnabled(bool New_Enabled) {
  m_Enabled = New_Enabled;
  m_UserControl.PropertyChanged("Enabled");
  m_UserControl.setEnabled(m_Enabled);
  m_VScroll.setEnabled(m_Enabled);
}

void Morvane::setThumbBorderStyle(std::int32_t New_ThumbBorderStyle) {
  m_Layout.m_ThumbBorderStyle = New_ThumbBorderStyle;
  m_UserControl.PropertyChanged("ThumbBorderStyle");
  CalcMetrics();
  Redraw();
}

void Morvane::setLabelBorderStyle(std::int32_t New_LabelBorderStyle) {
  m_Layout.m_LabelBorderStyle = New_LabelBorderStyle;
  m_UserControl.PropertyChanged("LabelBorderStyle");
  CalcMetrics();
  Redraw();
}

std::int16_t Morvane::ThumbSpace() const {
  // The field is 32-bit and restoring stores it as read; a value beyond 16 bits reads as 0.
  return host::Checked<std::int16_t>(m_Layout.m_ThumbSpace).value_or(0);
}

void Morvane::setThumbSpace(std::int32_t New_ThumbSpace) {
  m_Layout.m_ThumbSpace = std::clamp<std::int32_t>(New_ThumbSpace, 1, 20);
  m_UserControl.PropertyChanged("ThumbSpace");
  CalcMetrics();
  Redraw();
}

void Morvane::setThumbSize(std::int32_t New_ThumbSize) {
  m_Layout.m_ThumbSize =
      static_cast<std::int16_t>(std::clamp<std::int32_t>(New_ThumbSize, 22, 200));
  m_UserControl.PropertyChanged("ThumbSize");
  CalcMetrics();
  Redraw();
}

void Morvane::setQuality(std::int32_t New_Quality) {
  m_Quality = New_Quality < mvqLow || New_Quality > mvqHigh ? mvqLow : New_Quality;
  m_InterpolationMode = InterpolationFor(m_Quality);
  m_UserControl.PropertyChanged("Quality");
}

}  // namespace morvane
