// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/resources.h"

#include <vector>

namespace morvane::automation {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;

// Top row first; each letter a colour of the table below.
constexpr const char* kPicture[kHeight] = {
    "KKKKKKKKKKKKKKKK",  //
    "KWWWWWWWWWWKGGGK",  // the scroll bar's up arrow
    "KWDDDDDWWWWKGKGK",  // the first row: a framed thumbnail
    "KWDRRYDWWWWKKKKK",  //
    "KWDRYYDWWWWKGGGK",  //
    "KWDDDDDWWWWKDDDK",  // the scroll box
    "KWWWWWWWWWWKDDDK",  //
    "KWDDDDDWWWWKDDDK",  // its caption
    "KWWWWWWWWWWKGGGK",  //
    "KBBBBBBBBBWKGGGK",  // the second row, selected
    "KBWWWWWBBBWKGGGK",  //
    "KBWTTTWBBBWKKKKK",  //
    "KBWTTTWBBBWKGKGK",  // the down arrow
    "KBWWWWWBBBWKGGGK",  //
    "KKKKKKKKKKKKKKKK",  //
};

struct Color {
  char letter;
  std::uint8_t red, green, blue;
};
// The order is free, as pixels and colour table both follow it, but each letter may appear only
// once.
constexpr Color kColors[] = {
    {'K', 0, 0, 0},   {'W', 255, 255, 255}, {'G', 192, 192, 192}, {'D', 128, 128, 128},
    {'B', 0, 0, 128}, {'Y', 255, 255, 0},   {'R', 255, 0, 0},     {'T', 0, 128, 128},
};

// A letter that is not in the table becomes 0, the black of K.
std::uint8_t IndexOf(char letter) {
  for (std::uint8_t i = 0; i < std::size(kColors); ++i) {
    if (kColors[i].letter == letter) return i;
  }
  return 0;
}

// Low byte first, as BMP files store numbers; bits above the 16th are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::vector<std::uint8_t> ToolboxBitmap() {
  constexpr std::uint32_t kTableBytes = 256 * 4;
  constexpr std::uint32_t kPixelOffset = 14 + 40 + kTableBytes;
  constexpr std::uint32_t kRowBytes = kWidth;  // 16 bytes: already a multiple of 4
  constexpr std::uint32_t kPixelBytes = kRowBytes * kHeight;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // The file size: 14 + 40 + 1024 = 1078 bytes before the pixels and 16 * 15 = 240 for them, 1318
  // in all.
  Put32(out, kPixelOffset + kPixelBytes);
  Put32(out, 0);
  Put32(out, kPixelOffset);
  Put32(out, 40);
  Put32(out, kWidth);
  Put32(out, kHeight);  // positive: bottom-up
  Put16(out, 1);        // planes
  Put16(out, 8);        // bits per pixel
  Put32(out, 0);        // uncompressed
  Put32(out, kPixelBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 256);  // colours used
  Put32(out, 0);
  for (std::size_t i = 0; i < 256; ++i) {
    const Color color = i < std::size(kColors) ? kColors[i] : Color{' ', 0, 0, 0};
    // BMP colour entries run blue, green, red and a zero byte.
    out.insert(out.end(), {color.blue, color.green, color.red, 0});
  }
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) out.push_back(IndexOf(kPicture[y][x]));
  }
  return out;
}

}  // namespace

std::span<const std::uint8_t> BitmapResource(std::int32_t id) {
  static const std::vector<std::uint8_t> toolbox = ToolboxBitmap();
  if (id == kToolboxBitmapId) return toolbox;
  return {};
}

}  // namespace morvane::automation
