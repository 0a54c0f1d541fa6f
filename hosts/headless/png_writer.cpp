// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "headless/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include <morvane/formats/rgba_png.h>
#include <morvane/host/output_file.h>
#include <morvane/platform/pixel_view.h>

namespace morvane::headless {
namespace {

// libpng calls these from C; each leaves by longjmp, and no object with a destructor is live
// between the setjmp and them.
void OnError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<host::OutputFile*>(png_get_io_ptr(png));
  if (!file->Write({data, length})) png_error(png, "write failed");
}
void OnFlush(png_structp /*png*/) {}

// What the rows are and how libpng is to take them.
struct Layout {
  int colour_type;
  bool bgr_with_filler;  // blue, green, red and a fourth byte libpng drops
  int filter;
  int compression_level;
};

// Encodes the rows straight into the file as libpng makes them, so no copy of the picture and
// no whole encoded PNG is held. False when libpng or a write fails (the file's Error says why).
template <typename RowOf>
bool WriteRows(host::OutputFile& file, std::int32_t width, std::int32_t height, Layout layout,
               const RowOf& row_of) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, OnWrite, OnFlush);
  // One filter at a fast zlib level, chosen for each kind of picture with bench/png_settings
  // (docs/performance.md): every filter tried at the default level costs three to ten times as
  // much, for files at most a third smaller.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.filter);
  png_set_compression_level(png, layout.compression_level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               layout.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (layout.bgr_with_filler) {
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_bgr(png);
  }
  for (std::int32_t y = 0; y < height; ++y) png_write_row(png, row_of(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

template <typename RowOf>
std::string WritePng(const std::string& path, std::int32_t width, std::int32_t height,
                     Layout layout, const RowOf& row_of) {
  host::OutputFile file(path);
  if (width <= 0 || height <= 0) return "cannot write " + path + ": the picture is empty";
  if (!file.Open()) return file.Error();
  if (WriteRows(file, width, height, layout, row_of) && file.Commit()) return {};
  // libpng itself failed when no write did; the temporary goes with the file.
  return file.Error().empty() ? "cannot write " + path + ": the PNG cannot be encoded"
                              : file.Error();
}

}  // namespace

std::string WriteSurfacePng(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                            std::int32_t height, std::int32_t stride) {
  if (pixels == nullptr) return "cannot write " + path + ": there is no picture";
  const auto surface = platform::ConstPixelView::BottomUp(pixels, width, height, stride, 32);
  // Pictures of the control are mostly runs of one colour, which unfiltered rows keep.
  return WritePng(path, width, height, {PNG_COLOR_TYPE_RGB, true, PNG_FILTER_NONE, Z_BEST_SPEED},
                  [&](std::int32_t y) { return surface.Row(y); });
}

std::string WriteRgbaPng(const std::string& path, const RgbaPicture& picture) {
  if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4 ||
      picture.pixels.empty()) {
    return "cannot write " + path + ": there is no picture";
  }
  const std::vector<std::uint8_t> png =
      formats::EncodeRgbaPng(picture.width, picture.height, picture.pixels.data());
  if (png.empty()) return "cannot write " + path + ": the PNG cannot be encoded";
  host::OutputFile file(path);
  if (file.Open() && file.Write(png) && file.Commit()) return {};
  return file.Error();
}

}  // namespace morvane::headless
