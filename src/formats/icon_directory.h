// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The bytes of an icon or cursor file: its directory (a 6-byte header and a 16-byte entry an
// image), the header at each image's data (a bitmap's info header or a PNG stream's signature
// and IHDR) and a bitmap's payload (colour table, colour bits, mask bits), with the bounds the
// reader holds them to. The document makes its records of what these read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/byte_source.h"
#include "morvane/raster/dib.h"

namespace morvane {

inline constexpr std::int64_t kDirectoryHeaderBytes = 6;
inline constexpr std::int64_t kDirectoryEntryBytes = 16;
// A bitmap's info header; a PNG's signature and IHDR chunk fit in as many bytes.
inline constexpr std::int64_t kImageHeaderBytes = 40;

struct DirectoryHeader {
  std::int32_t resource_type;  // 1 icon, 2 cursor; the reader takes any
  std::int32_t count;          // images listed; the reader refuses a count below 1
  bool well_formed;            // reserved 0, type 1 or 2, reserved 0
  bool riff;                   // the bytes start as a RIFF file instead
};
// The header at the start of bytes (a file, or an animated cursor's frame). False on an I/O
// error.
[[nodiscard]] bool ReadDirectoryHeader(ByteSource& bytes, DirectoryHeader& header);
// The count entries after it, for EntryAt. False on an I/O error.
[[nodiscard]] bool ReadDirectoryEntries(ByteSource& bytes, std::int32_t count,
                                        std::vector<std::uint8_t>& entries);

struct DirectoryEntry {
  std::int32_t bytes;       // in resource, as the file says (not checked)
  std::int32_t offset;      // of the image's data, from the start of the directory's file
  std::int32_t hot_spot_x;  // of a cursor; an icon's planes and depth
  std::int32_t hot_spot_y;
};
// Entry index of the entries that follow the directory header.
DirectoryEntry EntryAt(std::span<const std::uint8_t> entries, std::int32_t index);
// Whether an entry's offset leaves a position for an image's header.
bool OffsetInRange(std::int32_t offset);

struct ImageHeader {
  std::int32_t width;
  std::int32_t height;  // a bitmap's header height halved: the colour and mask bitmaps together
  std::int32_t bpp;     // 32 for PNG data, whatever it holds
  bool png;
  // Of a PNG's IHDR: colour type (-1 when there is no readable IHDR), bits a channel, interlace.
  std::int32_t png_color_type;
  std::int32_t png_bit_depth;
  bool png_interlaced;
  // Where the pixels start after the header: the colour table's bytes, at 8 bpp or less.
  std::int64_t palette_bytes;
};
// The header of the image whose data starts at offset of bytes. False on an I/O error.
[[nodiscard]] bool ReadImageHeader(ByteSource& bytes, std::int64_t offset, ImageHeader& header);

// Whether the surfaces take a bitmap of this size; its depth is checked by them alone.
bool WithinSurfaceLimits(std::int64_t width, std::int64_t height, std::int64_t bpp);

// Reads a bitmap's payload from position on (just after its header) into the surfaces made at
// its size: the colour table and colour bits into color, then the mask bits into mask. What lies
// beyond the end of the file stays zero, as the surfaces were made. False on an I/O error.
[[nodiscard]] bool ReadBitmapPayload(ByteSource& file, std::int64_t position,
                                     const ImageHeader& header, cDIB& color, cDIB& mask);

}  // namespace morvane
