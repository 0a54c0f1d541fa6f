// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes a folder of icon files like those found on desktops, for whole-process benchmarks:
// each file holds 16, 24, 32 and 48 pixel images at 4, 8 and 32 bpp, drawn, and a PNG-stored
// 256-pixel image, varied from file to file.
// Usage: make_icon_corpus DIRECTORY COUNT [--no-png]   (--no-png: the bitmap images only)
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

using morvane::test_support::IconFileBuilder;

// Bitmap bits of a drawn picture, as artwork is: a disc whose shade and place vary with the
// seed, on a plain ground, each row padded to four bytes.
std::vector<std::uint8_t> Drawing(int side, int bpp, unsigned seed) {
  const int stride = (side * bpp + 31) / 32 * 4;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * side, 0);
  const double cx = side * (0.4 + 0.02 * (seed % 10)), cy = side * 0.5, r = side * 0.4;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
      const bool inside = d < 1;
      const auto shade = static_cast<std::uint8_t>(inside ? 255 * (1 - d * 0.6) : 0);
      std::uint8_t* row = bits.data() + static_cast<std::ptrdiff_t>(y) * stride;
      switch (bpp) {
        case 4:
          row[x / 2] |=
              static_cast<std::uint8_t>((inside ? 1 + (shade >> 5) : 0) << (x % 2 ? 0 : 4));
          break;
        case 8:
          row[x] = inside ? static_cast<std::uint8_t>(1 + (shade >> 2)) : 0;
          break;
        case 32:
          row[4 * x] = static_cast<std::uint8_t>(seed * 37);
          row[4 * x + 1] = shade;
          row[4 * x + 2] = static_cast<std::uint8_t>(255 - shade / 2);
          row[4 * x + 3] = static_cast<std::uint8_t>(inside ? std::min(255.0, (1 - d) * 2000) : 0);
          break;
      }
    }
  }
  return bits;
}

// A 256-pixel RGBA picture of soft gradients (compressible as real artwork is).
std::vector<std::uint8_t> LargePng(unsigned seed) {
  morvane::test_support::PngPicture picture;
  picture.width = picture.height = 256;
  for (std::uint32_t y = 0; y < 256; ++y) {
    for (std::uint32_t x = 0; x < 256; ++x) {
      picture.samples.insert(picture.samples.end(),
                             {static_cast<std::uint16_t>((x + seed) & 255),
                              static_cast<std::uint16_t>((y * 2 + seed) & 255),
                              static_cast<std::uint16_t>((x ^ y) & 255),
                              static_cast<std::uint16_t>(x < 16 || y < 16 ? 0 : 255)});
    }
  }
  return morvane::test_support::EncodePng(picture);
}

}  // namespace

int main(int argc, char** argv) {
  const bool with_png = !(argc == 4 && std::string(argv[3]) == "--no-png");
  if (argc != 3 && with_png) {
    std::cerr << "usage: make_icon_corpus DIRECTORY COUNT [--no-png]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const int count = std::stoi(argv[2]);
  const std::vector<std::uint8_t> png = LargePng(7);
  for (int i = 0; i < count; ++i) {
    IconFileBuilder builder;
    builder.Icon();
    const auto seed = static_cast<unsigned>(i);
    for (const auto& [side, bpp] :
         {std::pair{16, 4}, {16, 8}, {24, 32}, {32, 8}, {32, 32}, {48, 32}}) {
      builder.Image(side, side, bpp).ColorBits(Drawing(side, bpp, seed));
    }
    if (with_png) builder.PngImage(png);
    const std::string path = dir + "/icon" + std::to_string(i) + ".ico";
    if (!morvane::test_support::WriteFileBytes(path, builder.Build())) {
      std::cerr << "make_icon_corpus: cannot write " << path << '\n';
      return 1;
    }
  }
  return 0;
}
