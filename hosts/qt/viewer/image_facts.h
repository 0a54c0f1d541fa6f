// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the viewer tells of how an image is stored, from what the reader found: where its data
// starts, whether it is a bitmap or a PNG stream (with the stream's colour type and depth, which
// may differ from the directory's), and how many colours its palette holds.
#pragma once

#include <QString>
#include <cstdint>

#include <morvane/document/image.h>

namespace morvane::viewer {

struct ImageFacts {
  std::int64_t offset = 0;  // of the image's data in the file
  bool png = false;
  QString png_color_type;  // "gray", "RGB", "palette", "gray + alpha", "RGBA"
  int png_bit_depth = 0;
  int palette_entries = 0;  // 0 for images without a palette
};

// The facts of the image. A bitmap's palette is as the image is drawn: 2^depth entries at 8 bpp
// or less; a PNG's is its PLTE chunk's.
ImageFacts FactsOf(const cImage& image);

}  // namespace morvane::viewer
