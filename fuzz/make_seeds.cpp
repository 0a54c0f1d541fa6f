// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the seed corpus of the icon fuzzer: small icon and cursor files of every depth, with
// PNG-stored images, shared and duplicate entries and truncations, and animated cursors with the
// bends of files in the wild, into the directory given.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/ani_file_builder.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using morvane::test_support::PngColorType;
using morvane::test_support::PngPicture;

// Encodes a small PNG to be stored inside an icon or a frame. The samples depend on nothing but
// their index and the picture's shape, so the corpus is the same on each run. With a palette the
// depth must be at least 2, since the indices run up to 3.
std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height, PngColorType type,
                              int depth, bool interlaced) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.color_type = type;
  picture.bit_depth = depth;
  picture.interlaced = interlaced;
  const std::size_t samples = std::size_t{width} * height *
                              static_cast<std::size_t>(morvane::test_support::PngChannels(type));
  // Four matches the palette set below; a larger limit would give indices without a colour.
  const std::uint32_t limit = type == PngColorType::Palette ? 4u : 1u << depth;
  for (std::size_t k = 0; k < samples; ++k) {
    // Sample 1 is 20737779 before the remainder, which gives 243 at 8 bits and index 3 with the
    // palette.
    picture.samples.push_back(static_cast<std::uint16_t>((k * 2654435761u >> 7) % limit));
  }
  if (type == PngColorType::Palette) {
    picture.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Index 0 is fully transparent and index 1 about half; the two entries without an alpha are
    // opaque.
    picture.transparency = {0, 128};
  }
  return morvane::test_support::EncodePng(picture);
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call returns 2, a file that cannot be written returns 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // With an error code the call does not throw. A directory that could not be made shows up below,
  // when the first file fails to open.
  std::error_code error;
  std::filesystem::create_directories(dir, error);

  // Built apart from the others because the cut is placed by the builder's own data offset, which
  // needs the image to be added first.
  IconFileBuilder truncated;
  truncated.Image(32, 32, 8);
  // The file ends 640 bytes into the image's data. The pixels alone would take 32 * 32 = 1024
  // bytes, so the image is cut short while its directory entry is whole.
  truncated.TruncateAt(static_cast<std::size_t>(truncated.DataOffsetOf(0)) + 40 + 600);

  // All seeds are built in memory before the first is written, and each name becomes a file name.
  // Sizes are picked for their edges: 17 pixels at 24 bits make rows of 51 bytes, padded to 52 in
  // a bitmap, and a width of 1000 does not fit the one-byte width of a directory entry. The plain
  // animation gives four steps and four rates over two frames. The bent one names frame 7 of two,
  // claims counts of 9, puts the frames ahead of the header and gives a RIFF size far beyond the
  // file.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
      {"icon_1bpp.ico", IconFileBuilder().Image(16, 16, 1).Build()},
      {"icon_4bpp.ico", IconFileBuilder().Image(16, 16, 4).Build()},
      {"icon_8bpp.ico", IconFileBuilder().Image(32, 32, 8).Build()},
      {"icon_16bpp.ico", IconFileBuilder().Image(24, 24, 16).Build()},
      {"icon_24bpp.ico", IconFileBuilder().Image(17, 5, 24).Build()},
      {"icon_32bpp.ico", IconFileBuilder().Image(48, 48, 32).Build()},
      {"icon_sizes.ico", IconFileBuilder()
                             .Image(32, 32, 8)
                             .Image(16, 16, 4)
                             .Image(48, 48, 32)
                             .Image(1000, 1, 1)
                             .Build()},
      {"cursor.cur", IconFileBuilder().Cursor().Image(32, 32, 1).HotSpot(3, 5).Build()},
      {"duplicates.ico",
       IconFileBuilder().Image(16, 16, 4).Image(16, 16, 4).SharedEntry(0).Build()},
      {"png_rgba.ico",
       IconFileBuilder().PngImage(Png(16, 16, PngColorType::Rgba, 8, false)).Build()},
      {"png_palette.ico", IconFileBuilder()
                              .Image(16, 16, 8)
                              .PngImage(Png(9, 7, PngColorType::Palette, 2, false))
                              .Build()},
      {"png_gray16_interlaced.ico",
       IconFileBuilder().PngImage(Png(11, 6, PngColorType::Gray, 16, true)).Build()},
      {"truncated.ico", truncated.Build()},
      {"animated.ani", AniFileBuilder()
                           .Frame(IconFileBuilder().Cursor().Image(16, 16, 4).HotSpot(1, 2).Build())
                           .Frame(IconFileBuilder().Cursor().Image(16, 16, 4).HotSpot(3, 4).Build())
                           .Sequence({0, 1, 1, 0})
                           .Rates({2, 4, 6, 8})
                           .Title("Busy")
                           .Artist("Artist")
                           .Build()},
      {"animated_bent.ani",
       AniFileBuilder()
           .Frame(IconFileBuilder().Image(8, 8, 1).Image(4, 4, 8).Build())
           .Frame(IconFileBuilder().PngImage(Png(5, 3, PngColorType::Rgba, 8, false)).Build())
           .Sequence({1, 0, 7})
           .Title("odd")
           .Order({"fram", "anih", "seq ", "INFO"})
           .NoPadding()
           .RiffSize(0xFFFFFFFFu)
           .HeaderCounts(9, 9)
           .Flags(0)
           .Build()},
  };
  for (const auto& [name, bytes] : seeds) {
    const std::filesystem::path path = dir / name;
    // Binary mode matters where text mode would rewrite line-end bytes and shift the offsets
    // stored in the files.
    FILE* file = std::fopen(path.c_str(), "wb");
    // A null file skips the write. With an element size of 1 the result counts bytes, so a short
    // write is caught as well.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      // The file is open here if the write was what failed. Seeds written before this one stay in
      // the directory.
      if (file != nullptr) std::fclose(file);
      return 1;
    }
    std::fclose(file);
  }
  return 0;
}
