// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the small files the tool's end-to-end test runs on, each built to show one behaviour.
// Usage: make_cli_fixtures DIRECTORY
#include <iostream>
#include <string>
#include <vector>

#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using morvane::test_support::PngColorType;
using morvane::test_support::PngPicture;

// 4 x 4 at 24 bpp whose top row holds each case of colour and mask: black under a set mask
// bit, red under a set bit (ORed into the destination), green and blue under clear bits; the
// other rows are opaque black. 2 x 2 at 32 bpp with alpha 128 and 0 in its top row. A 3 x 3
// PNG-stored image of a 4-bit palette.
std::vector<std::uint8_t> Masks() {
  std::vector<std::uint8_t> color(4 * 12, 0);
  const std::vector<std::uint8_t> top = {0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0};  // B, G, R
  std::copy(top.begin(), top.end(), color.begin() + 3 * 12);  // bottom-up: the top row is last
  std::vector<std::uint8_t> mask(4 * 4, 0);
  mask[3 * 4] = 0b11000000;
  std::vector<std::uint8_t> alpha(2 * 8, 0);
  const std::vector<std::uint8_t> alpha_top = {30, 20, 10, 128, 255, 255, 255, 0};
  std::copy(alpha_top.begin(), alpha_top.end(), alpha.begin() + 8);
  PngPicture png;
  png.width = png.height = 3;
  png.color_type = PngColorType::Palette;
  png.bit_depth = 4;
  png.palette = {{255, 0, 0}, {0, 0, 255}};
  png.samples = {0, 1, 0, 1, 0, 1, 0, 1, 0};
  return IconFileBuilder()
      .Icon()
      .Image(4, 4, 24)
      .ColorBits(color)
      .MaskBits(mask)
      .Image(2, 2, 32)
      .ColorBits(alpha)
      .MaskBits(std::vector<std::uint8_t>(8, 0))
      .PngImage(morvane::test_support::EncodePng(png))
      .Build();
}

// Seven images, cut 1024 bytes before the end of the second (32 x 32 at 32 bpp).
std::vector<std::uint8_t> Truncated() {
  IconFileBuilder builder;
  builder.Icon()
      .Image(16, 16, 8)
      .Image(32, 32, 32)
      .Image(48, 48, 8)
      .Image(24, 24, 4)
      .Image(20, 20, 1)
      .Image(64, 64, 24)
      .Image(40, 40, 32);
  const std::int64_t second_end = builder.DataOffsetOf(2);
  builder.TruncateAt(static_cast<std::size_t>(second_end - 1024));
  return builder.Build();
}

// Sizes to choose among for a target: equal sizes at two depths, and a wide image that covers
// a target in width but not in height.
std::vector<std::uint8_t> Choice() {
  return IconFileBuilder()
      .Icon()
      .Image(16, 16, 32)
      .Image(32, 32, 8)
      .Image(32, 32, 32)
      .Image(48, 48, 4)
      .Image(64, 32, 32)
      .Build();
}

// An opaque 32 x 32 picture of one colour (blue, green, red bytes) as ARGB bitmap bits.
std::vector<std::uint8_t> Filled(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  std::vector<std::uint8_t> bits;
  for (int i = 0; i < 32 * 32; ++i) bits.insert(bits.end(), {blue, green, red, 255});
  return bits;
}

// The second frame of the animated cursor: a 32 x 32 RGBA PNG of half-transparent green.
std::vector<std::uint8_t> GreenPng() {
  PngPicture png;
  png.width = png.height = 32;
  for (int i = 0; i < 32 * 32; ++i) png.samples.insert(png.samples.end(), {0, 255, 0, 128});
  return morvane::test_support::EncodePng(png);
}

// Three cursor frames, red, green (PNG-stored) and blue, with their own hot spots, played
// red, green, blue, green at 10, 20, 30 and 40 jiffies.
std::vector<std::uint8_t> Busy() {
  return AniFileBuilder()
      .Frame(IconFileBuilder()
                 .Cursor()
                 .Image(32, 32, 32)
                 .ColorBits(Filled(0, 0, 255))
                 .HotSpot(3, 4)
                 .Build())
      .Frame(IconFileBuilder().Cursor().PngImage(GreenPng()).HotSpot(5, 6).Build())
      .Frame(IconFileBuilder()
                 .Cursor()
                 .Image(32, 32, 32)
                 .ColorBits(Filled(255, 0, 0))
                 .HotSpot(7, 8)
                 .Build())
      .Sequence({0, 1, 2, 1})
      .Rates({10, 20, 30, 40})
      .Title("Busy")
      .Artist("Morvane tests")
      .Build();
}

