// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A view of a surface's pixels that owns nothing: where its top row starts, its size, the signed
// distance in bytes from a row to the one below it, and its bits per pixel. The bitmaps here are
// bottom-up, their top row last in memory, so their views have a negative stride.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace morvane::platform {

template <class Byte>
struct BasicPixelView {
  Byte* top = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;  // from a row to the one below it
  std::int32_t bits_per_pixel = 0;

  // The view of a bottom-up surface whose bottom row starts at bits, rows row_bytes apart.
  static BasicPixelView BottomUp(Byte* bits, std::int32_t width, std::int32_t height,
                                 std::ptrdiff_t row_bytes, std::int32_t bits_per_pixel) {
    assert(row_bytes >= 0 && "a bottom-up surface is given by its row length");
    Byte* top = bits != nullptr && height > 0 ? bits + (height - 1) * row_bytes : bits;
    return {top, width, height, -row_bytes, bits_per_pixel};
  }

  bool empty() const { return top == nullptr || width <= 0 || height <= 0; }

  // The first byte of row y, counted from the top.
  Byte* Row(std::int32_t y) const {
    assert(top != nullptr && y >= 0 && y < height && "a row outside the surface");
    return top + static_cast<std::ptrdiff_t>(y) * stride;
  }
  // The first byte of pixel (x, y), at 8 bits per pixel or more.
  Byte* At(std::int32_t x, std::int32_t y) const {
    assert(x >= 0 && x < width && "a column outside the surface");
    assert(bits_per_pixel >= 8 && "pixels below 8 bits share their bytes");
    return Row(y) + static_cast<std::ptrdiff_t>(x) * (bits_per_pixel / 8);
  }
};

using PixelView = BasicPixelView<std::uint8_t>;
using ConstPixelView = BasicPixelView<const std::uint8_t>;

}  // namespace morvane::platform
