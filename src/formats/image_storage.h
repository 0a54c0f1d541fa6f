// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// How an image of a loaded file is stored there, as the reader found it.
#pragma once

#include <cstdint>

namespace morvane {

struct ImageStorage {
  // Where the image's data starts in the file, counted from the file's start (also for an
  // animated cursor's frames), and the bytes its directory entry gives it.
  std::int64_t offset = 0;
  std::int64_t size = 0;
  // The end of the bytes the image may use: its frame's end in an animated cursor, else the
  // file's.
  std::int64_t end = 0;
  bool png = false;  // a PNG stream; else a bitmap
  bool xcursor = false;  // an XCursor file's image chunk (premultiplied ARGB), not a bitmap
  // Of a PNG stream's header: 0 gray, 2 RGB, 3 palette, 4 gray and alpha, 6 RGBA (-1 when the
  // header is unreadable), the bits a channel and whether it is interlaced.
  std::int32_t png_color_type = -1;
  std::int32_t png_bit_depth = 0;
  bool png_interlaced = false;
  // A bitmap's colour table as it is drawn, 2^depth entries at 8 bpp or less; a palette PNG's
  // PLTE entries; 0 for the others.
  std::int32_t palette_entries = 0;
  // The animated cursor's frame that holds the image, from 0; -1 in an icon or cursor file.
  std::int32_t frame = -1;
};

}  // namespace morvane
