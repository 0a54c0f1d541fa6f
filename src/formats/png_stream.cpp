// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/png_stream.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "formats/png_stream_p.h"
#include "formats/png_unfilter.h"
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
PngResult DecodeIncrementally(ByteSource& source, std::int64_t offset, std::int32_t width,
                              std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                              TakeFn&& take) {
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

// The whole-buffer decoder: the common PNG (8 bits a sample, not interlaced, a well-formed chain
// of chunks) gathered whole, inflated in one call and unfiltered in place. It declines, having
// written no pixel and taken nothing, whatever it is not sure to decode exactly as libpng fed
// piece by piece does; that path then decides.

// The chunks the walk handed on, and what the budget had been charged by the end of each piece.
struct WalkedStream {
  std::vector<std::uint8_t> bytes;
  struct Piece {
    std::int64_t end;      // in bytes
    std::int64_t charged;  // by the walk once this piece was handed on
  };
  std::vector<Piece> pieces;
};

// The IDAT data as one run: where each chunk's data lies in the walked stream.
struct ImageDataPart {
  std::int64_t at;      // in the walked stream
  std::int64_t length;  // of its data there
  bool whole;           // its CRC was walked too
  bool intact = false;  // whole, and its CRC right
};

struct WholeImage {
  std::int32_t color_type = 0;
  std::int32_t depth = 8;                                  // or 16
  std::int32_t entries = 0;                                // of the palette
  std::array<std::array<std::uint8_t, 4>, 256> palette{};  // blue, green, red, alpha
  bool has_transparent_color = false;
  std::array<std::uint16_t, 3> transparent{};  // gray (first) or red, green, blue
  std::vector<ImageDataPart> data;
};

std::uint32_t Crc(const std::uint8_t* type_and_data, std::int64_t length) {
  return static_cast<std::uint32_t>(
      libdeflate_crc32(0, type_and_data, static_cast<std::size_t>(4 + length)));
}

// Reads the walked stream's chunks up to the end of the first run of IDAT chunks: false at
// anything but IHDR (8 bits a sample, or 16 without a palette; not interlaced), PLTE and tRNS
// as libpng takes them without a word, then IDAT.
bool ReadChunks(const WalkedStream& walked, std::int32_t width, std::int32_t height,
                WholeImage& image) {
  const std::vector<std::uint8_t>& b = walked.bytes;
  if (b.size() < 33 || !std::equal(kSignature, kSignature + 8, b.begin()) ||
      BigEndian32(&b[8]) != 13 || BigEndian32(&b[12]) != ChunkType("IHDR") ||
      Crc(&b[12], 13) != BigEndian32(&b[29])) {
    return false;
  }
  if (BigEndian32(&b[16]) != static_cast<std::uint32_t>(width) ||
      BigEndian32(&b[20]) != static_cast<std::uint32_t>(height) || width < 1 || height < 1 ||
      width > platform::kMaxSurfaceSide || height > platform::kMaxSurfaceSide) {
    return false;
  }
  const int depth = b[24], color_type = b[25];
  if ((depth != 8 && depth != 16) || (color_type != 0 && color_type != 2 && color_type != 3 &&
                                      color_type != 4 && color_type != 6)) {
    return false;
  }
  if (depth == 16 && color_type == 3) return false;
  if (b[26] != 0 || b[27] != 0 || b[28] != 0) return false;  // methods; interlace
  image.color_type = color_type;
  image.depth = depth;

  bool has_transparency = false;
  for (std::int64_t at = 33; at + 8 <= static_cast<std::int64_t>(b.size());) {
    const std::int64_t length = BigEndian32(&b[at]);
    const std::uint32_t type = BigEndian32(&b[at + 4]);
    const std::int64_t data_end = at + 8 + length;
    const bool whole = data_end + 4 <= static_cast<std::int64_t>(b.size());
    if (type == ChunkType("IDAT")) {
      if (color_type == 3 && image.entries == 0) return false;
      const std::int64_t got = std::min<std::int64_t>(length, std::ssize(b) - at - 8);
      image.data.push_back({at + 8, got, whole});
      if (!whole) return true;
      at = data_end + 4;
      continue;
    }
    if (!image.data.empty()) return true;  // the run of image data has ended
    if (!whole || length > 4096 || Crc(&b[at + 4], length) != BigEndian32(&b[data_end])) {
      return false;
    }
    const std::uint8_t* data = &b[at + 8];
    if (type == ChunkType("PLTE")) {
      if (color_type != 3 || image.entries != 0 || has_transparency || length == 0 ||
          length % 3 != 0 || length > 3 * 256) {
        return false;
      }
      image.entries = static_cast<std::int32_t>(length / 3);
      for (std::int32_t i = 0; i < image.entries; ++i) {
        image.palette[i] = {data[3 * i + 2], data[3 * i + 1], data[3 * i], 0xFF};
      }
    } else if (type == ChunkType("tRNS")) {
      if (has_transparency) return false;
      has_transparency = true;
      if (color_type == 3) {
        if (image.entries == 0 || length == 0 || length > image.entries) return false;
        for (std::int64_t i = 0; i < length; ++i) image.palette[i][3] = data[i];
      } else if (color_type == 0 || color_type == 2) {
        const int samples = color_type == 0 ? 1 : 3;
        if (length != 2 * samples) return false;
        for (int i = 0; i < samples; ++i) {
          image.transparent[i] = static_cast<std::uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
          if (depth == 8 && image.transparent[i] > 0xFF) return false;
        }
        image.has_transparent_color = true;
      } else {
        return false;
      }
    } else {
      return false;
    }
    at = data_end + 4;
  }
  return !image.data.empty();
}

// Writes the unfiltered rows as blue, green, red and alpha bytes, as libpng's transforms make
// them: gray spread over the three colours, a palette looked up, the transparent colour given
// alpha 0 and everything else without alpha 255.
void WriteBgra(const WholeImage& image, const std::uint8_t* rows, std::size_t row_bytes,
               platform::PixelView out) {
  const std::int32_t width = out.width;
  for (std::int32_t y = 0; y < out.height; ++y, rows += 1 + row_bytes) {
    const std::uint8_t* in = rows + 1;
    std::uint8_t* px = static_cast<std::uint8_t*>(out.Row(y));
    const auto& t = image.transparent;
    switch (image.color_type) {
      case 0:
        for (std::int32_t x = 0; x < width; ++x, px += 4) {
          const std::uint8_t g = in[x];
          px[0] = px[1] = px[2] = g;
          px[3] = image.has_transparent_color && g == t[0] ? 0 : 0xFF;
        }
        break;
      case 2:
        for (std::int32_t x = 0; x < width; ++x, px += 4, in += 3) {
          px[0] = in[2];
          px[1] = in[1];
          px[2] = in[0];
          px[3] = image.has_transparent_color && in[0] == t[0] && in[1] == t[1] && in[2] == t[2]
                      ? 0
                      : 0xFF;
        }
        break;
      case 3:
        for (std::int32_t x = 0; x < width; ++x, px += 4) {
          std::memcpy(px, image.palette[in[x]].data(), 4);
        }
        break;
      case 4:
        for (std::int32_t x = 0; x < width; ++x, px += 4, in += 2) {
          px[0] = px[1] = px[2] = in[0];
          px[3] = in[1];
        }
        break;
      case 6:
        // Red and blue swapped in whole words, which the compiler makes vector code of.
        for (std::int32_t x = 0; x < width; ++x, px += 4, in += 4) {
          std::uint32_t v;
          std::memcpy(&v, in, 4);
          v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
          std::memcpy(px, &v, 4);
        }
        break;
    }
  }
}

// A 16-bit sample (big-endian) scaled to 8 bits, rounded, as libpng's png_set_scale_16 does it.
std::uint8_t Scaled16(const std::uint8_t* sample) {
  const int high = sample[0], low = sample[1];
  return static_cast<std::uint8_t>(high + (((low - high + 128) * 65535) >> 24));
}

// The same for 16-bit samples, the transparent colour compared before scaling.
void WriteBgraFrom16(const WholeImage& image, const std::uint8_t* rows, std::size_t row_bytes,
                     platform::PixelView out) {
  const bool gray = (image.color_type & 2) == 0, alpha = (image.color_type & 4) != 0;
  const int channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
  const auto& t = image.transparent;
  const auto sample = [](const std::uint8_t* p) { return p[0] << 8 | p[1]; };
  for (std::int32_t y = 0; y < out.height; ++y, rows += 1 + row_bytes) {
    const std::uint8_t* in = rows + 1;
    std::uint8_t* px = static_cast<std::uint8_t*>(out.Row(y));
    for (std::int32_t x = 0; x < out.width; ++x, px += 4, in += 2 * channels) {
      if (gray) {
        px[0] = px[1] = px[2] = Scaled16(in);
      } else {
        px[0] = Scaled16(in + 4);
        px[1] = Scaled16(in + 2);
        px[2] = Scaled16(in);
      }
      if (alpha) {
        px[3] = Scaled16(in + 2 * channels - 2);
      } else {
        const bool clear = image.has_transparent_color && sample(in) == t[0] &&
                           (gray || (sample(in + 2) == t[1] && sample(in + 4) == t[2]));
        px[3] = clear ? 0 : 0xFF;
      }
    }
  }
}

// Compressed data past the last pixel an encoder writes: the end-of-block code and an empty
// block or two from a flush. libpng stops going through the stream at the piece that holds the
// last pixel's code; the whole-buffer decoder, which cannot see that code, charges the piece that
// holds the last compressed byte, and declines unless this much before it (or all of it, when
// shorter) is in the same piece.
constexpr std::int64_t kCompressedTailBytes = 64;

// The most bytes of inflated rows the whole-buffer decoder holds at once (a 4096 x 4096 RGBA
// image's); larger images, which icons hardly have, are left to libpng, which holds a row.
constexpr std::size_t kMaxWholeRowBytes = std::size_t{64} << 20;

struct Libdeflate {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::size_t PixelBytes(int color_type, int depth) {
  const int channels = color_type == 2 ? 3 : color_type == 4 ? 2 : color_type == 6 ? 4 : 1;
  return static_cast<std::size_t>(channels * depth / 8);
}

// Whether the IHDR of the stream at offset leaves it to the whole-buffer decoder at all (its
// depth, interlacing and the size of its rows), so that no other stream is walked twice.
bool MayDecodeWhole(ByteSource& source, std::int64_t offset, std::int32_t width,
                    std::int32_t height) {
  std::array<std::uint8_t, 8 + 25> head{};
  if (width < 1 || height < 1 || !source.ReadAt(offset, head)) return false;
  const int depth = head[24], color_type = head[25];
  if (!(depth == 8 || (depth == 16 && color_type != 3)) || head[28] != 0) return false;
  return static_cast<std::size_t>(height) *
             (1 + static_cast<std::size_t>(width) * PixelBytes(color_type, depth)) <=
         kMaxWholeRowBytes;
}

// Decodes the walked stream into out, once take has agreed to what the incremental decoder
// would have taken: false, having written no pixel, when it declines the stream or take refuses.
template <typename TakeFn>
bool DecodeWhole(WalkedStream& walked, std::int32_t width, std::int32_t height, TakeFn&& take,
                 platform::PixelView out) {
  WholeImage image;
  if (!ReadChunks(walked, width, height, image)) return false;
  const std::size_t pixel_bytes = PixelBytes(image.color_type, image.depth);
  const std::size_t row_bytes = static_cast<std::size_t>(width) * pixel_bytes;
  const std::size_t inflated = static_cast<std::size_t>(height) * (1 + row_bytes);
  // libpng's inflate refuses a distance past the window the zlib header declares, which
  // libdeflate does not look at: a smaller window must hold all the rows (as libpng's writer
  // chooses it), so that no distance can reach past it.
  std::uint8_t* const stream = walked.bytes.data();
  if (image.data[0].length < 1 ||
      ((stream[image.data[0].at] >> 4) < 7 && inflated > std::size_t{256}
                                                             << (stream[image.data[0].at] >> 4))) {
    return false;
  }

  // The compressed data made one run in place, each part moved down over the framing before it,
  // once its CRC is checked.
  std::int64_t compressed_bytes = 0;
  for (ImageDataPart& part : image.data) {
    part.intact = part.whole && Crc(stream + part.at - 4, part.length) ==
                                    BigEndian32(stream + part.at + part.length);
    std::memmove(stream + image.data[0].at + compressed_bytes, stream + part.at,
                 static_cast<std::size_t>(part.length));
    compressed_bytes += part.length;
  }
  const std::uint8_t* compressed = stream + image.data[0].at;

  std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[inflated]);
  std::unique_ptr<libdeflate_decompressor, Libdeflate> inflater(libdeflate_alloc_decompressor());
  if (rows == nullptr || inflater == nullptr) return false;
  std::size_t stream_bytes = 0, made = 0;
  if (libdeflate_zlib_decompress_ex(inflater.get(), compressed,
                                    static_cast<std::size_t>(compressed_bytes), rows.get(),
                                    inflated, &stream_bytes, &made) != LIBDEFLATE_SUCCESS ||
      made != inflated) {
    return false;
  }

  // The piece the incremental decoder stops in, by where the compressed data ends (before the
  // stream's 4-byte checksum): that piece and the tail before it must lie in one IDAT chunk whose
  // CRC was walked, and every chunk before it must be intact.
  const auto end = static_cast<std::int64_t>(stream_bytes) - 4;
  const std::int64_t tail = std::max<std::int64_t>(0, end - kCompressedTailBytes);
  std::int64_t before = 0, tail_at = -1, last_at = -1;  // in the walked stream
  for (const ImageDataPart& part : image.data) {
    if (!part.intact) return false;
    if (end <= before + part.length) {
      if (tail < before) return false;
      tail_at = part.at + (tail - before);
      last_at = part.at + (end - 1 - before);
      break;
    }
    before += part.length;
  }
  if (last_at < 0) return false;
  const auto piece =
      std::upper_bound(walked.pieces.begin(), walked.pieces.end(), last_at,
                       [](std::int64_t at, const WalkedStream::Piece& p) { return at < p.end; });
  if (piece == walked.pieces.end() ||
      tail_at < (piece == walked.pieces.begin() ? 0 : piece[-1].end)) {
    return false;
  }

  if (!UnfilterPngRows(rows.get(), height, row_bytes, pixel_bytes)) {
    return false;
  }
  if (image.color_type == 3) {
    // libpng gives an index past the palette a colour of its own choosing.
    std::uint8_t highest = 0;
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* row = rows.get() + static_cast<std::size_t>(y) * (1 + row_bytes) + 1;
      highest = std::max(highest, *std::max_element(row, row + row_bytes));
    }
    if (highest >= image.entries) return false;
  }
  if (!take(piece->charged)) return false;
  if (image.depth == 16) {
    WriteBgraFrom16(image, rows.get(), row_bytes, out);
  } else {
    WriteBgra(image, rows.get(), row_bytes, out);
  }
  return true;
}

