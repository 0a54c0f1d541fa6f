// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The PNG a thumbnail is written as.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane::thumbnailer {

// The libdeflate level thumbnails are compressed at (docs/performance.md, "PNG settings").
inline constexpr int kThumbnailPngLevel = 1;

// width x height pixels of red, green, blue and alpha bytes, rows from the top, as an 8-bit
// RGBA PNG (signature, IHDR, one IDAT, IEND): every row filtered by the one above, the whole
// compressed in one call at level. Empty when the sizes are out of the format's range or memory
// runs out.
std::vector<std::uint8_t> EncodeThumbnailPng(std::int32_t width, std::int32_t height,
                                             const std::uint8_t* rgba,
                                             int level = kThumbnailPngLevel);

}  // namespace morvane::thumbnailer
