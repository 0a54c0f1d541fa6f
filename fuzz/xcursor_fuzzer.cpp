// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as an XCursor file. What it reads holds what the reader promises (sides
// and hot spots within bounds, every pixel there), and, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/xcursor.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane::formats;
  const XcursorRead read = ReadXcursor(std::span<const std::uint8_t>(data, size));
  Check(read.ok() == read.error.empty());
  if (!read.ok()) {
    Check(read.content.images.empty());
    return 0;
  }
  Check(!read.content.images.empty());
  XcursorContent again = read.content;
  for (XcursorImage& image : again.images) {
    Check(image.width >= 1 && image.width <= kMaxXcursorSide);
    Check(image.height >= 1 && image.height <= kMaxXcursorSide);
    Check(image.hot_spot_x >= 0 && image.hot_spot_x <= image.width);
    Check(image.hot_spot_y >= 0 && image.hot_spot_y <= image.height);
    Check(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height);
    // The writer keeps hot spots inside; the X library's edge is one past.
    if (image.hot_spot_x == image.width) --image.hot_spot_x;
    if (image.hot_spot_y == image.height) --image.hot_spot_y;
  }
  const WrittenXcursor written = WriteXcursor(again);
  Check(written.ok());
  const XcursorRead back = ReadXcursor(written.bytes);
  Check(back.ok() && back.content.images.size() == again.images.size() &&
        back.content.comments.size() == again.comments.size());
  for (std::size_t i = 0; i < again.images.size(); ++i) {
    const XcursorImage& a = again.images[i];
    const XcursorImage& b = back.content.images[i];
    Check(a.nominal_size == b.nominal_size && a.width == b.width && a.height == b.height &&
          a.hot_spot_x == b.hot_spot_x && a.hot_spot_y == b.hot_spot_y && a.delay == b.delay &&
          a.pixels == b.pixels);
  }
  for (std::size_t i = 0; i < again.comments.size(); ++i) {
    Check(back.content.comments[i].text == again.comments[i].text &&
          back.content.comments[i].kind == again.comments[i].kind);
  }
  return 0;
}
