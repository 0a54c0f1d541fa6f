// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Saving the design-time properties to the container's property bag and restoring them.
#include "control/morvane.h"

#include "control/interpolation_p.h"

namespace morvane {
namespace {

// The defaults the bag is given, as the types they are passed in.
const host::Variant kDefaultBackColor{static_cast<std::int32_t>(design_defaults::kBackColor)};
const host::Variant kDefaultBorderStyle{std::int16_t{design_defaults::kBorderStyle}};
const host::Variant kDefaultEnabled{design_defaults::kEnabled};
const host::Variant kDefaultQuality{std::int16_t{design_defaults::kQuality}};
const host::Variant kDefaultThumbSize{design_defaults::kThumbSize};
const host::Variant kDefaultThumbSpace{design_defaults::kThumbSpace};
const host::Variant kDefaultThumbBorderStyle{std::int16_t{design_defaults::kThumbBorderStyle}};
const host::Variant kDefaultLabelBorderStyle{std::int16_t{design_defaults::kLabelBorderStyle}};

// Each read takes the value only when it converts to the field's width; otherwise the field
// keeps what it holds.
template <class Field, class Convert>
void Read(host::PropertyBag& bag, std::string_view key, const host::Variant& fallback, Field& field,
          Convert convert) {
  if (const auto value = convert(bag.ReadProperty(key, fallback)))
    field = static_cast<Field>(*value);
}

std::optional<std::int32_t> AsLong(const host::Variant& v) {
  return v.ToLong();
}
std::optional<std::int16_t> AsInteger(const host::Variant& v) {
  return v.ToInteger();
}
std::optional<bool> AsBoolean(const host::Variant& v) {
  return v.ToBoolean();
}

}  // namespace

void Morvane::ReadProperties(host::PropertyBag& PropBag) {
  Read(PropBag, "BackColor", kDefaultBackColor, m_BackColor, AsLong);
  Read(PropBag, "BorderStyle", kDefaultBorderStyle, m_BorderStyle, AsLong);
  Read(PropBag, "Enabled", kDefaultEnabled, m_Enabled, AsBoolean);
  Read(PropBag, "Quality", kDefaultQuality, m_Quality, AsLong);
  Read(PropBag, "ThumbSize", kDefaultThumbSize, m_Layout.m_ThumbSize, AsInteger);
  Read(PropBag, "ThumbSpace", kDefaultThumbSpace, m_Layout.m_ThumbSpace, AsLong);
  Read(PropBag, "ThumbBorderStyle", kDefaultThumbBorderStyle, m_Layout.m_ThumbBorderStyle, AsLong);
  Read(PropBag, "LabelBorderStyle", kDefaultLabelBorderStyle, m_Layout.m_LabelBorderStyle, AsLong);
  ApplyAmbientFont();
  m_UserControl.setEnabled(m_Enabled);
  m_UserControl.setBackColor(m_BackColor);
  m_UserControl.setBorderStyle(m_BorderStyle);
  // A stored quality outside the three is kept as read and leaves the interpolation as it was.
  if (m_Quality >= mvqLow && m_Quality <= mvqHigh)
    m_InterpolationMode = InterpolationFor(m_Quality);
  CalcMetrics();
  Redraw();
}

void Morvane::WriteProperties(host::PropertyBag& PropBag) {
  PropBag.WriteProperty("BackColor", static_cast<std::int32_t>(m_BackColor), kDefaultBackColor);
  PropBag.WriteProperty("BorderStyle", m_BorderStyle, kDefaultBorderStyle);
  PropBag.WriteProperty("Enabled", m_Enabled, kDefaultEnabled);
  PropBag.WriteProperty("Quality", m_Quality, kDefaultQuality);
  PropBag.WriteProperty("ThumbSize", m_Layout.m_ThumbSize, kDefaultThumbSize);
  PropBag.WriteProperty("ThumbSpace", m_Layout.m_ThumbSpace, kDefaultThumbSpace);
  PropBag.WriteProperty("ThumbBorderStyle", m_Layout.m_ThumbBorderStyle, kDefaultThumbBorderStyle);
  PropBag.WriteProperty("LabelBorderStyle", m_Layout.m_LabelBorderStyle, kDefaultLabelBorderStyle);
}

}  // namespace morvane
