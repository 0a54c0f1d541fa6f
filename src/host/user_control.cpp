// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/user_control.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/system.h"
#include "platform/text.h"

namespace morvane::host {

using namespace platform;

// Draws a control's surface into a memory device context that holds a 32-bit bitmap of the client
// size. Size and border changes meet in Resurface, which swaps the bitmap, clears the new one
// through Cls and copies the old pixels over it. Colours are stored as OLE values and translated
// when they reach the device context or a brush. Width requests and refreshes go to the container
// site and change nothing here.
std::optional<COLORREF> TranslateColor(std::uint32_t ole_color) {
  COLORREF rgb = 0;
  if (OleTranslateColor(ole_color, 0, &rgb) != S_OK) return std::nullopt;
  return rgb;
}

UserControl::UserControl(ContainerSite& site) : site_(site) {
  hdc_ = CreateCompatibleDC(0);
  setFontName(font_name_);
  setForeColor(fore_color_);
}

UserControl::~UserControl() {
  if (bitmap_ != 0) {
    // GDI does not delete a bitmap that is selected into a device context, so the original one
    // goes back in first.
    SelectObject(hdc_, stock_bitmap_);
    DeleteObject(bitmap_);
  }
  // The context goes before the font, which is still selected into it.
  DeleteDC(hdc_);
  if (font_ != 0) DeleteObject(font_);
}

void UserControl::SetOuterSize(std::int32_t width, std::int32_t height) {
  outer_width_ = std::max(width, 0);
  outer_height_ = std::max(height, 0);
  Resurface();
}

void UserControl::Resurface() {
  // A fixed single border takes 4 pixels from each dimension, so an outer size of 100 by 50 leaves
  // a client area of 96 by 46.
  const std::int32_t border = 2 * BorderPixels(border_style_);
  const std::int32_t width = std::max(outer_width_ - border, 0);
  const std::int32_t height = std::max(outer_height_ - border, 0);
  // The last test asks whether a bitmap exists exactly when one is wanted. If creating it failed
  // earlier, a call with the same size tries again.
  if (width == client_width_ && height == client_height_ &&
      (bitmap_ != 0) == (width > 0 && height > 0)) {
    return;
  }

  HBITMAP bitmap = 0;
  void* bits = nullptr;
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    // A positive height makes the bitmap bottom-up, which the BottomUp views rely on.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(hdc_, &info, DIB_RGB_COLORS, &bits, 0, 0);
  }
  const auto* old_pixels = pixels_;
  const std::int32_t old_width = client_width_, old_height = client_height_, old_stride = stride_;
  const HGDIOBJ previous = SelectObject(hdc_, bitmap != 0 ? bitmap : stock_bitmap_);
  // The first bitmap selected hands back the one the context came with, needed later for an empty
  // client area and in the destructor.
  if (stock_bitmap_ == 0) stock_bitmap_ = previous;

  // The client size stands even when it holds no pixels (a side of 0, or beyond the limits).
  client_width_ = width;
  client_height_ = height;
  pixels_ = static_cast<std::uint8_t*>(bits);
  stride_ = bitmap != 0 ? width * 4 : 0;
  assert((pixels_ != nullptr) == (bitmap != 0) && "a client area has pixels exactly with a bitmap");
  Cls();
  // What was drawn stays at its place, counted from the top-left corner.
  if (pixels_ != nullptr && old_pixels != nullptr) {
    const std::int32_t rows = std::min(old_height, client_height_);
    // Going from 100 by 50 to 80 by 60 copies 50 rows of 320 bytes.
    const std::int32_t bytes = std::min(old_width, client_width_) * 4;
    const PixelView now = PixelView::BottomUp(pixels_, client_width_, client_height_, stride_, 32);
    const ConstPixelView before =
        ConstPixelView::BottomUp(old_pixels, old_width, old_height, old_stride, 32);
    for (std::int32_t y = 0; y < rows; ++y) {
      std::memcpy(now.Row(y), before.Row(y), static_cast<std::size_t>(bytes));
    }
  }
  // The old bitmap has to live until here, because the copy above reads its pixels.
  if (bitmap_ != 0) DeleteObject(bitmap_);
  bitmap_ = bitmap;
}

float UserControl::TextHeight(std::string_view text) const {
  SIZE size{};
  return GetTextExtentPoint32(hdc_, text, &size) ? static_cast<float>(size.cy) : 0.0f;
}

void UserControl::setWidth(std::int32_t twips) {
  // Adding 7 rounds a positive width to the nearest pixel: 1507 twips give 100, 1508 give 101.
  site_.RequestWidth((twips + kTwipsPerPixelX / 2) / kTwipsPerPixelX);
}

void UserControl::Cls() {
  if (pixels_ == nullptr) return;
  const HBRUSH brush = CreateSolidBrush(TranslateColor(back_color_).value_or(0));
  const RECT all{0, 0, client_width_, client_height_};
  FillRect(hdc_, &all, brush);
  DeleteObject(brush);
}

void UserControl::Refresh() {
  site_.Refresh();
}

void UserControl::setForeColor(std::uint32_t New_ForeColor) {
  fore_color_ = New_ForeColor;
  SetTextColor(hdc_, TranslateColor(fore_color_).value_or(0));
}

void UserControl::setFontName(std::string New_FontName) {
  font_name_ = std::move(New_FontName);
  const HFONT font = CreateFontA(0, font_name_);
  if (font == 0) return;
  // The new font is selected before the old one is deleted, so the context does not hold a deleted
  // font.
  SelectObject(hdc_, font);
  if (font_ != 0) DeleteObject(font_);
  font_ = font;
}

bool UserControl::setBorderStyle(std::int32_t New_BorderStyle) {
  if (New_BorderStyle != 0 && New_BorderStyle != 1) return false;
  border_style_ = static_cast<std::int16_t>(New_BorderStyle);
  Resurface();
  return true;
}

}  // namespace morvane::host
