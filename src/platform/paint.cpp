// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/paint.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi.h"
#include "platform/gdi_objects_p.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

// The bitmap of hdc when it can be painted on: 24 or 32 bpp.
Bitmap* PaintableBitmap(HDC hdc) {
  Bitmap* bitmap = SelectedBitmap(hdc);
  return bitmap != nullptr && (bitmap->bits_per_pixel == 32 || bitmap->bits_per_pixel == 24)
             ? bitmap
             : nullptr;
}

// Fills columns left .. right - 1 of picture rows top .. bottom - 1, clipped to the bitmap.
void Fill(Bitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
          std::int64_t bottom, COLORREF color) {
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, bitmap.width);
  bottom = std::min<std::int64_t>(bottom, bitmap.height);
  if (left >= right || top >= bottom) return;
  const std::uint8_t b = static_cast<std::uint8_t>(color >> 16);
  const std::uint8_t g = static_cast<std::uint8_t>(color >> 8);
  const std::uint8_t r = static_cast<std::uint8_t>(color);
  const std::uint32_t pixel = std::uint32_t{b} | std::uint32_t{g} << 8 | std::uint32_t{r} << 16;
  // The first row pixel by pixel, the others copied from it: a clear of the whole surface is
  // then one copy a row. Rows are bottom-up, so each row lies a stride below the one above it.
  const std::int64_t step = bitmap.bits_per_pixel / 8;
  const auto span = static_cast<std::size_t>((right - left) * step);
  auto* const first =
      reinterpret_cast<std::uint8_t*>(bitmap.Row(static_cast<std::int32_t>(top))) + left * step;
  std::uint8_t* out = first;
  if (step == 4) {
    for (std::int64_t x = left; x < right; ++x, out += 4) std::memcpy(out, &pixel, 4);
  } else {
    for (std::int64_t x = left; x < right; ++x, out += 3) {
      out[0] = b;
      out[1] = g;
      out[2] = r;
    }
  }
  out = first;
  for (std::int64_t y = top + 1; y < bottom; ++y) {
    out -= bitmap.stride;
    std::memcpy(out, first, span);
  }
}

struct RingColors {
  std::int32_t top_left;
  std::int32_t bottom_right;
};

// Ring k inside the rectangle: top and left sides in one colour, bottom and right in the other.
void DrawRing(Bitmap& bitmap, const RECT& rect, std::int64_t k, RingColors colors,
              std::uint32_t sides) {
  const std::int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const COLORREF light = GetSysColor(colors.top_left);
  const COLORREF dark = GetSysColor(colors.bottom_right);
  if (sides & BF_TOP) Fill(bitmap, l + k, t + k, r - 1 - k, t + k + 1, light);
  if (sides & BF_LEFT) Fill(bitmap, l + k, t + k, l + k + 1, b - 1 - k, light);
  if (sides & BF_RIGHT) Fill(bitmap, r - 1 - k, t + k, r - k, b - k, dark);
  if (sides & BF_BOTTOM) Fill(bitmap, l + k, b - 1 - k, r - k, b - k, dark);
}

}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
  const HBRUSH brush = Handles().Insert(std::make_unique<Brush>(color & 0x00FFFFFFu));
  if (brush == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return brush;
}

BOOL FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Bitmap* bitmap = PaintableBitmap(hdc);
  const Brush* fill = Handles().Find<Brush>(brush);
  if (bitmap == nullptr || fill == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFalse;
  }
  Fill(*bitmap, rect->left, rect->top, rect->right, rect->bottom, fill->color);
  return kTrue;
}

BOOL InflateRect(RECT* rect, std::int32_t dx, std::int32_t dy) {
  if (rect == nullptr) return kFalse;
  // Wraps as 32-bit arithmetic does rather than overflowing.
  const auto add = [](std::int32_t a, std::int64_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(d));
  };
  rect->left = add(rect->left, -std::int64_t{dx});
  rect->top = add(rect->top, -std::int64_t{dy});
  rect->right = add(rect->right, dx);
  rect->bottom = add(rect->bottom, dy);
  return kTrue;
}

BOOL DrawEdge(HDC hdc, const RECT* rect, std::uint32_t edge, std::uint32_t flags) {
  Bitmap* bitmap = PaintableBitmap(hdc);
  if (bitmap == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFalse;
  }
  const std::uint32_t sides = flags & BF_RECT;
  std::int64_t ring = 0;
  if (edge & BDR_RAISEDOUTER) {
    DrawRing(*bitmap, *rect, ring++, {COLOR_3DLIGHT, COLOR_3DDKSHADOW}, sides);
  } else if (edge & BDR_SUNKENOUTER) {
    DrawRing(*bitmap, *rect, ring++, {COLOR_3DSHADOW, COLOR_3DHILIGHT}, sides);
  }
  if (edge & BDR_RAISEDINNER) {
    DrawRing(*bitmap, *rect, ring, {COLOR_3DHILIGHT, COLOR_3DSHADOW}, sides);
  } else if (edge & BDR_SUNKENINNER) {
    DrawRing(*bitmap, *rect, ring, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}, sides);
  }
  return kTrue;
}

}  // namespace morvane::platform
