// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the files the thumbnailer's tests run on: images the thumbnail grows, shrinks and
// keeps at their aspect ratio, and hostile files that must end cleanly and soon.
// Usage: make_thumbnailer_fixtures DIRECTORY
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

std::vector<std::uint8_t> TinyPng() {
  morvane::test_support::PngPicture picture;
  picture.width = picture.height = 16;
  picture.samples.assign(16 * 16 * 4, 200);
  return morvane::test_support::EncodePng(picture);
}

// A 64 x 64 picture of shades, as an icon's PNG-stored image is.
std::vector<std::uint8_t> ShadedPng(morvane::test_support::PngColorType type, bool interlaced) {
  morvane::test_support::PngPicture picture;
  picture.width = picture.height = 64;
  picture.color_type = type;
  picture.interlaced = interlaced;
  const int channels = morvane::test_support::PngChannels(type);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      for (int c = 0; c < channels; ++c) {
        picture.samples.push_back(static_cast<std::uint16_t>((x * 4 + y * (c + 1) * 3) % 256));
      }
    }
  }
  return morvane::test_support::EncodePng(picture);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_thumbnailer_fixtures DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  IconFileBuilder bomb;  // every entry at one PNG whose data inflates to 1 GiB
  bomb.PngImage(morvane::test_support::WithImageData(TinyPng(), 1ull << 30));
  IconFileBuilder budget;  // every entry at one 256 x 256 x 32 image: the surfaces run out
  budget.Image(256, 256, 32);
  for (int i = 1; i < 32767; ++i) {
    bomb.SharedEntry(0);
    budget.SharedEntry(0);
  }
  using morvane::test_support::PngColorType;
  // A 64 x 64 PNG beside a 32 x 32 bitmap, as 8-bit RGBA, which a thumbnail of its size copies;
  // as RGB, interlaced, and with a wrong CRC, which are not copied. Each stream is also written
  // alone, as STEM.png.
  const std::vector<std::uint8_t> rgba = ShadedPng(PngColorType::Rgba, false);
  const struct {
    const char* stem;
    std::vector<std::uint8_t> png;
  } stored[] = {
      {"stored", rgba},
      {"stored-rgb", ShadedPng(PngColorType::Rgb, false)},
      {"stored-interlaced", ShadedPng(PngColorType::Rgba, true)},
      {"stored-bad-crc", morvane::test_support::WithDamagedImageData(rgba, false)},
  };
  for (const auto& [stem, png] : stored) {
    if (!morvane::test_support::WriteFileBytes(dir + "/" + stem + ".png", png) ||
        !morvane::test_support::WriteFileBytes(
            dir + "/" + stem + ".ico", IconFileBuilder().Image(32, 32, 32).PngImage(png).Build())) {
      std::cerr << "make_thumbnailer_fixtures: cannot write " << dir << "/" << stem << '\n';
      return 1;
    }
  }
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } files[] = {
      // A cursor of one 16 x 16 image at 4 bpp, whose alpha comes from its mask.
      {"masked.cur", IconFileBuilder().Cursor().Image(16, 16, 4).HotSpot(3, 5).Build()},
      // One 32-bpp image twice as wide as high and larger than every thumbnail, with the
      // generated alpha bytes.
      {"wide.ico", IconFileBuilder().Image(320, 160, 32).Build()},
      // An animated cursor whose first step shows its second frame (16 x 16 and 24 x 24); its
      // first frame's 48 x 48 image would be picked from all the images.
      {"steps.ani",
       AniFileBuilder()
           .Frame(IconFileBuilder().Cursor().Image(48, 48, 32).Build())
           .Frame(IconFileBuilder().Cursor().Image(16, 16, 32).Image(24, 24, 32).Build())
           .Sequence({1, 0})
           .Build()},
      {"truncated.ico", IconFileBuilder().Image(32, 32, 32).TruncateAt(50).Build()},
      // A favicon that is a PNG file named .ico.
      {"favicon.ico", TinyPng()},
      {"bomb.ico", bomb.Build()},
      {"budget.ico", budget.Build()},
      {"long.ico", IconFileBuilder().Image(32767, 1, 32).Build()},
      {"huge.ico", IconFileBuilder().Image(32767, 32767, 32).Build()},
      // A PNG that says it is 8192 x 8192, past what a thumbnail is made from, alone and beside
      // a 16 x 16 bitmap.
      {"large.ico", IconFileBuilder()
                        .PngImage(morvane::test_support::WithPngSize(TinyPng(), 8192, 8192))
                        .Build()},
      {"large-and-small.ico",
       IconFileBuilder()
           .PngImage(morvane::test_support::WithPngSize(TinyPng(), 8192, 8192))
           .Image(16, 16, 32)
           .Build()},
      // A 16 x 16 bitmap and the 16 x 16 PNG the thumbnail is made from, whose data does not
      // inflate.
      {"undecodable.ico",
       IconFileBuilder()
           .Image(16, 16, 4)
           .PngImage(morvane::test_support::WithDamagedImageData(TinyPng(), true))
           .Build()},
  };
  for (const auto& file : files) {
    if (!morvane::test_support::WriteFileBytes(dir + "/" + file.name, file.bytes)) {
      std::cerr << "make_thumbnailer_fixtures: cannot write " << dir << "/" << file.name << '\n';
      return 1;
    }
  }
  return 0;
}
