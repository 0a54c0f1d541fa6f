// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "raster/dib.h"

#include <algorithm>

#include "raster/gdiplus_draw.h"
#include "platform/blit.h"
#include "platform/gdi.h"

namespace morvane {

using namespace platform;

cDIB::~cDIB() {
  Destroy();
}

// The old bitmap goes back into the device context before the section is deleted, since a bitmap
// should not be deleted while it is selected; the device context goes last. Either handle may be
// 0, so this also serves a Create that stopped halfway and a second call in a row.
void cDIB::Destroy() {
  if (m_hDC != 0) {
    if (m_hDIB != 0) {
      SelectObject(m_hDC, m_hOldBitmap);
      DeleteObject(m_hDIB);
    }
    DeleteDC(m_hDC);
  }
  m_Header = {};
  m_Width = m_Height = m_BPP = m_BytesPerScanline = m_Size = 0;
  m_hDC = m_hDIB = m_hOldBitmap = 0;
  m_lpBits = nullptr;
}

bool cDIB::Create(std::int32_t iWidth, std::int32_t iHeight, std::int32_t iBPP) {
  Destroy();
  m_Header.biSize = sizeof(BITMAPINFOHEADER);
  m_Header.biPlanes = 1;
  m_Header.biBitCount = static_cast<std::uint16_t>(iBPP);
  m_Header.biWidth = iWidth;
  m_Header.biHeight = iHeight;

  m_hDC = CreateCompatibleDC(0);
  if (m_hDC == 0) return false;

  // A header whose bit count does not survive the narrowing is one the platform must refuse.
  BITMAPINFO info{};
  info.bmiHeader = m_Header;
  // A depth of 65568, for instance, would narrow to 32 and pass as valid, so the platform is
  // handed 0 instead.
  if (iBPP < 0 || iBPP > 0xFFFF) info.bmiHeader.biBitCount = 0;
  void* bits = nullptr;
  m_hDIB = CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &bits, 0, 0);
  if (m_hDIB == 0) {
    Destroy();
    return false;
  }
  m_lpBits = static_cast<std::uint8_t*>(bits);
  m_Width = iWidth;
  m_Height = iHeight;
  m_BPP = iBPP;
  // Rows are padded to whole 32-bit words: 5 pixels at 24 bpp are 120 bits, which round up to 4
  // words, or 16 bytes.
  m_BytesPerScanline = (iWidth * iBPP + 31) / 32 * 4;
  m_Size = m_BytesPerScanline * m_Height;
  // The bitmap displaced here is kept so that Destroy can put it back.
  m_hOldBitmap = SelectObject(m_hDC, m_hDIB);
  return true;
}

void cDIB::GetPalette(std::span<std::uint8_t> Palette) const {
  if (m_hDIB == 0 || m_BPP > 8) return;
  // The depth test above keeps the shift at 8 or less. A 4-bpp table has 16 entries, but a Palette
  // of 20 bytes receives only 5.
  const std::uint32_t entries = std::min<std::uint32_t>(1u << m_BPP, Palette.size() / 4);
  GetDIBColorTable(m_hDC, 0, entries, reinterpret_cast<RGBQUAD*>(Palette.data()));
}

void cDIB::SetPalette(std::span<const std::uint8_t> Palette) {
  if (m_hDIB == 0) return;
  const auto count = static_cast<std::uint32_t>(Palette.size() / 4);
  if (count == 0) return;
  SetDIBColorTable(m_hDC, 0, count, reinterpret_cast<const RGBQUAD*>(Palette.data()));
}

std::int32_t cDIB::Stretch(std::int32_t hDC, std::int32_t iDstX, std::int32_t iDstY,
                           std::int32_t iDstWidth, std::int32_t iDstHeight, std::int32_t iSrcX,
                           std::int32_t iSrcY, std::int32_t iSrcWidth, std::int32_t iSrcHeight,
                           std::uint32_t ROP, std::int32_t iStretchMode) const {
  if (iSrcWidth == 0) iSrcWidth = m_Width;
  if (iSrcHeight == 0) iSrcHeight = m_Height;
  if (m_hDIB == 0) return 0;
  // A mode that is refused yields 0 here. The blit then runs with the mode hDC already had, and
  // the restoring call with 0 is refused in turn, so that mode stays.
  const std::int32_t previous = SetStretchBltMode(hDC, iStretchMode);
  const BOOL result = StretchBlt(hDC, iDstX, iDstY, iDstWidth, iDstHeight, m_hDC, iSrcX, iSrcY,
                                 iSrcWidth, iSrcHeight, ROP);
  SetStretchBltMode(hDC, previous);
  return result;
}

std::int32_t cDIB::StretchAlpha(std::int32_t hDC, std::int32_t iDstX, std::int32_t iDstY,
                                std::int32_t iDstWidth, std::int32_t iDstHeight, std::int32_t iSrcX,
                                std::int32_t iSrcY, std::int32_t iSrcWidth, std::int32_t iSrcHeight,
                                std::int32_t iQuality) const {
  if (iSrcWidth == 0) iSrcWidth = m_Width;
  if (iSrcHeight == 0) iSrcHeight = m_Height;
  // An empty surface counts as success here, unlike in Stretch: its depth is 0, not 32, so the
  // call returns 0 with nothing drawn.
  return mGDIplus::StretchAlphaGdip(*this, hDC, iDstX, iDstY, iDstWidth, iDstHeight, iSrcX, iSrcY,
                                    iSrcWidth, iSrcHeight, iQuality);
}

}  // namespace morvane
