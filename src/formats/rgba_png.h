// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// RGBA pictures as PNG bytes, as the tools write them (extracted images, masks drawn on
// nothing, thumbnails).
#pragma once

#include <cstdint>
#include <vector>

#include "morvane/platform/export.h"

namespace morvane::formats {

// The libdeflate level the pictures are compressed at (docs/performance.md, "PNG settings").
inline constexpr int kRgbaPngLevel = 1;

// width x height pixels of red, green, blue and alpha bytes, rows from the top, as an 8-bit
// RGBA PNG (signature, IHDR, one IDAT, IEND): every row filtered by the one above, the whole
// compressed in one call at level. Empty when the sizes are out of the format's range or memory
// runs out.
MORVANE_EXPORT std::vector<std::uint8_t> EncodeRgbaPng(std::int32_t width, std::int32_t height,
                                                      const std::uint8_t* rgba,
                                                      int level = kRgbaPngLevel);

}  // namespace morvane::formats
