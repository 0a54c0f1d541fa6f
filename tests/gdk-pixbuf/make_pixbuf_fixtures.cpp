// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the files the gdk-pixbuf loader's tests run on: into DIRECTORY/good the icons, cursors
// and animated cursors that must read, into DIRECTORY/hostile those that must end cleanly.
// Usage: make_pixbuf_fixtures DIRECTORY
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include <morvane/formats/xcursor.h>

#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using Bytes = std::vector<std::uint8_t>;

// A side x side RGBA PNG of varied colours and alphas.
Bytes Png(std::uint32_t side, std::uint16_t seed) {
  morvane::test_support::PngPicture picture;
  picture.width = picture.height = side;
  for (std::uint32_t k = 0; k < side * side * 4; ++k) {
    picture.samples.push_back(static_cast<std::uint16_t>((k * 2654435761u + seed) >> 11 & 255));
  }
  return morvane::test_support::EncodePng(picture);
}

// One colour all over, that a screenshot can find: a side x side RGBA PNG.
Bytes SolidPng(std::uint32_t side) {
  morvane::test_support::PngPicture picture;
  picture.width = picture.height = side;
  for (std::uint32_t k = 0; k < side * side; ++k)
    picture.samples.insert(picture.samples.end(), {201, 30, 180, 255});
  return morvane::test_support::EncodePng(picture);
}

// An XCursor file of an image per size and delay, each of varied colours and alphas, its hot spot
// at (side / 6, side / 5): one image a size for a still cursor, more for an animated one.
Bytes Xcursor(std::initializer_list<std::int32_t> sides,
              std::initializer_list<std::uint32_t> delays) {
  namespace fmt = morvane::formats;
  fmt::XcursorContent content;
  for (const std::int32_t side : sides) {
    for (const std::uint32_t delay : delays) {
      fmt::XcursorImage image{
          static_cast<std::uint32_t>(side), side, side, side / 6, side / 5, delay, {}};
      for (std::int32_t i = 0; i < side * side; ++i) {
        image.pixels.push_back(fmt::PremultipliedArgb(
            static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(side * 5),
            static_cast<std::uint8_t>(delay), static_cast<std::uint8_t>(i * 7 + 1)));
      }
      content.images.push_back(std::move(image));
    }
  }
  return fmt::WriteXcursor(content).bytes;
}

