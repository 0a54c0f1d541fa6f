// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Saving the design-time properties to the container's property bag and restoring them.
#include "control/morvane.h"

#include "control/interpolation_p.h"

namespace morvane {
namespace {

// The converters of a value read from a bag (or put by a host) to a field's or setter's width.
std::optional<std::int32_t> AsLong(const host::Variant& v) {
  return v.ToLong();
}
std::optional<std::int16_t> AsInteger(const host::Variant& v) {
  return v.ToInteger();
}
std::optional<bool> AsBoolean(const host::Variant& v) {
  return v.ToBoolean();
}

// Stores the value in the field when it converts; otherwise the field keeps what it holds.
template <class Field, class Convert>
void Store(const host::Variant& value, Field& field, Convert convert) {
  if (const auto converted = convert(value)) field = static_cast<Field>(*converted);
}

}  // namespace

const std::array<DesignProperty, 8>& Morvane::DesignProperties() {
  using host::Variant;
  // Each row: the name; the default in the type the bag is given it; the getter; the setter;
  // the field as saved; the field as restored.
  static const std::array<DesignProperty, 8> kProperties = {{
      {"BackColor", Variant{static_cast<std::int32_t>(design_defaults::kBackColor)},
       [](const Morvane& c) { return Variant(static_cast<std::int32_t>(c.BackColor())); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setBackColor(static_cast<std::uint32_t>(*x));
       },
       [](const Morvane& c) { return Variant(static_cast<std::int32_t>(c.m_BackColor)); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_BackColor, AsLong); }},
      {"BorderStyle", Variant{std::int16_t{design_defaults::kBorderStyle}},
       [](const Morvane& c) { return Variant(std::int32_t{c.BorderStyle()}); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setBorderStyle(*x);
       },
       [](const Morvane& c) { return Variant(c.m_BorderStyle); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_BorderStyle, AsLong); }},
      {"Enabled", Variant{design_defaults::kEnabled},
       [](const Morvane& c) { return Variant(c.Enabled()); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsBoolean(v)) c.setEnabled(*x);
       },
       [](const Morvane& c) { return Variant(c.m_Enabled); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_Enabled, AsBoolean); }},
      {"Quality", Variant{std::int16_t{design_defaults::kQuality}},
       [](const Morvane& c) { return Variant(std::int32_t{c.Quality()}); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setQuality(*x);
       },
       [](const Morvane& c) { return Variant(c.m_Quality); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_Quality, AsLong); }},
      {"ThumbSize", Variant{design_defaults::kThumbSize},
       [](const Morvane& c) { return Variant(std::int32_t{c.ThumbSize()}); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setThumbSize(*x);
       },
       [](const Morvane& c) { return Variant(c.m_Layout.m_ThumbSize); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_Layout.m_ThumbSize, AsInteger); }},
      {"ThumbSpace", Variant{design_defaults::kThumbSpace},
       [](const Morvane& c) { return Variant(std::int32_t{c.ThumbSpace()}); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setThumbSpace(*x);
       },
       [](const Morvane& c) { return Variant(c.m_Layout.m_ThumbSpace); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_Layout.m_ThumbSpace, AsLong); }},
      {"ThumbBorderStyle", Variant{std::int16_t{design_defaults::kThumbBorderStyle}},
       [](const Morvane& c) { return Variant(std::int32_t{c.ThumbBorderStyle()}); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setThumbBorderStyle(*x);
       },
       [](const Morvane& c) { return Variant(c.m_Layout.m_ThumbBorderStyle); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_Layout.m_ThumbBorderStyle, AsLong); }},
      {"LabelBorderStyle", Variant{std::int16_t{design_defaults::kLabelBorderStyle}},
       [](const Morvane& c) { return Variant(std::int32_t{c.LabelBorderStyle()}); },
       [](Morvane& c, const Variant& v) {
         if (const auto x = AsLong(v)) c.setLabelBorderStyle(*x);
       },
       [](const Morvane& c) { return Variant(c.m_Layout.m_LabelBorderStyle); },
       [](Morvane& c, const Variant& v) { Store(v, c.m_Layout.m_LabelBorderStyle, AsLong); }},
  }};
  return kProperties;
}

void Morvane::ReadProperties(host::PropertyBag& PropBag) {
  for (const DesignProperty& property : DesignProperties()) {
    property.restore(*this, PropBag.ReadProperty(property.name, property.default_value));
  }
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
  for (const DesignProperty& property : DesignProperties()) {
    PropBag.WriteProperty(property.name, property.saved(*this), property.default_value);
  }
}

}  // namespace morvane
