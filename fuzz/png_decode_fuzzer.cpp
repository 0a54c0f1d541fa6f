// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Decodes arbitrary bytes as a PNG stream of the size its header gives, through the reader's
// choice of decoder and through libpng fed piece by piece alone, and aborts on any difference in
// the answer, the pixels or the bytes taken from the budget. Each input is decoded as it is and
// with every chunk's CRC made right, so that changed bytes reach the decoders past their CRC
// checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <libdeflate.h>

#include "formats/byte_source.h"
#include "formats/png_stream.h"
#include "formats/png_stream_p.h"

namespace {

using namespace morvane;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Pixels past this many cost a run time and find nothing new.
constexpr std::int64_t kMaxPixels = 1 << 16;

struct Decoding {
  PngResult result;
  std::vector<std::uint8_t> pixels;
  std::int64_t budget_left;
};

template <typename DecodeFn>
Decoding Decode(std::span<const std::uint8_t> png, std::int32_t width, std::int32_t height,
                std::int64_t budget, DecodeFn&& decode) {
  const std::int32_t stride = width * 4 + 4;  // padded, as a surface's rows may be
  Decoding d{PngResult::Undecodable, std::vector<std::uint8_t>(std::size_t(stride) * height, 0x5A),
             budget};
  MemorySource source(png);
  d.result = decode(source, width, height, d.pixels.data(), stride, d.budget_left);
  return d;
}

PngResult Chosen(ByteSource& s, std::int32_t w, std::int32_t h, std::uint8_t* bits,
                 std::int32_t stride, std::int64_t& budget) {
  return DecodePng(s, 0, w, h, bits, stride, budget);
}
PngResult Incremental(ByteSource& s, std::int32_t w, std::int32_t h, std::uint8_t* bits,
                      std::int32_t stride, std::int64_t& budget) {
  return DecodePngIncrementally(s, 0, w, h, bits, stride, budget);
}
PngResult WholeOnly(ByteSource& s, std::int32_t w, std::int32_t h, std::uint8_t* bits,
                    std::int32_t stride, std::int64_t& budget) {
  return DecodePngWhole(s, 0, w, h, bits, stride, budget) ? PngResult::Decoded
                                                          : PngResult::Undecodable;
}

bool Same(const Decoding& a, const Decoding& b) {
  return a.result == b.result && a.budget_left == b.budget_left && a.pixels == b.pixels;
}

void CheckBothDecoders(std::span<const std::uint8_t> png, std::int32_t width, std::int32_t height) {
  const std::int64_t budget = kLoadPngBudget;
  const Decoding reference = Decode(png, width, height, budget, Incremental);
  Check(Same(reference, Decode(png, width, height, budget, Chosen)));
  const Decoding whole = Decode(png, width, height, budget, WholeOnly);
  if (whole.result == PngResult::Decoded) {
    Check(Same(reference, whole));
  } else {
    // Declining, it wrote no pixel and took nothing.
    Check(whole.budget_left == budget);
    Check(whole.pixels == std::vector<std::uint8_t>(whole.pixels.size(), 0x5A));
  }
  // A budget of a byte less than the stream takes.
  const std::int64_t taken = budget - reference.budget_left;
  if (taken > 0) {
    Check(Same(Decode(png, width, height, taken - 1, Incremental),
               Decode(png, width, height, taken - 1, Chosen)));
  }
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The stream with the CRC of every whole chunk after the signature computed anew.
std::vector<std::uint8_t> WithCrcsMadeRight(std::span<const std::uint8_t> png) {
  std::vector<std::uint8_t> out(png.begin(), png.end());
  for (std::size_t at = 8; at + 12 <= out.size();) {
    const std::size_t length = BigEndian32(&out[at]);
    if (length > out.size() - at - 12) break;
    const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, &out[at + 4], 4 + length));
    for (int k = 0; k < 4; ++k)
      out[at + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> png(data, size);
  const std::optional<PngHeader> header = PeekPng(png);
  if (!header || header->width < 1 || header->height < 1 || header->width > kMaxPixels ||
      header->height > kMaxPixels || header->width * header->height > kMaxPixels) {
    return 0;
  }
  const auto width = static_cast<std::int32_t>(header->width);
  const auto height = static_cast<std::int32_t>(header->height);
  CheckBothDecoders(png, width, height);
  const std::vector<std::uint8_t> mended = WithCrcsMadeRight(png);
  CheckBothDecoders(mended, width, height);
  return 0;
}
