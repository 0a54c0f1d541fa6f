// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// cImage::DecodePixels, the first-use decoding of PNG data a load kept.
#include "document/deferred_png_p.h"

#include <cstring>

#include "document/image.h"
#include "formats/byte_source.h"
#include "formats/png_stream.h"

namespace morvane {

bool cImage::DecodePixels() const {
  if (m_DeferredPng == nullptr) return true;
  DeferredPng& png = *m_DeferredPng;
  std::call_once(png.once, [&] {
    const cDIB& color = *ColorDIB();
    // Each decoding takes from the shared budget what it goes through, as it goes.
    MemorySource source(*png.stream);
    png.decoded = DecodePng(source, 0, color.Width(), color.Height(), color.lpBits(),
                            color.BytesPerScanline(), *png.load_budget) == PngResult::Decoded;
    // Rows decoded before the failure would show part of a picture.
    if (!png.decoded) std::memset(color.lpBits(), 0, static_cast<std::size_t>(color.Size()));
    png.stream.reset();
  });
  return png.decoded;
}

}  // namespace morvane