// One frame whose title breaks its line (CR LF, as real files have) and whose artist mixes
// UTF-8 with a Latin-1 byte and a control character.
std::vector<std::uint8_t> Titles() {
  return AniFileBuilder()
      .Frame(IconFileBuilder().Cursor().Image(32, 32, 1).Build())
      .Title("Line one\r\nLine two")
      .Artist("Caf\xC3\xA9 \xE9t\xE9\x01")
      .Build();
}

// 120 images of one size and depth, whose IDs take suffixes up to -120, and a larger one: the
// table's row numbers reach three digits and its IDs twelve characters.
std::vector<std::uint8_t> Many() {
  IconFileBuilder builder;
  builder.Icon();
  for (int i = 0; i < 120; ++i) builder.Image(8, 8, 1);
  builder.Image(16, 16, 32);
  return builder.Build();
}

// A PNG of side x side pixels, RGB or RGBA, whose image data does not inflate; its CRCs are
// right unless crc_wrong.
std::vector<std::uint8_t> DamagedPng(std::uint32_t side, PngColorType type, bool crc_wrong) {
  PngPicture png;
  png.width = png.height = side;
  png.color_type = type;
  png.samples.assign(side * side * (type == PngColorType::Rgb ? 3 : 4), 200);
  return morvane::test_support::WithDamagedImageData(morvane::test_support::EncodePng(png),
                                                     !crc_wrong);
}

// A 16 x 16 bitmap, an 8 x 8 RGB PNG and a 9 x 9 RGBA PNG whose image data does not inflate.
std::vector<std::uint8_t> Broken() {
  return IconFileBuilder()
      .Icon()
      .Image(16, 16, 4)
      .PngImage(DamagedPng(8, PngColorType::Rgb, false))
      .PngImage(DamagedPng(9, PngColorType::Rgba, false))
      .Build();
}

// An 8 x 8 RGBA PNG whose image data is not what its CRC says, and a 16 x 16 bitmap.
std::vector<std::uint8_t> BadCrc() {
  return IconFileBuilder()
      .Icon()
      .PngImage(DamagedPng(8, PngColorType::Rgba, true))
      .Image(16, 16, 8)
      .Build();
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// The green RGBA PNG padded before its IEND with a private ancillary chunk of 64 KiB, at which
// 24 directory entries point: copied as stored, each copy would write the whole padding.
std::vector<std::uint8_t> Copies() {
  const auto append_big_endian = [](std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(value >> shift));
  };
  std::vector<std::uint8_t> png = GreenPng();
  const std::uint32_t padding = 64 << 10;
  std::vector<std::uint8_t> chunk;
  append_big_endian(chunk, padding);
  chunk.insert(chunk.end(), {'p', 'r', 'V', 't'});
  chunk.resize(chunk.size() + padding, 0x55);
  append_big_endian(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
  png.insert(png.end() - 12, chunk.begin(), chunk.end());  // IEND is the last 12 bytes
  IconFileBuilder file;
  file.Icon().PngImage(png);
  for (int i = 1; i < 24; ++i) file.SharedEntry(0);
  return file.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_cli_fixtures DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool written =
      morvane::test_support::WriteFileBytes(dir + "/masks.ico", Masks()) &&
      morvane::test_support::WriteFileBytes(dir + "/seven.ico", Truncated()) &&
      morvane::test_support::WriteFileBytes(dir + "/choice.ico", Choice()) &&
      morvane::test_support::WriteFileBytes(dir + "/busy.ani", Busy()) &&
      morvane::test_support::WriteFileBytes(dir + "/green.png", GreenPng()) &&
      morvane::test_support::WriteFileBytes(dir + "/broken.ico", Broken()) &&
      morvane::test_support::WriteFileBytes(dir + "/damaged.png",
                                            DamagedPng(9, PngColorType::Rgba, false)) &&
      morvane::test_support::WriteFileBytes(dir + "/badcrc.ico", BadCrc()) &&
      morvane::test_support::WriteFileBytes(dir + "/titles.ani", Titles()) &&
      morvane::test_support::WriteFileBytes(dir + "/many.ico", Many()) &&
      morvane::test_support::WriteFileBytes(dir + "/copies.ico", Copies()) &&
      morvane::test_support::WriteFileBytes(
          dir + "/one.cur", IconFileBuilder().Cursor().Image(32, 32, 1).HotSpot(3, 4).Build());
  if (!written) std::cerr << "make_cli_fixtures: cannot write into " << dir << '\n';
  return written ? 0 : 1;
}
