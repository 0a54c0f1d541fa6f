// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/png_stream.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>

#include "platform/limits.h"
#include "platform/pixel_view.h"

namespace morvane {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

constexpr std::uint32_t ChunkType(const char (&name)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(name[0])} << 24 |
         std::uint32_t{static_cast<std::uint8_t>(name[1])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(name[2])} << 8 |
         static_cast<std::uint8_t>(name[3]);
}

// Where the rows go, and how far the decoder has come.
struct RowState {
  std::int32_t width;
  std::int32_t height;
  platform::PixelView rows;
  int last_pass = 0;  // the last pass that has pixels: 0 for an image that is not interlaced
  bool done = false;
  bool bad = false;
};

// libpng calls these from C; every one leaves by longjmp or returns, and none holds an object
// with a destructor when it does.
void OnError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void SetTransformsToBgra(png_structp png, png_infop info) {
  const int color_type = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (has_trns) png_set_tRNS_to_alpha(png);
  if ((color_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_bgr(png);
}

void OnInfo(png_structp png, png_infop info) {
  auto* state = static_cast<RowState*>(png_get_progressive_ptr(png));
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(state->width) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(state->height)) {
    png_error(png, "size differs from its header");
  }
  SetTransformsToBgra(png, info);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(state->width) * 4) {
    png_error(png, "unexpected row size");
  }
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    const auto w = static_cast<png_uint_32>(state->width);
    const auto h = static_cast<png_uint_32>(state->height);
    state->last_pass = 6;
    while (PNG_PASS_COLS(w, state->last_pass) == 0 || PNG_PASS_ROWS(h, state->last_pass) == 0) {
      --state->last_pass;
    }
  }
}

// Each pass of an interlaced image fills in more pixels of the same rows; libpng hands every
// row of the image to every pass, without data for the rows the pass has none in.
void OnRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  auto* state = static_cast<RowState*>(png_get_progressive_ptr(png));
  if (y >= static_cast<png_uint_32>(state->height)) png_error(png, "row out of range");
  if (row != nullptr) {
    png_progressive_combine_row(png, state->rows.Row(static_cast<std::int32_t>(y)), row);
  }
  if (pass == state->last_pass && y + 1 == static_cast<png_uint_32>(state->height)) {
    state->done = true;
    png_longjmp(png, 1);  // what follows the rows is not looked at
  }
}

// The bytes of the rows as the image data holds them, each after its filter byte, from the IHDR
// chunk at ihdr (its 13 data bytes).
std::int64_t StoredRowBytes(const std::uint8_t* ihdr) {
  const std::uint32_t width = BigEndian32(ihdr), height = BigEndian32(ihdr + 4);
  const int depth = ihdr[8], color_type = ihdr[9];
  const int channels = color_type == 2 ? 3 : color_type == 4 ? 2 : color_type == 6 ? 4 : 1;
  const auto pixel_bits = static_cast<std::int64_t>(depth) * channels;
  const auto pass_bytes = [&](std::int64_t cols, std::int64_t rows) {
    return cols == 0 ? 0 : rows * (1 + (cols * pixel_bits + 7) / 8);
  };
  if (ihdr[12] == 0) return pass_bytes(width, height);
  std::int64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    total += pass_bytes(PNG_PASS_COLS(std::int64_t{width}, pass),
                        PNG_PASS_ROWS(std::int64_t{height}, pass));
  }
  return total;
}

// Hands bytes to libpng, which leaves by longjmp on an error and after the last row: true
// while it takes more.
bool Feed(png_structp png, png_infop info, std::span<const std::uint8_t> bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_process_data(png, info, const_cast<std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

enum class WalkEnd {
  Stopped,    // feed took no more
  Ended,      // the stream gave no more: its end, IEND, a chunk refused, a read that failed
  OverImage,  // the image's allowance ran out
  OverLoad,   // the load's budget ran out
};

// Goes through the PNG stream at offset as the decoder takes it: the signature and IHDR first,
// then the chunks that make the pixels, whole (length, type, data and CRC) in pieces of 8 KiB,
// while feed(bytes) returns true. Ancillary chunks other than the transparency are passed over
// unread; every byte gone through counts against the image's allowance and the load's budget.
template <typename TakeFn, typename FeedFn>
WalkEnd WalkPng(ByteSource& source, std::int64_t offset, TakeFn&& take, FeedFn&& feed) {
  std::array<std::uint8_t, 8 + 25> head{};
  if (!source.ReadAt(offset, head) || BigEndian32(&head[8]) != 13) return WalkEnd::Ended;
  const std::int64_t allowance =
      PngAllowance(std::span<const std::uint8_t, 13>(head.data() + 16, 13));
  if (!feed(std::span<const std::uint8_t>(head))) return WalkEnd::Stopped;

  std::int64_t position = offset + static_cast<std::int64_t>(head.size());
  std::int64_t taken = position - offset;
  std::array<std::uint8_t, 8192> piece;
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    if (position + 8 > source.size() || !source.ReadAt(position, chunk)) return WalkEnd::Ended;
    const std::int64_t length = BigEndian32(chunk.data());
    const std::uint32_t type = BigEndian32(&chunk[4]);
    const std::int64_t chunk_bytes = 12 + length;
    if (type == ChunkType("IEND")) return WalkEnd::Ended;
    if (taken + chunk_bytes > allowance && type != ChunkType("IDAT")) return WalkEnd::OverImage;
    const bool ancillary = (chunk[4] & 0x20) != 0;
    if (ancillary && type != ChunkType("tRNS")) {
      if (!take(chunk_bytes)) return WalkEnd::OverLoad;
      taken += chunk_bytes;
      position += chunk_bytes;
      continue;
    }
    // Only image data is long; any other chunk libpng takes whole.
    if (type != ChunkType("IDAT") && length > 4096) return WalkEnd::Ended;
    for (std::int64_t left = chunk_bytes; left > 0;) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, piece.size()));
      if (taken + static_cast<std::int64_t>(n) > allowance) return WalkEnd::OverImage;
      if (!take(static_cast<std::int64_t>(n))) return WalkEnd::OverLoad;
      if (position + static_cast<std::int64_t>(n) > source.size() ||
          !source.ReadAt(position, std::span(piece.data(), n))) {
        return WalkEnd::Ended;
      }
      taken += static_cast<std::int64_t>(n);
      position += static_cast<std::int64_t>(n);
      left -= static_cast<std::int64_t>(n);
      if (!feed(std::span<const std::uint8_t>(piece.data(), n))) return WalkEnd::Stopped;
    }
  }
}

}  // namespace

