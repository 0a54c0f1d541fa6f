// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Draws the drawing benchmark's 256-pixel image into a square box a given number of times, with
// the fastest or the plain loops: the program bench/arm64_instruction_counts runs under qemu.
//   arm64_draw FILTER BOX portable|fastest DRAWS    (FILTER as platform::Filter: 1 bilinear,
//                                                   2 bicubic, 4 high-quality bicubic)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/resample_p.h"

namespace platform = morvane::platform;

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int filter = std::atoi(argv[1]);
  const std::int32_t box = std::atoi(argv[2]);
  const bool portable = std::strcmp(argv[3], "portable") == 0;
  const int draws = std::atoi(argv[4]);
  if (filter < 0 || filter > 4 || box < 1 || box > 1024 || draws < 0) return 2;
  constexpr std::int32_t kSource = 256;
  // The benchmark's image: random colour, alpha ramps with transparent and opaque runs.
  std::vector<std::uint8_t> source(4 * kSource * kSource);
  std::mt19937 random(1);
  for (std::int32_t i = 0; i < kSource * kSource; ++i) {
    const std::int32_t x = i % kSource, y = i / kSource;
    for (int c = 0; c < 3; ++c) source[4 * i + c] = static_cast<std::uint8_t>(random());
    source[4 * i + 3] =
        x < 32 ? 0 : x > 224 ? 255 : static_cast<std::uint8_t>((x * 3 + y * 5) & 255);
  }
  std::vector<std::uint8_t> dest(4 * static_cast<std::size_t>(box) * box, 0x80);
  platform::UseKernelsForTesting(portable ? platform::KernelsForTesting::Portable
                                          : platform::KernelsForTesting::Fastest);
  for (int i = 0; i < draws; ++i) {
    platform::DrawScaled({source.data(), 4 * kSource, kSource, kSource},
                         {dest.data(), 4 * box, box, box, 4},
                         {0, 0, box, box, 0, 0, kSource, kSource, true},
                         static_cast<platform::Filter>(filter));
  }
  return dest[3] == 0x80 ? 0 : 1;
}
