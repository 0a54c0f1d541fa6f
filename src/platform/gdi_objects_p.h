// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The objects behind the platform's handles, for the drawing code of the library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi_types.h"
#include "platform/handle_table_p.h"
#include "platform/pixel_memory_p.h"
#include "platform/pixel_view.h"

namespace morvane::platform {

class Face;

// A device-independent bitmap: rows bottom-up, each padded to a multiple of 4 bytes.
class Bitmap final : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Bitmap;
  Bitmap() : GdiObject(kKind) {}

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bits_per_pixel = 0;
  std::int32_t stride = 0;  // bytes per row
  PixelMemory pixels;
  std::vector<RGBQUAD> colors;  // the colour table: 2, 16 or 256 entries below 16 bpp
  HDC selected_into = 0;        // the device context holding it; the stock bitmap is never held
  bool stock = false;

  // The first byte of picture row y (0 is the top row).
  std::byte* Row(std::int32_t y) const {
    return BasicPixelView<std::byte>::BottomUp(pixels.data(), width, height, stride, bits_per_pixel)
        .Row(y);
  }
};

// A memory device context: the bitmap selected into it and its drawing state.
class DeviceContext final : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::DeviceContext;
  DeviceContext() : GdiObject(kKind) {}

  HBITMAP bitmap = 0;
  std::int32_t stretch_mode = 1;  // BLACKONWHITE, the platform's initial mode
  HFONT font = 0;                 // the stock font until another is selected
  COLORREF text_color = 0;        // black
};

class Brush final : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Brush;
  explicit Brush(COLORREF c) : GdiObject(kKind), color(c) {}

  COLORREF color;
};

// A face at one size. Its line height is ascent + descent.
class Font final : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Font;
  explicit Font(std::int32_t h) : GdiObject(kKind), height(h) {}

  std::int32_t height;          // as asked: < 0 the em size, > 0 the line height, 0 the default
  Face* face = nullptr;         // null for the stock font (see StockFont)
  std::int32_t em64 = 0;        // em size in 1/64 pixel
  std::int32_t ascent = 0;      // whole pixels above the baseline
  std::int32_t descent = 0;     // whole pixels below it
  std::int32_t selections = 0;  // device contexts holding it; not counted for the stock font
  bool stock = false;
};

// The font every device context starts with, made on first use (in text.cpp). It is never
// deleted, and its face is looked up only when text is first measured or drawn, so device
// contexts that never see text never load fonts. Every thread's device contexts share it, so
// nothing in its object changes after it is made.
HFONT StockFont();

inline DeviceContext* FindDeviceContext(HDC hdc) {
  return Handles().Find<DeviceContext>(hdc);
}
inline Bitmap* FindBitmap(HBITMAP hbm) {
  return Handles().Find<Bitmap>(hbm);
}
inline Font* FindFont(HFONT font) {
  return Handles().Find<Font>(font);
}

// The bitmap selected into a device context, or null.
inline Bitmap* SelectedBitmap(HDC hdc) {
  const DeviceContext* dc = FindDeviceContext(hdc);
  return dc != nullptr ? FindBitmap(dc->bitmap) : nullptr;
}

}  // namespace morvane::platform
