// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// UserControl: the control's host surface. A device context over a 32-bpp buffer of the client
// size, which keeps what was drawn on it between paints; its scale is pixels. It holds the
// background and text colours, the caption font, the border style and the enabled state, and
// passes property changes, refreshes and size requests on to the container.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morvane/host/container_site.h"
#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"
#include "morvane/platform/pixel_view.h"

namespace morvane::host {

// Twips per horizontal pixel of the screen (96 pixels per inch).
inline constexpr std::int32_t kTwipsPerPixelX = 15;
// A fixed single border takes this many pixels on each side of the outer size.
inline constexpr std::int32_t kBorderPixels = 2;
// The pixels a border style (0 none, 1 fixed single) takes on each side of the outer size.
constexpr std::int32_t BorderPixels(std::int32_t border_style) {
  return border_style == 1 ? kBorderPixels : 0;
}

// The RGB value of an OLE colour (an RGB value, or 0x80000000 plus a system colour index);
// nothing when it does not translate.
[[nodiscard]] MORVANE_EXPORT std::optional<platform::COLORREF> TranslateColor(
    std::uint32_t ole_color);

class MORVANE_EXPORT UserControl {
 public:
  explicit UserControl(ContainerSite& site);
  ~UserControl();
  UserControl(const UserControl&) = delete;
  UserControl& operator=(const UserControl&) = delete;

  // The container sets the control's outer size in pixels. The client area is that size less
  // the border; what was drawn stays where it was, new parts show the background colour.
  void SetOuterSize(std::int32_t width, std::int32_t height);
  std::int32_t OuterWidth() const { return outer_width_; }
  std::int32_t OuterHeight() const { return outer_height_; }

  float ScaleWidth() const { return static_cast<float>(client_width_); }
  float ScaleHeight() const { return static_cast<float>(client_height_); }
  // Height of text in the current font: the font's line height.
  float TextHeight(std::string_view text) const;
  // The outer width in twips; setting it asks the container for the new width.
  std::int32_t Width() const { return outer_width_ * kTwipsPerPixelX; }
  void setWidth(std::int32_t twips);

  // Erases the surface to the background colour.
  void Cls();
  // Has the container put the kept image on the screen now.
  void Refresh();

  std::int32_t hDC() const { return hdc_; }
  std::int32_t hWnd() const { return site_.WindowHandle(); }

  std::uint32_t BackColor() const { return back_color_; }
  void setBackColor(std::uint32_t New_BackColor) { back_color_ = New_BackColor; }
  // The text colour of the surface's device context.
  std::uint32_t ForeColor() const { return fore_color_; }
  void setForeColor(std::uint32_t New_ForeColor);
  const std::string& FontName() const { return font_name_; }
  void setFontName(std::string New_FontName);
  std::int16_t BorderStyle() const { return border_style_; }
  // 0 none or 1 fixed single; other values are refused and leave the border as it was.
  bool setBorderStyle(std::int32_t New_BorderStyle);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool New_Enabled) { enabled_ = New_Enabled; }

  void PropertyChanged(std::string_view name) { site_.PropertyChanged(name); }
  bool AmbientUserMode() const { return site_.AmbientUserMode(); }
  std::string AmbientFontName() const { return site_.AmbientFontName(); }

  // The kept image for the container: client-size rows of blue, green, red and a fourth byte,
  // bottom-up, stride bytes apart; null while the client area is empty.
  const std::uint8_t* Pixels() const { return pixels_; }
  std::int32_t Stride() const { return stride_; }
  platform::ConstPixelView View() const {
    return platform::ConstPixelView::BottomUp(pixels_, client_width_, client_height_, stride_, 32);
  }

 private:
  void Resurface();

  ContainerSite& site_;
  platform::HDC hdc_ = 0;
  platform::HBITMAP bitmap_ = 0;
  platform::HGDIOBJ stock_bitmap_ = 0;
  platform::HANDLE font_ = 0;
  std::uint8_t* pixels_ = nullptr;
  std::int32_t stride_ = 0;
  std::int32_t outer_width_ = 0;
  std::int32_t outer_height_ = 0;
  std::int32_t client_width_ = 0;
  std::int32_t client_height_ = 0;
  std::uint32_t back_color_ = 0x8000000F;  // button face, until the control sets its own
  std::uint32_t fore_color_ = 0x80000012;  // button text
  std::string font_name_ = "DejaVu Sans";
  std::int16_t border_style_ = 1;  // the control is designed with a fixed single border
  bool enabled_ = true;
};

}  // namespace morvane::host
