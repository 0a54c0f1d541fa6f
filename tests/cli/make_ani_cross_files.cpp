// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the animated cursors that tests/cli/ani_cross_check.py reads both with the morvane tool
// and with an independent reader, into the directory given. Every frame is one bitmap image
// (the other reader takes no PNG-stored frames and picks one image of a frame), and the chunks
// are in the order it insists on: the header first, a rate for every step.
// Usage: make_ani_cross_files DIRECTORY
#include <iostream>
#include <string>
#include <vector>

#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

namespace {

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using Bytes = std::vector<std::uint8_t>;

// Colour bits of a frame, different for each seed; 32-bpp pixels get every alpha in turn.
Bytes Bits(std::size_t bytes, int seed) {
  Bytes out(bytes);
  for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(i * 13 + seed * 71);
  return out;
}

// Masks whose set bits lie under black colour only would hide nothing the readers may differ
// on; these are all clear but for a band, so that both opaque and transparent pixels are compared.
Bytes Mask(std::int32_t side) {
  const std::size_t row = static_cast<std::size_t>((side + 31) / 32 * 4);
  Bytes out(row * static_cast<std::size_t>(side), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(side) / 4; ++y) {
    for (std::size_t x = 0; x < row; ++x) out[y * row + x] = 0xF0;
  }
  return out;
}

Bytes Frame(bool cursor, std::int32_t side, std::int32_t bpp, int seed) {
  const std::size_t row = static_cast<std::size_t>((side * bpp + 31) / 32 * 4);
  IconFileBuilder builder;
  if (cursor) builder.Cursor();
  builder.Image(side, side, bpp)
      .ColorBits(Bits(row * static_cast<std::size_t>(side), seed))
      .MaskBits(Mask(side));
  // The other reader draws 1-bpp images black and white whatever their table says, so they get
  // the table that real monochrome cursors have.
  if (bpp == 1) builder.ColorTable({0, 0, 0, 0, 255, 255, 255, 0});
  if (bpp > 1 && bpp <= 8) builder.ColorTable(Bits(std::size_t{4} << bpp, seed + 5));
  return builder.Build();
}

const std::vector<std::string> kOrder = {"anih", "rate", "seq ", "INFO", "fram"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_ani_cross_files DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  AniFileBuilder plain;
  for (int i = 0; i < 3; ++i) plain.Frame(Frame(true, 32, 32, i));
  AniFileBuilder depths;
  int seed = 10;
  for (const std::int32_t bpp : {1, 4, 8, 24, 32}) depths.Frame(Frame(false, 16, bpp, seed++));
  depths.Sequence({4, 0, 3, 1, 2, 2, 0})
      .Rates({1, 2, 3, 4, 5, 60, 7})
      .Title("Depths")
      .Artist("Morvane tests");
  AniFileBuilder many;
  for (int i = 0; i < 12; ++i) many.Frame(Frame(true, 24, 8, 40 + i));
  many.DefaultRate(3);
  AniFileBuilder oversized_riff;
  for (int i = 0; i < 2; ++i) oversized_riff.Frame(Frame(true, 32, 4, 60 + i));
  const Bytes oversized_size = oversized_riff.Build();
  oversized_riff.RiffSize(static_cast<std::uint32_t>(oversized_size.size()));
  const std::vector<std::pair<std::string, AniFileBuilder*>> files = {
      {"plain.ani", &plain},
      {"depths.ani", &depths},
      {"many.ani", &many},
      {"riff_size_of_the_file.ani", &oversized_riff}};
  for (const auto& [name, builder] : files) {
    if (!morvane::test_support::WriteFileBytes(dir + "/" + name, builder->Order(kOrder).Build())) {
      std::cerr << "make_ani_cross_files: cannot write into " << dir << '\n';
      return 1;
    }
  }
  return 0;
}
