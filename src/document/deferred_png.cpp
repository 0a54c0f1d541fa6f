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
    const cDIB& color = *m_ColorDIB;
    // The stream's bytes are set aside first, so that decodings on several threads at once
    // never take more than is left; what one does not go through is given back.
    const auto reserved = static_cast<std::int64_t>(png.stream->size());
    if (png.load_budget->fetch_sub(reserved) >= reserved) {
      MemorySource source(*png.stream);
      std::int64_t left = reserved;
      png.decoded = DecodePng(source, 0, color.Width(), color.Height(), color.lpBits(),
                              color.BytesPerScanline(), left) == PngResult::Decoded;
      png.load_budget->fetch_add(left);
    } else {
      png.load_budget->fetch_add(reserved);
    }
    // Rows decoded before the failure would show part of a picture.
    if (!png.decoded) std::memset(color.lpBits(), 0, static_cast<std::size_t>(color.Size()));
    png.stream.reset();
  });
  return png.decoded;
}

}  // namespace morvane
