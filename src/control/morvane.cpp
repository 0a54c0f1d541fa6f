// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The control's life cycle and its host-facing members.
#include "control/morvane.h"

#include "control/interpolation_p.h"
#include "platform/gdiplus.h"

namespace morvane {

namespace gdiplus = platform::gdiplus;

// Starts and ends a control and applies its settings to the host surface. The constructor fills
// the appearance fields without touching the surface; InitProperties then passes them on and lays
// out the rows, so it has to come after creation.
Morvane::Morvane(std::shared_ptr<host::ContainerSite> site)
    : m_Site(std::move(site)), m_UserControl(*m_Site), m_Document(m_Site) {
  m_VScroll.on_change = [this] { OnScrollChange(); };
  m_VScroll.on_scroll = [this] { OnScrollChange(); };

  const gdiplus::GdiplusStartupInput input;
  if (gdiplus::GdiplusStartup(&m_GdiplusToken, &input, nullptr) != gdiplus::Ok) {
    m_GdiplusToken = 0;
    m_Site->ShowMessageBox({"TWMorvane could not be initialized.", "Error"});
    return;
  }
  for (const DesignProperty& property : DesignProperties()) {
    property.restore(*this, property.default_value);
  }
  // Restoring Quality sets only its field, so the mode is derived here: the default mvqLow (0)
  // gives mode 5, nearest neighbour.
  m_InterpolationMode = InterpolationFor(m_Quality);
}

Morvane::~Morvane() {
  m_VScroll.on_change = nullptr;
  m_VScroll.on_scroll = nullptr;
  // The collections go before the shutdown, as GDI+ objects must not outlive it.
  m_Thumbnails.reset();
  m_Document.DropImages();
  // Zero marks a failed startup, which leaves nothing to shut down.
  if (m_GdiplusToken != 0) gdiplus::GdiplusShutdown(m_GdiplusToken);
}

void Morvane::ApplyAmbientFont() {
  m_UserControl.setFontName(m_UserControl.AmbientFontName());
}

void Morvane::InitProperties() {
  ApplyAmbientFont();
  m_UserControl.setEnabled(m_Enabled);
  m_UserControl.setBackColor(m_BackColor);
  CalcMetrics();
}

void Morvane::AmbientChanged(std::string_view PropertyName) {
  if (PropertyName != host::ambient::kFont) return;
  ApplyAmbientFont();
  CalcMetrics();
  Redraw();
}

void Morvane::ShowAboutBox() {
  m_Site->ShowAboutBox();
}

}  // namespace morvane