struct Fixture {
  const char* name;
  Bytes bytes;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_pixbuf_fixtures DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  IconFileBuilder bomb;  // every entry at one PNG whose data inflates to 1 GiB
  bomb.PngImage(morvane::test_support::WithImageData(Png(16, 1), 1ull << 30));
  IconFileBuilder budget;  // every entry at one 256 x 256 x 32 image: the surfaces run out
  budget.Image(256, 256, 32);
  for (int i = 1; i < 32767; ++i) {
    bomb.SharedEntry(0);
    budget.SharedEntry(0);
  }
  const Fixture good[] = {
      // Every image PNG data, as common writers make icons by default.
      {"all-png.ico",
       IconFileBuilder().PngImage(Png(16, 1)).PngImage(Png(32, 2)).PngImage(Png(48, 3)).Build()},
      // Bitmaps of several depths beside a large PNG.
      {"mixed.ico", IconFileBuilder()
                        .Image(16, 16, 4)
                        .Image(32, 32, 8)
                        .Image(32, 32, 32)
                        .Image(48, 48, 1)
                        .PngImage(Png(64, 4))
                        .Build()},
      // A 1-bpp cursor, whose white and black must not swap, and a 32-bpp one.
      {"mono.cur", IconFileBuilder().Cursor().Image(32, 32, 1).HotSpot(7, 9).Build()},
      {"two.cur", IconFileBuilder()
                      .Cursor()
                      .Image(16, 16, 32)
                      .HotSpot(2, 3)
                      .Image(48, 48, 32)
                      .HotSpot(6, 9)
                      .Build()},
      // Three steps over two frames, of 10, 5 and 20 jiffies; the first frame's image is PNG
      // data, the second's a bitmap.
      {"steps.ani",
       AniFileBuilder()
           .Frame(IconFileBuilder().Cursor().PngImage(Png(32, 5)).HotSpot(1, 2).Build())
           .Frame(IconFileBuilder().Cursor().Image(32, 32, 8).HotSpot(3, 4).Build())
           .Sequence({0, 1, 0})
           .Rates({10, 5, 20})
           .Build()},
      // XCursor files, named as themes name them, with no extension: a still one of two sizes
      // and an animated one of two steps at each of them, of 40 and 70 ms.
      {"arrow", Xcursor({24, 32}, {0})},
      {"watch", Xcursor({24, 32}, {40, 70})},
  };
  // For a viewer's screenshot: the colour in the images a reader of bitmaps alone cannot show.
  const Fixture shown[] = {
      {"solid-png.ico", IconFileBuilder().PngImage(SolidPng(16)).PngImage(SolidPng(160)).Build()},
      {"solid.cur",
       IconFileBuilder().Cursor().Image(16, 16, 32).PngImage(SolidPng(64)).HotSpot(1, 1).Build()},
  };
  IconFileBuilder past_the_end;  // eight 8192 x 8192 x 32 images, their pixels past the end
  past_the_end.Image(8192, 8192, 32).ColorBits({}).MaskBits({});
  IconFileBuilder megabytes;  // 32767 entries at a PNG of 1 MiB: the PNG budget runs out
  megabytes.PngImage(
      morvane::test_support::WithChunkBeforeImageData(Png(16, 7), "teXt", (1 << 20) - 4096));
  IconFileBuilder cut_bits;  // rows missing at the end of the colour bits
  cut_bits.Image(32, 32, 8);
  cut_bits.TruncateAt(static_cast<std::size_t>(cut_bits.DataOffsetOf(0)) + 40 + 1024 + 100);
  for (int i = 1; i < 32767; ++i) {
    if (i < 8) past_the_end.SharedEntry(0);
    megabytes.SharedEntry(0);
  }
  const Bytes frame = IconFileBuilder().Cursor().Image(32, 32, 32).Build();
  const auto three_frames = [&] { return AniFileBuilder().Frame(frame).Frame(frame).Frame(frame); };
  AniFileBuilder many_frames;  // 40000 frames of one tiny cursor
  const Bytes tiny = IconFileBuilder().Cursor().Image(1, 1, 1).Build();
  for (int i = 0; i < 40000; ++i) many_frames.Frame(tiny);
  const Fixture hostile[] = {
      {"empty.ico", {}},
      {"count-zero.ico", IconFileBuilder().Image(16, 16, 4).Count(0).Build()},
      {"truncated.ico", IconFileBuilder().Image(32, 32, 32).TruncateAt(50).Build()},
      {"offset-past-end.ico", IconFileBuilder().Image(16, 16, 4).Offset(1 << 20).Build()},
      {"offset-max.ico", IconFileBuilder().Image(16, 16, 4).Offset(INT32_MAX).Build()},
      {"width-zero.ico", IconFileBuilder().Image(0, 16, 8).Build()},
      {"width-max.ico", IconFileBuilder().Image(INT32_MAX, 16, 8).Build()},
      {"height-max.ico", IconFileBuilder().Image(16, 16, 8).HeaderHeight(INT32_MAX).Build()},
      {"huge.ico", IconFileBuilder().Image(32767, 32767, 32).Build()},
      {"bomb.ico", bomb.Build()},
      {"budget.ico", budget.Build()},
      {"png-size-lies.ico",
       IconFileBuilder()
           .PngImage(morvane::test_support::WithPngSize(Png(16, 5), 30000, 30000))
           .Build()},
      {"undecodable.ico",
       IconFileBuilder()
           .PngImage(morvane::test_support::WithDamagedImageData(Png(16, 6), true))
           .Build()},
      {"depth-33.ico", IconFileBuilder().Image(16, 16, 4).Image(16, 16, 33).Build()},
      {"png-rows-missing.ico",
       IconFileBuilder()
           .PngImage(morvane::test_support::WithPngSize(Png(16, 8), 8192, 8192))
           .Build()},
      {"png-zero-size.ico",
       IconFileBuilder().PngImage(morvane::test_support::WithPngSize(Png(16, 9), 0, 0)).Build()},
      {"cut-in-color-bits.ico", cut_bits.Build()},
      {"pixels-past-the-end.ico", past_the_end.Build()},
      {"megabyte-png-budget.ico", megabytes.Build()},
      {"truncated-directory.ico",
       IconFileBuilder().Image(16, 16, 4).Image(32, 32, 4).TruncateAt(6 + 16 + 8).Build()},
      {"ani-no-frames.ani", AniFileBuilder().Build()},
      {"ani-no-header.ani", three_frames().NoHeader().Build()},
      {"ani-frame-list-past-end.ani", three_frames().FrameListSize(0x7FFFFFF0).Build()},
      {"ani-sequence-names-no-frame.ani", three_frames().Sequence({3, 4, 0xFFFFFFFFu}).Build()},
      {"ani-zero-rates.ani", three_frames().Sequence({0, 1, 2}).Rates({0, 0, 0}).Build()},
      {"ani-65537-steps.ani",
       three_frames().Sequence(std::vector<std::uint32_t>(65537, 0)).Build()},
      {"ani-40000-frames.ani", many_frames.Build()},
      {"xcursor-truncated", [] {
         Bytes bytes = Xcursor({32}, {0});
         bytes.resize(bytes.size() / 2);
         return bytes;
       }()},
      {"xcursor-header-only", {'X', 'c', 'u', 'r', 16, 0, 0, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0, 0}},
      {"ani-frame-truncated.ani",
       AniFileBuilder()
           .Frame(IconFileBuilder().Cursor().Image(32, 32, 32).TruncateAt(60).Build())
           .Build()},
  };
  for (const auto& [folder, fixtures] :
       {std::pair{"good", std::vector<Fixture>(std::begin(good), std::end(good))},
        std::pair{"shown", std::vector<Fixture>(std::begin(shown), std::end(shown))},
        std::pair{"hostile", std::vector<Fixture>(std::begin(hostile), std::end(hostile))}}) {
    std::error_code error;
    std::filesystem::create_directories(dir / folder, error);
    for (const Fixture& fixture : fixtures) {
      const std::string path = (dir / folder / fixture.name).string();
      if (!morvane::test_support::WriteFileBytes(path, fixture.bytes)) {
        std::cerr << "make_pixbuf_fixtures: cannot write " << path << '\n';
        return 1;
      }
    }
  }
  return 0;
}
