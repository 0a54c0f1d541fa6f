// Decoding of PNG-compressed images inside icon and cursor files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "document/byte_source_p.h"

namespace morvane {

struct PngSize {
  std::int64_t width;
  std::int64_t height;
};

// The width and height of the IHDR chunk when bytes start with the PNG signature followed by
// it; nothing when they do not start with the signature. A signature without a readable IHDR
// gives a size of 0 x 0.
[[nodiscard]] std::optional<PngSize> PeekPng(std::span<const std::uint8_t> bytes);

// Decodes the PNG stream that starts at offset into rows of width x height pixels of blue,
// green, red and alpha bytes, colour not premultiplied, whatever the PNG's colour type and
// depth, into a bottom-up surface whose bottom row starts at bits, stride bytes apart. False when
// the stream does not decode or is not of that size.
[[nodiscard]] bool DecodePng(ByteSource& source, std::int64_t offset, std::int32_t width,
                             std::int32_t height, std::uint8_t* bits, std::int32_t stride);

}  // namespace morvane
