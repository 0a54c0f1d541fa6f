// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Decoding of PNG-compressed images inside icon and cursor files.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/byte_source.h"

namespace morvane {

struct PngHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int32_t color_type = -1;  // -1 when there is no readable IHDR
  std::int32_t bit_depth = 0;
  bool interlaced = false;
};

// The IHDR chunk's fields when bytes start with the PNG signature followed by it; nothing when
// they do not start with the signature. A signature without a readable IHDR gives a size of
// 0 x 0 and colour type -1.
[[nodiscard]] std::optional<PngHeader> PeekPng(std::span<const std::uint8_t> bytes);
// Whether the source starts with the PNG signature.
[[nodiscard]] bool IsPngFile(ByteSource& source);

// The entries of the PLTE chunk of the stream at offset, found among the few chunks before the
// image data: 0 when there is none there, when the chain of chunks goes wrong, or when it runs
// past kMaxChunksBeforePalette chunks or the end of the source.
inline constexpr int kMaxChunksBeforePalette = 64;
[[nodiscard]] std::int32_t PngPaletteEntries(ByteSource& source, std::int64_t offset);

// Bytes of PNG data one image may take beyond its rows as stored (filter bytes included), for
// the framing of its chunks and for ancillary chunks, which are passed over.
constexpr std::int64_t kPngAllowanceBytes = 1 << 20;
// Bytes of the PNG stream the reader goes through for the image whose IHDR chunk's 13 data bytes
// are at ihdr: its rows as stored (filter bytes included), a sixteenth more, and
// kPngAllowanceBytes.
[[nodiscard]] std::int64_t PngAllowance(std::span<const std::uint8_t, 13> ihdr);

// Bytes of PNG data the decoder may go through in one load: twice the surface budget, for
// PNG images that fill it, stored uncompressed, with their chunks.
constexpr std::int64_t kLoadPngBudget = std::int64_t{1} << 30;

enum class PngResult {
  Decoded,
  Undecodable,  // not a PNG of that size, or its data is corrupt or cut short
  OverImage,    // more data than the image's rows and the allowance
  OverLoad,     // the load's budget ran out
};

// Decodes the PNG stream that starts at offset into rows of width x height pixels of blue,
// green, red and alpha bytes, colour not premultiplied, whatever the PNG's colour type and
// depth. Row y of the picture goes to bits + (height - 1 - y) * stride (bottom-up). Decoding
// stops once the rows are complete; only the chunks that make the pixels are decoded. The bytes
// of the stream gone through are taken from load_budget.
[[nodiscard]] PngResult DecodePng(ByteSource& source, std::int64_t offset, std::int32_t width,
                                  std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                                  std::int64_t& load_budget);

// The same, taking the bytes from a budget that decodings on several threads share: each takes
// what it goes through as it goes, so that whether the budget runs out depends only on how much
// all of them go through, never on their timing.
[[nodiscard]] PngResult DecodePng(ByteSource& source, std::int64_t offset, std::int32_t width,
                                  std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                                  std::atomic<std::int64_t>& shared_budget);

// Copies into kept the bytes of the PNG stream at offset that DecodePng would hand its decoder,
// in order, without decoding them: the signature and IHDR, then the chunks that make the pixels,
// up to where DecodePng would stop going through the stream whatever the rows (the stream's end
// or IEND, a chunk it refuses, the image's allowance). DecodePng of kept decodes the same
// pixels as DecodePng of the stream, and fails where that fails (over the image's allowance as
// Undecodable). The bytes gone through are taken from load_budget; false when it runs out.
[[nodiscard]] bool KeepPng(ByteSource& source, std::int64_t offset, std::vector<std::uint8_t>& kept,
                           std::int64_t& load_budget);

}  // namespace morvane
