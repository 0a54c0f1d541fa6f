// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Draws the bundled sample files: an icon with one picture at every depth the control reads
// (1, 4, 8, 16, 24 and 32 bpp, and a PNG-stored 256-pixel image), a cursor with hot spots, an
// icon that holds one size and depth three times in different colours, as icons taken from
// programs often do, and an animated busy cursor of eight frames, each at two sizes.
// Usage: make_samples DIRECTORY
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <morvane/platform/pixel_view.h>

#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

using morvane::platform::PixelView;
using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using morvane::test_support::PngColorType;
using morvane::test_support::PngPicture;

struct Rgba {
  double r, g, b, a;  // 0 to 1
};

// A picture as a function of the pixel centre in 0..1 coordinates, y down.
using Picture = std::function<Rgba(double x, double y)>;

// A sun: a disc shading from yellow to orange, with a soft edge.
Rgba Sun(double x, double y) {
  const double d = std::hypot(x - 0.5, y - 0.5) / 0.45;
  const double edge = std::clamp((1.0 - d) * 12.0, 0.0, 1.0);
  return {1.0, 0.85 - 0.45 * d, 0.15 * (1 - d), edge};
}

// An arrow pointer with its tip at the top-left corner.
Rgba Arrow(double x, double y) {
  const bool inside = x >= 0.03 && y >= 0.03 && y <= 0.85 && x <= y * 0.62 + 0.03;
  const bool border = inside && (x < 0.09 || x > y * 0.62 - 0.05 || y > 0.78);
  return inside ? (border ? Rgba{0, 0, 0, 1} : Rgba{1, 1, 1, 1}) : Rgba{0, 0, 0, 0};
}

// The sun in other colours: red and blue exchanged, and grey.
Rgba BlueSun(double x, double y) {
  const Rgba c = Sun(x, y);
  return {c.b, c.g, c.r, c.a};
}
Rgba GreySun(double x, double y) {
  const Rgba c = Sun(x, y);
  const double v = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  return {v, v, v, c.a};
}

// A crosshair centred in the picture.
Rgba Cross(double x, double y) {
  const bool on = std::abs(x - 0.5) < 0.04 || std::abs(y - 0.5) < 0.04;
  return on ? Rgba{0.8, 0.0, 0.0, 1} : Rgba{0, 0, 0, 0};
}

// A ring of eight dots, the one at position `lead` (clockwise from the top) dark blue and those
// behind it fading out: one frame of a spinner.
constexpr int kSpinnerDots = 8;
Picture Spinner(int lead) {
  return [lead](double x, double y) {
    constexpr double kPi = 3.14159265358979323846;
    for (int dot = 0; dot < kSpinnerDots; ++dot) {
      const double angle = 2 * kPi * dot / kSpinnerDots;
      const double cx = 0.5 + 0.34 * std::sin(angle), cy = 0.5 - 0.34 * std::cos(angle);
      const double d = std::hypot(x - cx, y - cy) / 0.11;
      if (d >= 1) continue;
      const int behind = (lead - dot + kSpinnerDots) % kSpinnerDots;
      const double fade = 1.0 - behind / static_cast<double>(kSpinnerDots);
      const double edge = std::clamp((1.0 - d) * 6.0, 0.0, 1.0);
      return Rgba{0.1, 0.3 + 0.5 * (1 - fade), 0.5 + 0.5 * fade, edge * (0.25 + 0.75 * fade)};
    }
    return Rgba{0, 0, 0, 0};
  };
}

std::uint8_t Byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// The colour table of an indexed depth: black and white; the sixteen colours of the classic
// display palette; a 6 x 6 x 6 colour cube and a grey ramp.
std::vector<std::array<std::uint8_t, 3>> Palette(int bpp) {
  if (bpp == 1) return {{0, 0, 0}, {255, 255, 255}};
  if (bpp == 4) {
    return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  }
  std::vector<std::array<std::uint8_t, 3>> table;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        table.push_back({static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                         static_cast<std::uint8_t>(b * 51)});
  while (table.size() < 256) {
    const auto v = static_cast<std::uint8_t>((table.size() - 216) * 255 / 39);
    table.push_back({v, v, v});
  }
  return table;
}