std::int64_t PngAllowance(std::span<const std::uint8_t, 13> ihdr) {
  const std::int64_t rows = StoredRowBytes(ihdr.data());
  return rows + rows / 16 + kPngAllowanceBytes;
}

bool IsPngFile(ByteSource& source) {
  std::array<std::uint8_t, 8> head{};
  return source.ReadAt(0, head) && PeekPng(head).has_value();
}

std::optional<PngHeader> PeekPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    return std::nullopt;
  }
  if (bytes.size() < 8 + 8 + 13 || BigEndian32(&bytes[8]) != 13 ||
      !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
    return PngHeader{};
  }
  return PngHeader{BigEndian32(&bytes[16]), BigEndian32(&bytes[20]), bytes[25], bytes[24],
                   bytes[28] != 0};
}

std::int32_t PngPaletteEntries(ByteSource& source, std::int64_t offset) {
  std::int64_t at = offset + sizeof kSignature;
  for (int chunk = 0; chunk < kMaxChunksBeforePalette; ++chunk) {
    std::array<std::uint8_t, 8> head{};
    if (at + 8 > source.size() || !source.ReadAt(at, head)) return 0;
    const std::uint32_t length = BigEndian32(head.data());
    const std::uint32_t type = BigEndian32(&head[4]);
    if (type == ChunkType("PLTE")) return static_cast<std::int32_t>(length / 3);
    if (type == ChunkType("IDAT") || type == ChunkType("IEND")) return 0;
    at += 12 + std::int64_t{length};
  }
  return 0;
}

namespace {

// Takes bytes from a budget of one load, on one thread.
auto TakerOf(std::int64_t& budget) {
  return [&budget](std::int64_t bytes) {
    if (bytes > budget) return false;
    budget -= bytes;
    return true;
  };
}

// Takes bytes from a budget that threads share: all or none of them, whatever the others take
// meanwhile.
auto TakerOf(std::atomic<std::int64_t>& budget) {
  return [&budget](std::int64_t bytes) {
    std::int64_t left = budget.load(std::memory_order_relaxed);
    do {
      if (bytes > left) return false;
    } while (!budget.compare_exchange_weak(left, left - bytes, std::memory_order_relaxed));
    return true;
  };
}

template <typename TakeFn>
PngResult Decode(ByteSource& source, std::int64_t offset, std::int32_t width, std::int32_t height,
                 std::uint8_t* bits, std::int32_t stride, TakeFn&& take) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return PngResult::Undecodable;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngResult::Undecodable;
  }
  RowState state{width, height, platform::PixelView::BottomUp(bits, width, height, stride, 32)};
  png_set_progressive_read_fn(png, &state, OnInfo, OnRow, nullptr);
  png_set_user_limits(png, platform::kMaxSurfaceSide, platform::kMaxSurfaceSide);
  png_set_chunk_malloc_max(png, 8 << 20);
  const WalkEnd end = WalkPng(source, offset, take, [&](std::span<const std::uint8_t> bytes) {
    return Feed(png, info, bytes);
  });
  png_destroy_read_struct(&png, &info, nullptr);
  switch (end) {
    case WalkEnd::Stopped:
      return state.done ? PngResult::Decoded : PngResult::Undecodable;
    case WalkEnd::Ended:
      return PngResult::Undecodable;
    case WalkEnd::OverImage:
      return PngResult::OverImage;
    case WalkEnd::OverLoad:
      return PngResult::OverLoad;
  }
  return PngResult::Undecodable;
}

}  // namespace

PngResult DecodePng(ByteSource& source, std::int64_t offset, std::int32_t width,
                    std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                    std::int64_t& load_budget) {
  return Decode(source, offset, width, height, bits, stride, TakerOf(load_budget));
}

PngResult DecodePng(ByteSource& source, std::int64_t offset, std::int32_t width,
                    std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                    std::atomic<std::int64_t>& shared_budget) {
  return Decode(source, offset, width, height, bits, stride, TakerOf(shared_budget));
}

bool KeepPng(ByteSource& source, std::int64_t offset, std::vector<std::uint8_t>& kept,
             std::int64_t& load_budget) {
  kept.clear();
  return WalkPng(source, offset, TakerOf(load_budget), [&](std::span<const std::uint8_t> bytes) {
           kept.insert(kept.end(), bytes.begin(), bytes.end());
           return true;
         }) != WalkEnd::OverLoad;
}

}  // namespace morvane
