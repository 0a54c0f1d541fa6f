// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Seeds for the XCursor fuzzer, written into the folder given: one image, several sizes with
// comments, and an animation.
#include <cstdio>
#include <string>

#include "formats/xcursor.h"
#include "support/file_bytes.h"

namespace {

// Builds a square image whose hot spot is at half its width and a third of its height, rounded
// down: (4, 2) for size 8, (2, 1) for size 4.
morvane::formats::XcursorImage Image(std::uint32_t size, std::uint32_t delay) {
  const auto side = static_cast<std::int32_t>(size);
  morvane::formats::XcursorImage image{size, side, side, side / 2, side / 3, delay, {}};
  for (std::int32_t i = 0; i < side * side; ++i) {
    // The casts keep the low byte, so the last argument wraps within an 8 by 8 image: i = 36 gives
    // 252, i = 37 gives 259, stored as 3.
    image.pixels.push_back(morvane::formats::PremultipliedArgb(
        static_cast<std::uint8_t>(i), 40, 200, static_cast<std::uint8_t>(i * 7)));
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  using morvane::formats::XcursorCommentKind;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_xcursor_seeds FOLDER\n");
    return 2;
  }
  // The animation lists both frames of one size before the next size, with delays 30 and 60 in
  // each.
  const morvane::formats::XcursorContent seeds[] = {
      {{Image(4, 0)}, {}},
      {{Image(8, 0), Image(4, 0)},
       {{XcursorCommentKind::Copyright, "c"}, {XcursorCommentKind::Other, "o"}}},
      {{Image(4, 30), Image(4, 60), Image(6, 30), Image(6, 60)}, {}},
  };
  int k = 0;
  for (const auto& seed : seeds) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(k++) + ".xcursor";
    if (!morvane::test_support::WriteFileBytes(path, morvane::formats::WriteXcursor(seed).bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      // Stops at the first failure; seeds already written stay.
      return 1;
    }
  }
  return 0;
}
