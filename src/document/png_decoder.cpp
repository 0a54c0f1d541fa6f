/*
 * Reads PNG-compressed images through libpng into the 32-bit blue, green, red and alpha rows of a
 * surface. PeekPng looks at no more than the first 24 bytes, already in memory, so the size can be
 * known before there is a surface to fill. DecodePng then streams the data: libpng pulls bytes
 * through ReadFromSource, which keeps its place in a ReadState on DecodePng's stack. Errors end in
 * OnError, which jumps back to the setjmp in DecodePng, where the libpng structures are freed.
 */
#include "document/png_decoder_p.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "raster/platform/limits.h"
#include "raster/platform/pixel_view.h"

namespace morvane {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct ReadState {
  ByteSource* source;
  std::int64_t position;
};

// libpng calls these from C; every one leaves by longjmp or returns, and none holds an object
// with a destructor when it does.
void ReadFromSource(png_structp png, png_bytep data, std::size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  const auto bytes = static_cast<std::int64_t>(length);
  // The space left is compared, not position plus length, so no sum can overflow; a position
  // already past the end leaves a negative space and fails too.
  if (bytes > state->source->size() - state->position ||
      !state->source->ReadAt(state->position, std::span<std::uint8_t>(data, length))) {
    png_error(png, "truncated");
  }
  state->position += bytes;
}

void OnError(png_structp png, png_const_charp /*message*/) {
  // libpng requires that an error handler does not return, so this one must jump. The message is
  // dropped; the caller of DecodePng sees only False.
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
  // Alpha comes from one source: the PNG's own channel, its tRNS data, or else a constant 255, so
  // a row has four bytes a pixel in each case.
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_bgr(png);
}

}  // namespace

std::optional<PngSize> PeekPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    return std::nullopt;
  }
  if (bytes.size() < 24 || BigEndian32(&bytes[8]) != 13 ||
      !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
    return PngSize{0, 0};
  }
  return PngSize{BigEndian32(&bytes[16]), BigEndian32(&bytes[20])};
}

bool DecodePng(ByteSource& source, std::int64_t offset, std::int32_t width, std::int32_t height,
               std::uint8_t* bits, std::int32_t stride) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  ReadState state{&source, offset};
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, ReadFromSource);
  png_set_user_limits(png, platform::kMaxSurfaceSide, platform::kMaxSurfaceSide);
  png_set_chunk_malloc_max(png, 8 << 20);
  png_read_info(png, info);
  // The caller's rows are laid out for width x height, so a larger image would be written outside
  // them.
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(width) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(height)) {
    png_error(png, "size differs from its header");
  }
  SetTransformsToBgra(png, info);
  // Must come before png_read_update_info. It gives 1 for a plain image and 7 for an interlaced
  // one.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
    png_error(png, "unexpected row size");
  }
  // Each pass of an interlaced image fills in more pixels of the same rows.
  const auto rows = platform::PixelView::BottomUp(bits, width, height, stride, 32);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::int32_t y = 0; y < height; ++y) png_read_row(png, rows.Row(y), nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace morvane
