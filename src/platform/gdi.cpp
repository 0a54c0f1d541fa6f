// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/gdi.h"

#include <algorithm>
#include <memory>

#include "platform/gdi_objects_p.h"
#include "platform/limits.h"

namespace morvane::platform {
namespace {

// Device contexts, bitmaps and fonts live in the handle table and are linked by handle: a device
// context stores the handles of its bitmap and font, a bitmap stores the one device context
// holding it, and a font counts its holders. SelectObject moves these links, DeleteDC undoes them,
// and DeleteObject refuses an object while such a link remains. The colour-table calls reach a
// bitmap only through the device context it is selected into. Failures go through Fail, which
// records the reason in this per-thread variable; success does not reset it.
thread_local std::uint32_t last_error = ERROR_SUCCESS;

// Zero is the failure value of each result type used here: a null handle, False or a count of 0.
template <class Result>
Result Fail(std::uint32_t error) {
  last_error = error;
  return Result{0};
}

HBITMAP StockBitmap() {
  static const HBITMAP stock = [] {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = 1;
    bitmap->height = 1;
    bitmap->bits_per_pixel = 1;
    // Rows are padded to 4 bytes even for a single 1-bit pixel: (1 * 1 + 31) / 32 * 4 = 4.
    bitmap->stride = 4;
    bitmap->pixels = PixelMemory::Allocate(4);
    bitmap->colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // Exempts the bitmap from the selected_into bookkeeping, so any number of device contexts can
    // hold it at once.
    bitmap->stock = true;
    return Handles().Insert(std::move(bitmap));
  }();
  return stock;
}

// A device context lets go of a font. The stock font, which all threads share, is not counted.
void Release(Font* font) {
  if (font != nullptr && !font->stock) --font->selections;
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
  // hdc is only checked; the new device context takes nothing from it.
  if (hdc != 0 && FindDeviceContext(hdc) == nullptr) return Fail<HDC>(ERROR_INVALID_HANDLE);
  auto dc = std::make_unique<DeviceContext>();
  dc->bitmap = StockBitmap();
  dc->font = StockFont();
  const HDC handle = Handles().Insert(std::move(dc));
  return handle != 0 ? handle : Fail<HDC>(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL DeleteDC(HDC hdc) {
  const DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) return Fail<BOOL>(ERROR_INVALID_HANDLE);
  // The links are undone while dc can still be read, before its handle is removed. Otherwise the
  // bitmap would stay marked as selected and could be neither selected elsewhere nor deleted.
  if (Bitmap* held = FindBitmap(dc->bitmap); held != nullptr && !held->stock) {
    held->selected_into = 0;
  }
  Release(FindFont(dc->font));
  Handles().Remove(hdc);
  return kTrue;
}

HBITMAP CreateDIBSection(HDC /*hdc: only palette-relative colours need it*/, const BITMAPINFO* info,
                         std::uint32_t usage, void** bits, HANDLE section, std::uint32_t offset) {
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != 0 || offset != 0) {
    return Fail<HBITMAP>(ERROR_INVALID_PARAMETER);
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const SurfaceShape shape = CheckSurfaceShape(header.biWidth, header.biHeight, header.biBitCount);
  if (header.biSize < static_cast<std::int32_t>(sizeof(BITMAPINFOHEADER)) || header.biPlanes != 1 ||
      header.biCompression != BI_RGB || shape == SurfaceShape::kInvalid) {
    return Fail<HBITMAP>(ERROR_INVALID_PARAMETER);
  }
  // Tested after the header checks, so a malformed header that is also too large reports
  // ERROR_INVALID_PARAMETER.
  if (shape == SurfaceShape::kTooLarge) return Fail<HBITMAP>(ERROR_NOT_ENOUGH_MEMORY);
  // Rounds each row up to whole 32-bit units: 10 pixels at 24 bpp are 240 bits, (240 + 31) / 32 =
  // 8 units, 32 bytes.
  const std::int64_t stride = (std::int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4;
  const std::int64_t bytes = stride * header.biHeight;

  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = header.biWidth;
  bitmap->height = header.biHeight;
  bitmap->bits_per_pixel = header.biBitCount;
  bitmap->stride = static_cast<std::int32_t>(stride);
  if (header.biBitCount <= 8) {
    const std::uint32_t table = 1u << header.biBitCount;
    // At 4 bpp the table has 16 entries: biClrUsed 5 reads 5 and leaves the other 11 black, and
    // 300 is cut to 16.
    const std::uint32_t given = header.biClrUsed == 0 ? table : std::min(header.biClrUsed, table);
    bitmap->colors.assign(info->bmiColors, info->bmiColors + given);
    bitmap->colors.resize(table, RGBQUAD{0, 0, 0, 0});
  }
  bitmap->pixels = PixelMemory::Allocate(bytes);
  if (!bitmap->pixels) return Fail<HBITMAP>(ERROR_NOT_ENOUGH_MEMORY);
  // Read before the bitmap moves into the table; the caller gets the address only once a handle
  // exists.
  void* const memory = bitmap->pixels.data();
  const HBITMAP handle = Handles().Insert(std::move(bitmap));
  if (handle == 0) return Fail<HBITMAP>(ERROR_NOT_ENOUGH_MEMORY);
  if (bits != nullptr) *bits = memory;
  return handle;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) return Fail<HGDIOBJ>(ERROR_INVALID_HANDLE);
  if (Font* font = FindFont(object)) {
    const HFONT previous = dc->font;
    if (previous == object) return object;
    Release(FindFont(previous));
    if (!font->stock) ++font->selections;
    dc->font = object;
    return previous;
  }
  Bitmap* bitmap = FindBitmap(object);
  if (bitmap == nullptr) return Fail<HGDIOBJ>(ERROR_INVALID_HANDLE);
  // Must precede the next test, which would refuse a bitmap this device context already holds.
  if (dc->bitmap == object) return object;
  if (!bitmap->stock && bitmap->selected_into != 0) return Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER);
  const HBITMAP previous = dc->bitmap;
  if (Bitmap* held = FindBitmap(previous); held != nullptr && !held->stock) {
    held->selected_into = 0;
  }
  if (!bitmap->stock) bitmap->selected_into = hdc;
  dc->bitmap = object;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  const GdiObject* found = Handles().Find(object);
  // A device context has to go through DeleteDC, which releases what it holds.
  if (found == nullptr || found->kind() == ObjectKind::DeviceContext) {
    return Fail<BOOL>(ERROR_INVALID_HANDLE);
  }
  if (const Bitmap* bitmap = FindBitmap(object)) {
    if (bitmap->stock) return kTrue;
    if (bitmap->selected_into != 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  }
  if (const Font* font = FindFont(object)) {
    if (font->stock) return kTrue;
    if (font->selections != 0) return Fail<BOOL>(ERROR_INVALID_PARAMETER);
  }
  Handles().Remove(object);
  return kTrue;
}

std::uint32_t SetDIBColorTable(HDC hdc, std::uint32_t first, std::uint32_t count,
                               const RGBQUAD* colors) {
  Bitmap* bitmap = SelectedBitmap(hdc);
  if (bitmap == nullptr || bitmap->stock || colors == nullptr) {
    return Fail<std::uint32_t>(ERROR_INVALID_PARAMETER);
  }
  const auto table = static_cast<std::uint32_t>(bitmap->colors.size());
  // Above 8 bpp the table is empty, so every first is refused. Passing this test also keeps table
  // - first from wrapping: with 16 entries, first 14 and count 5, two entries are copied.
  if (first >= table) return Fail<std::uint32_t>(ERROR_INVALID_PARAMETER);
  const std::uint32_t n = std::min(count, table - first);
  std::copy_n(colors, n, bitmap->colors.begin() + first);
  // A count of 0 also gives 0, without recording an error.
  return n;
}

std::uint32_t GetDIBColorTable(HDC hdc, std::uint32_t first, std::uint32_t count, RGBQUAD* colors) {
  const Bitmap* bitmap = SelectedBitmap(hdc);
  if (bitmap == nullptr || bitmap->stock || colors == nullptr) {
    return Fail<std::uint32_t>(ERROR_INVALID_PARAMETER);
  }
  const auto table = static_cast<std::uint32_t>(bitmap->colors.size());
  if (first >= table) return Fail<std::uint32_t>(ERROR_INVALID_PARAMETER);
  const std::uint32_t n = std::min(count, table - first);
  std::copy_n(bitmap->colors.begin() + first, n, colors);
  return n;
}

std::uint32_t GetLastError() {
  return last_error;
}
void SetLastError(std::uint32_t error) {
  last_error = error;
}

}  // namespace morvane::platform