std::size_t Nearest(const std::vector<std::array<std::uint8_t, 3>>& table, const Rgba& c) {
  std::size_t best = 0;
  double best_distance = 1e9;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double dr = table[i][0] - c.r * 255, dg = table[i][1] - c.g * 255,
                 db = table[i][2] - c.b * 255;
    const double distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

// Adds a bitmap-stored image of the picture: colour bits at the depth, and an AND mask that is
// set where the picture is mostly transparent (whose colour is then black, as the mask path needs).
void AddBitmap(IconFileBuilder& file, const Picture& picture, int size, int bpp) {
  const int stride = (size * bpp + 31) / 32 * 4;
  const int mask_stride = (size + 31) / 32 * 4;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * size);
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(mask_stride) * size);
  const auto table = bpp <= 8 ? Palette(bpp) : std::vector<std::array<std::uint8_t, 3>>{};
  const auto colors = PixelView::BottomUp(bits.data(), size, size, stride, bpp);
  const auto transparency = PixelView::BottomUp(mask.data(), size, size, mask_stride, 1);
  for (int y = 0; y < size; ++y) {
    std::uint8_t* row = colors.Row(y);
    std::uint8_t* mask_row = transparency.Row(y);
    for (int x = 0; x < size; ++x) {
      Rgba c = picture((x + 0.5) / size, (y + 0.5) / size);
      const bool transparent = c.a < 0.5;
      if (transparent) mask_row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      if (transparent && bpp != 32) c = {0, 0, 0, 0};
      if (bpp <= 8) {
        const auto index = static_cast<std::uint8_t>(Nearest(table, c));
        const int shift = 8 - bpp - (x * bpp) % 8;
        row[x * bpp / 8] |= static_cast<std::uint8_t>(index << shift);
      } else if (bpp == 16) {
        const int v = (Byte(c.r) >> 3) << 10 | (Byte(c.g) >> 3) << 5 | Byte(c.b) >> 3;
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      } else {
        const int n = bpp / 8;
        row[n * x] = Byte(c.b);
        row[n * x + 1] = Byte(c.g);
        row[n * x + 2] = Byte(c.r);
        if (n == 4) row[n * x + 3] = Byte(c.a);
      }
    }
  }
  file.Image(size, size, bpp).ColorBits(std::move(bits)).MaskBits(std::move(mask));
  if (bpp <= 8) {
    std::vector<std::uint8_t> palette;
    for (const auto& e : table) palette.insert(palette.end(), {e[2], e[1], e[0], 0});
    file.ColorTable(std::move(palette));
  }
}

std::vector<std::uint8_t> PngOf(const Picture& picture, int size) {
  PngPicture png;
  png.width = png.height = static_cast<std::uint32_t>(size);
  png.color_type = PngColorType::Rgba;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgba c = picture((x + 0.5) / size, (y + 0.5) / size);
      png.samples.insert(png.samples.end(), {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    }
  }
  return morvane::test_support::EncodePng(png);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_samples DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];

  IconFileBuilder app;
  app.Icon();
  AddBitmap(app, Sun, 32, 32);
  AddBitmap(app, Sun, 16, 4);
  AddBitmap(app, Sun, 48, 8);
  AddBitmap(app, Sun, 32, 1);
  AddBitmap(app, Sun, 24, 24);
  AddBitmap(app, Sun, 20, 16);
  app.PngImage(PngOf(Sun, 256));

  IconFileBuilder pointer;
  pointer.Cursor();
  AddBitmap(pointer, Arrow, 32, 1);
  pointer.HotSpot(1, 1);
  AddBitmap(pointer, Cross, 32, 32);
  pointer.HotSpot(16, 16);
  AddBitmap(pointer, Arrow, 48, 32);
  pointer.HotSpot(2, 2);

  IconFileBuilder palettes;
  palettes.Icon();
  AddBitmap(palettes, Sun, 16, 8);
  AddBitmap(palettes, Sun, 32, 32);
  AddBitmap(palettes, BlueSun, 16, 8);
  AddBitmap(palettes, GreySun, 16, 8);

  // Each frame a 32 x 32 PNG-stored image and a 16 x 16 bitmap of 16 colours, the hot spot in
  // the middle; a tenth of a second a step (6 jiffies).
  AniFileBuilder busy;
  for (int frame = 0; frame < kSpinnerDots; ++frame) {
    IconFileBuilder cursor;
    cursor.Cursor();
    cursor.PngImage(PngOf(Spinner(frame), 32)).HotSpot(16, 16);
    AddBitmap(cursor, Spinner(frame), 16, 4);
    cursor.HotSpot(8, 8);
    busy.Frame(cursor.Build());
  }
  busy.DefaultRate(6).Title("Busy").Artist("The Morvane developers");

  const bool ok = morvane::test_support::WriteFileBytes(dir + "/app.ico", app.Build()) &&
                  morvane::test_support::WriteFileBytes(dir + "/busy.ani", busy.Build()) &&
                  morvane::test_support::WriteFileBytes(dir + "/pointer.cur", pointer.Build()) &&
                  morvane::test_support::WriteFileBytes(dir + "/palettes.ico", palettes.Build());
  if (!ok) std::cerr << "make_samples: cannot write into " << dir << '\n';
  return ok ? 0 : 1;
}
