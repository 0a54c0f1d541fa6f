// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writing icon and cursor files: from pictures (RGBA rows from the top, alpha not premultiplied),
// each with its storage and, for cursors, its hot spot, to the bytes of the file. The writer
// makes the one plain form every reader takes: sides of 256 as 0 in the directory, the colour
// count, planes and depth of icons or the hot spot of cursors, bitmap entries with the doubled
// height and every row (colour and mask) padded to 32 bits, the mask set where a pixel is
// transparent, PNG entries as 8-bit RGBA (RGB when every pixel is opaque). What it is given
// beyond the limits below is refused with a line that says why, before anything is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morvane/platform/export.h"
#include "morvane/platform/pixel_view.h"

namespace morvane::formats {

// What the writer makes, at most; each is checked before the output is allocated. The total
// keeps every file within what the reader loads: its surface budget and its PNG data budget.
inline constexpr std::int32_t kMaxWrittenImages = 32767;  // a directory's count
inline constexpr std::int32_t kMaxBitmapSide = 256;       // a directory side's byte
inline constexpr std::int32_t kMaxPngSide = 8192;         // the reader's largest surface
inline constexpr std::int64_t kMaxWrittenPixelBytes = std::int64_t{512}
                                                      << 20;  // 32 bpp, all images
inline constexpr std::int64_t kMaxWrittenFileBytes = std::int64_t{1} << 30;

enum class IconFileType : std::uint16_t { Icon = 1, Cursor = 2 };
enum class IconStorage : std::uint8_t { Png, Bitmap };
enum class Dither : std::uint8_t { None, FloydSteinberg };

struct IconImage {
  // 32 bits a pixel: red, green, blue, alpha; rows from the top. Unused for a stored entry.
  platform::ConstPixelView rgba{};
  IconStorage storage = IconStorage::Png;
  std::int32_t depth = 32;       // of a bitmap entry: 32, 8, 4 or 1
  Dither dither = Dither::None;  // for 8 and 4 bpp
  std::int32_t hot_spot_x = 0;   // of a cursor's image; kept inside it
  std::int32_t hot_spot_y = 0;
  // An entry's data as another file stored it (a PNG stream, or a bitmap header with its rows),
  // written unchanged; the directory fields come from its header. Empty for a picture.
  std::span<const std::uint8_t> stored{};
};

// What one entry of the written file holds.
struct WrittenEntry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 0;  // 32 for a PNG entry
  IconStorage storage = IconStorage::Png;
  std::int64_t bytes = 0;  // of its data
  std::int32_t hot_spot_x = 0;
  std::int32_t hot_spot_y = 0;
};

struct WrittenFile {
  std::vector<std::uint8_t> bytes;    // empty on failure
  std::vector<WrittenEntry> entries;  // in file order
  std::string error;                  // one line for a person, when bytes is empty
  bool ok() const { return error.empty(); }
};

// The file of the images: the PNG entries first, then the bitmaps, each in the order given.
[[nodiscard]] MORVANE_EXPORT WrittenFile WriteIconFile(IconFileType type,
                                                       std::span<const IconImage> images);

// How many of bytes, which start an entry's data as a file stores it, that entry holds: a PNG
// stream up to its IEND chunk, or a bitmap header (40 bytes or more) with its colour table,
// colour rows and mask rows. 0 when bytes start neither whole.
[[nodiscard]] MORVANE_EXPORT std::int64_t StoredEntrySize(std::span<const std::uint8_t> bytes);

// The same pixels as an 8-bit PNG stream: RGBA, or RGB when every pixel is opaque. Empty when
// the picture is empty or over kMaxPngSide.
[[nodiscard]] MORVANE_EXPORT std::vector<std::uint8_t> EncodePng(platform::ConstPixelView rgba);

}  // namespace morvane::formats
