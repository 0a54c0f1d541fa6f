// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "headless/png_writer.h"

#include <png.h>
#include <zlib.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>

#include <morvane/platform/pixel_view.h>

namespace morvane::headless {
namespace {

// libpng calls these from C; each leaves by longjmp, and no object with a destructor is live
// between the setjmp and them.
void OnError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The surface's rows go to libpng as they are, top row first; libpng drops the fourth byte and
// takes the colours in blue, green, red order, so no copy of the picture is made.
bool WriteRows(std::FILE* file, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::int32_t stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Pictures of the control are mostly runs of one colour: unfiltered rows at zlib's fastest
  // level write three times as fast as its default level with every filter tried, in files
  // a few per cent larger (up to a half for large flat pictures).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_set_bgr(png);
  const auto surface = platform::ConstPixelView::BottomUp(pixels, width, height, stride, 32);
  for (std::int32_t y = 0; y < height; ++y) png_write_row(png, surface.Row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteSurfacePng(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height, std::int32_t stride) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  struct stat info {};
  const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  const bool written = WriteRows(file, pixels, width, height, stride);
  // The close flushes what is buffered, so only it says whether all of it was written.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  // A cut-off file is not left behind; a device or a pipe is never removed.
  if (regular) std::remove(path.c_str());
  return false;
}

}  // namespace morvane::headless
