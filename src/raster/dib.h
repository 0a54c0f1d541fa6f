// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// cDIB: a bottom-up bitmap surface of 1 to 32 bpp in a memory device context of its own, with
// its pixel memory directly addressable. Surfaces on different threads work at once; one surface
// is used by one thread at a time.
#pragma once

#include <cstdint>
#include <span>

#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"
#include "morvane/platform/pixel_view.h"

namespace morvane {

class MORVANE_EXPORT cDIB {
 public:
  cDIB() = default;
  ~cDIB();
  cDIB(const cDIB&) = delete;
  cDIB& operator=(const cDIB&) = delete;

  std::int32_t hDC() const { return m_hDC; }
  std::int32_t hDIB() const { return m_hDIB; }
  std::int32_t Width() const { return m_Width; }
  std::int32_t Height() const { return m_Height; }
  std::int32_t Size() const { return m_Size; }
  std::int32_t BPP() const { return m_BPP; }
  // Address of the Size bytes of pixel memory; null while the surface is empty.
  std::uint8_t* lpBits() const { return m_lpBits; }
  std::int32_t BytesPerScanline() const { return m_BytesPerScanline; }
  // The pixels as a view from the top row down; empty while the surface is.
  platform::PixelView View() const {
    return platform::PixelView::BottomUp(m_lpBits, m_Width, m_Height, m_BytesPerScanline, m_BPP);
  }

  // Releases the bitmap and the device context; every field reads 0 afterwards.
  void Destroy();
  // Destroys first, then builds a surface of that size and depth with a black colour table.
  // False when the platform refuses the device context or the bitmap; the surface is then empty.
  [[nodiscard]] bool Create(std::int32_t iWidth, std::int32_t iHeight, std::int32_t iBPP);
  // Copies the colour table into Palette, four bytes an entry (blue, green, red, 0), as many
  // entries as the table has and Palette holds whole. Nothing on an empty surface.
  void GetPalette(std::span<std::uint8_t> Palette) const;
  // Sets entries 0 .. Palette.size() / 4 - 1 of the colour table from consecutive four-byte
  // entries; the other entries keep what they held. Nothing on an empty surface.
  void SetPalette(std::span<const std::uint8_t> Palette);

  // Draws the source rectangle (0, 0 is the picture's top-left pixel; a width or height of 0
  // means the whole surface's) into the destination rectangle of hDC with raster operation ROP
  // under stretch mode iStretchMode, leaving hDC's own stretch mode as it was. The blit's result
  // (not 0 on success), or 0 when the surface is empty.
  std::int32_t Stretch(std::int32_t hDC, std::int32_t iDstX, std::int32_t iDstY,
                       std::int32_t iDstWidth, std::int32_t iDstHeight, std::int32_t iSrcX,
                       std::int32_t iSrcY, std::int32_t iSrcWidth, std::int32_t iSrcHeight,
                       std::uint32_t ROP, std::int32_t iStretchMode) const;
  // Draws a 32-bpp surface blended by its alpha bytes with interpolation mode iQuality (0 to 7);
  // the source rectangle as for Stretch. 0 on success, else the drawing interface's status.
  std::int32_t StretchAlpha(std::int32_t hDC, std::int32_t iDstX, std::int32_t iDstY,
                            std::int32_t iDstWidth, std::int32_t iDstHeight, std::int32_t iSrcX,
                            std::int32_t iSrcY, std::int32_t iSrcWidth, std::int32_t iSrcHeight,
                            std::int32_t iQuality) const;

 private:
  std::int32_t m_hDC = 0;
  std::int32_t m_hDIB = 0;
  std::int32_t m_Width = 0;
  std::int32_t m_Height = 0;
  std::int32_t m_BPP = 0;
  std::int32_t m_BytesPerScanline = 0;
  std::int32_t m_Size = 0;
  std::uint8_t* m_lpBits = nullptr;
  std::int32_t m_hOldBitmap = 0;
  platform::BITMAPINFOHEADER m_Header{};
};

}  // namespace morvane