// Walks the stream as the incremental decoder would, keeping what it hands on and the charges,
// then decodes it whole: true having taken the same from the budget as that decoder would.
template <typename TakeFn>
bool DecodeWholeBuffer(ByteSource& source, std::int64_t offset, std::int32_t width,
                       std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                       TakeFn&& take) {
  if (!MayDecodeWhole(source, offset, width, height)) return false;
  WalkedStream walked;
  std::int64_t charged = 0;
  WalkPng(
      source, offset,
      [&](std::int64_t bytes) {
        charged += bytes;
        return true;
      },
      [&](std::span<const std::uint8_t> bytes) {
        walked.bytes.insert(walked.bytes.end(), bytes.begin(), bytes.end());
        walked.pieces.push_back({std::ssize(walked.bytes), charged});
        return true;
      });
  return DecodeWhole(walked, width, height, take,
                     platform::PixelView::BottomUp(bits, width, height, stride, 32));
}

template <typename TakeFn>
PngResult Decode(ByteSource& source, std::int64_t offset, std::int32_t width, std::int32_t height,
                 std::uint8_t* bits, std::int32_t stride, TakeFn&& take) {
  if (DecodeWholeBuffer(source, offset, width, height, bits, stride, take)) {
    return PngResult::Decoded;
  }
  return DecodeIncrementally(source, offset, width, height, bits, stride, take);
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

PngResult DecodePngIncrementally(ByteSource& source, std::int64_t offset, std::int32_t width,
                                 std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                                 std::int64_t& load_budget) {
  return DecodeIncrementally(source, offset, width, height, bits, stride, TakerOf(load_budget));
}

bool DecodePngWhole(ByteSource& source, std::int64_t offset, std::int32_t width,
                    std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                    std::int64_t& load_budget) {
  return DecodeWholeBuffer(source, offset, width, height, bits, stride, TakerOf(load_budget));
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
