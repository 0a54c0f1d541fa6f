// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "raster/gdiplus_draw.h"

#include "platform/gdiplus.h"

namespace morvane::mGDIplus {

using namespace platform::gdiplus;

// Wraps the surface's pixels in a temporary bitmap object and draws that through a temporary
// graphics object on hDC.
std::int32_t StretchAlphaGdip(const cDIB& Dib, std::int32_t hDC, std::int32_t iDstX,
                              std::int32_t iDstY, std::int32_t iDstWidth, std::int32_t iDstHeight,
                              std::int32_t iSrcX, std::int32_t iSrcY, std::int32_t iSrcWidth,
                              std::int32_t iSrcHeight, std::int32_t iQuality) {
  if (Dib.BPP() != 32) return Ok;
  const std::int32_t width = Dib.Width();
  const std::int32_t height = Dib.Height();
  const platform::PixelView pixels = Dib.View();
  const GpRect lock{0, 0, width, height};
  // The surface is bottom-up: its top row is the last in memory, and the rows go upwards.
  BitmapData data{static_cast<std::uint32_t>(width),
                  static_cast<std::uint32_t>(height),
                  static_cast<std::int32_t>(pixels.stride),
                  PixelFormat32bppARGB,
                  pixels.top,
                  0};

  // Every step runs; the first failure is what the caller hears of.
  Status first = Ok;
  // Keeps the earliest status other than Ok: after Ok, 2, 3 the caller gets 2. A refused iQuality
  // is therefore reported although the draw is still attempted.
  const auto step = [&first](Status status) {
    if (first == Ok) first = status;
  };
  GpBitmap* bitmap = nullptr;
  step(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap));
  // With the user-input flag, data describes the surface's own memory as the buffer the pixels
  // come from. The unlock completes that transfer, so it has to come before the draw, and data
  // must stay alive until then.
  step(GdipBitmapLockBits(bitmap, &lock, ImageLockModeWrite | ImageLockModeUserInputBuf,
                          PixelFormat32bppARGB, &data));
  step(GdipBitmapUnlockBits(bitmap, &data));
  GpGraphics* graphics = nullptr;
  step(GdipCreateFromHDC(hDC, &graphics));
  step(GdipSetInterpolationMode(graphics, iQuality));
  step(GdipSetPixelOffsetMode(graphics, PixelOffsetModeHighQuality));
  step(GdipDrawImageRectRectI(graphics, bitmap, iDstX, iDstY, iDstWidth, iDstHeight, iSrcX, iSrcY,
                              iSrcWidth, iSrcHeight, UnitPixel, nullptr, nullptr, nullptr));
  // Both releases run after a failed draw too, and their own status counts if nothing failed
  // earlier.
  step(GdipDeleteGraphics(graphics));
  step(GdipDisposeImage(bitmap));
  return first;
}

}  // namespace morvane::mGDIplus
