// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Small PNG files for tests and fuzz seeds, written with libpng: any colour type, bit depths 1 to
// 16, an optional transparency chunk, optionally interlaced.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace morvane::test_support {

// The colour types of the PNG format, with their values in the IHDR chunk.
enum class PngColorType : std::uint8_t { Gray = 0, Rgb = 2, Palette = 3, GrayAlpha = 4, Rgba = 6 };

// Channels a pixel has in the PNG: 1 for gray and palette, 2 for gray + alpha, 3, 4.
int PngChannels(PngColorType type);

struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PngColorType color_type = PngColorType::Rgba;
  int bit_depth = 8;
  // width x height x channels samples, rows from the top, channels in PNG order (gray, alpha;
  // red, green, blue, alpha; or the palette index), each below 2^bit_depth.
  std::vector<std::uint16_t> samples;
  // Red, green, blue of each palette entry.
  std::vector<std::array<std::uint8_t, 3>> palette;
  // The tRNS chunk, written when not empty: the alpha of each palette entry, or the one
  // transparent gray value, or the transparent red, green and blue.
  std::vector<std::uint16_t> transparency;
  bool interlaced = false;
  // The row filters libpng may choose from (PNG_FILTER_NONE ... PNG_FILTER_PAETH, or'ed); 0 for
  // its own default.
  int filters = 0;
  // The most compressed bytes one IDAT chunk holds; 0 for libpng's default of 8 KiB.
  std::uint32_t image_data_chunk_bytes = 0;
};

// The PNG file; empty when libpng refuses the picture.
std::vector<std::uint8_t> EncodePng(const PngPicture& picture);

// The PNG with the width and height of its IHDR chunk replaced, the chunk's CRC made right again.
std::vector<std::uint8_t> WithPngSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                      std::uint32_t height);

}  // namespace morvane::test_support

namespace morvane::test_support {

// The PNG with its image data made anew: the rows as png holds them, then surplus zero bytes in
// the same zlib stream, which cost about a KiB of file a MiB. Unless finished, the stream and
// the file end right after the rows, with no end of stream and no IEND.
std::vector<std::uint8_t> WithImageData(const std::vector<std::uint8_t>& png,
                                        std::uint64_t surplus, bool finished = true);

// The PNG with its first IDAT's compressed data changed so that it does not inflate (its first
// block made of the reserved type); the chunk's CRC made right again when crc_kept, else left
// as it was, wrong.
std::vector<std::uint8_t> WithDamagedImageData(std::vector<std::uint8_t> png, bool crc_kept);

// The PNG with a chunk of this type and data_bytes zero bytes before its first IDAT.
std::vector<std::uint8_t> WithChunkBeforeImageData(std::vector<std::uint8_t> png,
                                                   const char (&type)[5], std::uint32_t data_bytes);

}  // namespace morvane::test_support
