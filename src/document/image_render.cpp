// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// cImage::Render, the drawing of an image record onto a host's device context.
#include "document/image.h"
#include "platform/blit.h"

namespace morvane {

bool cImage::Render(std::int32_t hDC, std::int32_t iDstX, std::int32_t iDstY,
                    std::int32_t iDstWidth, std::int32_t iDstHeight, std::int32_t iSrcX,
                    std::int32_t iSrcY, std::int32_t iSrcWidth, std::int32_t iSrcHeight,
                    std::int32_t iQuality) const {
  if (!DecodePixels()) return false;
  if (m_BPP == 32) {
    return ColorDIB()->StretchAlpha(hDC, iDstX, iDstY, iDstWidth, iDstHeight, iSrcX, iSrcY,
                                    iSrcWidth, iSrcHeight, iQuality) == 0;
  }
  if (MaskDIB()->Width() != ColorDIB()->Width() || MaskDIB()->Height() != ColorDIB()->Height()) {
    MaskDIB()->Stretch(hDC, iDstX, iDstY, iDstWidth, iDstHeight, iSrcX, iSrcY, iSrcWidth,
                       iSrcHeight, platform::SRCAND, platform::COLORONCOLOR);
    return ColorDIB()->Stretch(hDC, iDstX, iDstY, iDstWidth, iDstHeight, iSrcX, iSrcY, iSrcWidth,
                               iSrcHeight, platform::SRCPAINT, platform::COLORONCOLOR) != 0;
  }
  // Every stretch mode stretches as COLORONCOLOR, so the device context's mode is left alone,
  // and the mask's AND and the colour's OR go over the destination in one pass.
  if (ColorDIB()->hDIB() == 0) return false;
  return platform::StretchBltMasked(hDC, iDstX, iDstY, iDstWidth, iDstHeight, MaskDIB()->hDC(),
                                    ColorDIB()->hDC(), iSrcX, iSrcY,
                                    iSrcWidth != 0 ? iSrcWidth : ColorDIB()->Width(),
                                    iSrcHeight != 0 ? iSrcHeight : ColorDIB()->Height()) != 0;
}

}  // namespace morvane
