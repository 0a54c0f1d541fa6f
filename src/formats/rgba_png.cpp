// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/rgba_png.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

namespace morvane::formats {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBigEndian32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

// Frames the chunk whose data_bytes of data already lie in png at at + 8: its length, type and CRC.
void FrameChunk(std::uint8_t* png, std::size_t at, const char (&type)[5],
                std::size_t data_bytes) {
  PutBigEndian32(&png[at], static_cast<std::uint32_t>(data_bytes));
  std::memcpy(&png[at + 4], type, 4);
  PutBigEndian32(&png[at + 8 + data_bytes],
                 static_cast<std::uint32_t>(libdeflate_crc32(0, &png[at + 4], 4 + data_bytes)));
}

struct Compressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<std::uint8_t> EncodeRgbaPng(std::int32_t width, std::int32_t height,
                                        const std::uint8_t* rgba, int level) {
  if (width < 1 || height < 1 || width > 1 << 16 || height > 1 << 16) return {};
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  // Both buffers are left unzeroed: the rows fill the first whole, and of the second only the
  // compressed bytes are touched (and faulted in), not the bound's worst case.
  const std::size_t filtered_bytes = static_cast<std::size_t>(height) * (1 + row_bytes);
  const auto filtered = std::make_unique_for_overwrite<std::uint8_t[]>(filtered_bytes);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    std::uint8_t* out = &filtered[y * (1 + row_bytes)];
    const std::uint8_t* row = rgba + y * row_bytes;
    out[0] = 2;  // up
    if (y == 0) {
      std::memcpy(out + 1, row, row_bytes);
    } else {
      const std::uint8_t* above = row - row_bytes;
      for (std::size_t i = 0; i < row_bytes; ++i) {
        out[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
      }
    }
  }

  const std::unique_ptr<libdeflate_compressor, Compressor> compressor(
      libdeflate_alloc_compressor(level));
  if (compressor == nullptr) return {};
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filtered_bytes);
  constexpr std::size_t kIhdrAt = 8, kIdatAt = kIhdrAt + 12 + 13;
  const auto png = std::make_unique_for_overwrite<std::uint8_t[]>(kIdatAt + 12 + bound + 12);
  std::memcpy(png.get(), kSignature, 8);
  std::uint8_t* ihdr = &png[kIhdrAt + 8];
  PutBigEndian32(ihdr, static_cast<std::uint32_t>(width));
  PutBigEndian32(ihdr + 4, static_cast<std::uint32_t>(height));
  const std::uint8_t fields[5] = {8, 6, 0, 0, 0};  // depth, RGBA, methods, not interlaced
  std::memcpy(ihdr + 8, fields, 5);
  FrameChunk(png.get(), kIhdrAt, "IHDR", 13);
  const std::size_t compressed = libdeflate_zlib_compress(
      compressor.get(), filtered.get(), filtered_bytes, &png[kIdatAt + 8], bound);
  if (compressed == 0) return {};
  FrameChunk(png.get(), kIdatAt, "IDAT", compressed);
  const std::size_t iend_at = kIdatAt + 12 + compressed;
  FrameChunk(png.get(), iend_at, "IEND", 0);
  return std::vector<std::uint8_t>(png.get(), png.get() + iend_at + 12);
}

}  // namespace morvane::formats
