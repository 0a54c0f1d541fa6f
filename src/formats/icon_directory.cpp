// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/icon_directory.h"

#include <algorithm>
#include <array>
#include <climits>

#include "formats/animated_cursor.h"
#include "formats/png_stream.h"
#include "platform/limits.h"

namespace morvane {
namespace {

std::int32_t Int16At(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

std::int32_t Int32At(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}

// Copies the surface's Size bytes from the file at position, straight into its pixel memory.
// What lies beyond the end of the file stays as the surface was made, zero, and untouched.
bool ReadPixels(ByteSource& file, std::int64_t& position, const cDIB& surface) {
  const std::int64_t in_file = std::clamp<std::int64_t>(file.size() - position, 0, surface.Size());
  const bool read = file.ReadAt(
      position, std::span<std::uint8_t>(surface.lpBits(), static_cast<std::size_t>(in_file)));
  position += surface.Size();
  return read;
}

}  // namespace

bool ReadDirectoryHeader(ByteSource& bytes, DirectoryHeader& header) {
  std::array<std::uint8_t, kDirectoryHeaderBytes> head{};
  if (!bytes.ReadAt(0, head)) return false;
  header = {Int16At(&head[2]), Int16At(&head[4]),
            head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0,
            StartsAsRiff(head)};
  return true;
}

bool ReadDirectoryEntries(ByteSource& bytes, std::int32_t count,
                          std::vector<std::uint8_t>& entries) {
  entries.resize(static_cast<std::size_t>(count * kDirectoryEntryBytes));
  return bytes.ReadAt(kDirectoryHeaderBytes, entries);
}

DirectoryEntry EntryAt(std::span<const std::uint8_t> entries, std::int32_t index) {
  const std::uint8_t* entry = entries.data() + kDirectoryEntryBytes * index;
  return {Int32At(&entry[8]), Int32At(&entry[12]), Int16At(&entry[4]), Int16At(&entry[6])};
}

bool OffsetInRange(std::int32_t offset) {
  return offset >= 0 && offset != INT32_MAX;
}

bool ReadImageHeader(ByteSource& bytes, std::int64_t offset, ImageHeader& header) {
  std::array<std::uint8_t, kImageHeaderBytes> head{};
  if (!bytes.ReadAt(offset, head)) return false;
  if (const std::optional<PngHeader> png = PeekPng(head)) {
    const bool representable = png->width <= INT32_MAX && png->height <= INT32_MAX;
    header = {representable ? static_cast<std::int32_t>(png->width) : 0,
              representable ? static_cast<std::int32_t>(png->height) : 0,
              32,
              true,
              png->color_type,
              png->bit_depth,
              png->interlaced,
              0};
    return true;
  }
  const std::int32_t bpp = Int16At(&head[14]);
  header = {Int32At(&head[4]),
            Int32At(&head[8]) / 2,
            bpp,
            false,
            -1,
            0,
            false,
            bpp >= 1 && bpp <= 8 ? std::int64_t{4} << bpp : 0};
  return true;
}

bool WithinSurfaceLimits(std::int64_t width, std::int64_t height, std::int64_t bpp) {
  const std::int64_t row_bytes = (width * std::clamp<std::int64_t>(bpp, 1, 32) + 31) / 32 * 4;
  return width <= platform::kMaxSurfaceSide && height <= platform::kMaxSurfaceSide &&
         row_bytes * height <= platform::kMaxSurfaceBytes;
}

bool ReadBitmapPayload(ByteSource& file, std::int64_t position, const ImageHeader& header,
                       cDIB& color, cDIB& mask) {
  if (header.bpp <= 8) {
    std::array<std::uint8_t, 4 * 256> table;
    const std::span<std::uint8_t> palette(table.data(), std::size_t{4} << header.bpp);
    if (!file.ReadAt(position, palette)) return false;
    position += static_cast<std::int64_t>(palette.size());
    color.SetPalette(palette);
  }
  return ReadPixels(file, position, color) && ReadPixels(file, position, mask);
}

}  // namespace morvane
