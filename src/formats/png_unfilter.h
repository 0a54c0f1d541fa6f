// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Undoing the row filters of PNG image data, once it is inflated whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane {

// Undoes the filters of height rows in place: each row is its filter byte (None, Sub, Up,
// Average or Paeth) and row_bytes bytes, filtered against the row above once unfiltered (zeros
// above the first); pixel_bytes (1 to 8) is how far back Sub, Average and Paeth look. False at a
// filter byte past Paeth, where the rows before it are unfiltered and the rest not.
[[nodiscard]] bool UnfilterPngRows(std::uint8_t* rows, std::int64_t height, std::size_t row_bytes,
                                   std::size_t pixel_bytes);

}  // namespace morvane
