// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The time and size of each zlib level and row filter on pictures the tools write, to choose
// the PNG writer's settings: every picture named is decoded, then encoded in memory under each
// setting (the best of several rounds), and the totals printed, one line a setting. The
// tools' own RGBA encoder (up filter, libdeflate) is measured at each of its levels too.
// Usage: png_settings FILE.png...   (the thumbnails or renders of a corpus)
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/rgba_png.h"

namespace {

struct Picture {
  png_uint_32 width = 0, height = 0;
  int colour_type = 0;  // RGB or RGBA, 8 bits a channel
  // Rows follow one another without padding, 3 or 4 bytes a pixel by colour_type, because Decode
  // asks for a row stride of 0.
  std::vector<std::uint8_t> pixels;
};

// Uses libpng's simplified reader: the header is read first, then the format put into image
// selects the conversion, so palette, grey and 16-bit files also arrive as 8-bit RGB or RGBA. The
// alpha flag has to be read before format is overwritten, and PNG_IMAGE_SIZE taken after it.
bool Decode(const char* path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.colour_type = alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  // No background colour is needed, since a file with alpha keeps it.
  return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

// libpng's write callback: the io pointer is the vector that Encode passed to png_set_write_fn,
// and each piece goes on its end.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Empty but required: with a null flush function libpng falls back to its own, which treats the io
// pointer as a FILE.
void Flush(png_structp /*png*/) {}

// One line of the table. When rgba_encoder is set, Encode reads just the level, and filters and
// strategy merely fill their places.
struct Setting {
  const char* name;
  int filters;
  int level;
  int strategy;
  bool rgba_encoder = false;  // the tools' own, at level; RGBA pictures only
};

// The encoded size; the encoding as the writer makes it, into memory.
std::size_t Encode(const Picture& picture, const Setting& setting, std::vector<std::uint8_t>& out) {
  // An RGB picture counts as 0 bytes here, so the libdeflate totals compare with the zlib ones
  // just when every input has alpha.
  if (setting.rgba_encoder) {
    if (picture.colour_type != PNG_COLOR_TYPE_RGBA) return 0;
    out = morvane::formats::EncodeRgbaPng(static_cast<std::int32_t>(picture.width),
                                          static_cast<std::int32_t>(picture.height),
                                          picture.pixels.data(), setting.level);
    return out.size();
  }
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng jumps back to this point and gives a size of 0. png and info are set
  // before setjmp and not changed between it and the jump, so both still hold their values for the
  // clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  // The output function and the settings go in before the first row, when libpng starts its
  // deflate stream from them.
  png_set_write_fn(png, &out, Append, Flush);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, setting.filters);
  png_set_compression_level(png, setting.level);
  png_set_compression_strategy(png, setting.strategy);
  png_set_IHDR(png, info, picture.width, picture.height, 8, picture.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Exact because rows have no padding: 256 x 256 RGBA is 262144 bytes, so 1024 a row.
  const std::size_t row = picture.pixels.size() / picture.height;
  for (png_uint_32 y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.pixels.data() + row * y);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Picture> pictures;
  std::size_t raw = 0;
  for (int i = 1; i < argc; ++i) {
    Picture picture;
    if (!Decode(argv[i], picture)) {
      std::fprintf(stderr, "png_settings: %s: not a PNG\n", argv[i]);
      // One unreadable file ends the run before anything is timed, so the totals cover every file
      // named.
      return 1;
    }
    raw += picture.pixels.size();
    pictures.push_back(std::move(picture));
  }
  if (pictures.empty()) {
    std::fprintf(stderr, "usage: png_settings FILE.png...\n");
    return 2;
  }
  // The RLE lines give no level in their names, since Z_RLE looks for matches at distance one
  // whatever the level.
  const Setting settings[] = {
      {"none, level 1", PNG_FILTER_NONE, 1, Z_DEFAULT_STRATEGY},
      {"none, level 2", PNG_FILTER_NONE, 2, Z_DEFAULT_STRATEGY},
      {"none, level 3", PNG_FILTER_NONE, 3, Z_DEFAULT_STRATEGY},
      {"none, level 6", PNG_FILTER_NONE, 6, Z_DEFAULT_STRATEGY},
      {"none, RLE", PNG_FILTER_NONE, 1, Z_RLE},
      {"sub, level 1", PNG_FILTER_SUB, 1, Z_DEFAULT_STRATEGY},
      {"sub, level 3", PNG_FILTER_SUB, 3, Z_DEFAULT_STRATEGY},
      {"sub, RLE", PNG_FILTER_SUB, 1, Z_RLE},
      {"up, level 1", PNG_FILTER_UP, 1, Z_DEFAULT_STRATEGY},
      {"up, level 2", PNG_FILTER_UP, 2, Z_DEFAULT_STRATEGY},
      {"up, level 3", PNG_FILTER_UP, 3, Z_DEFAULT_STRATEGY},
      {"up, level 4", PNG_FILTER_UP, 4, Z_DEFAULT_STRATEGY},
      {"up, level 6", PNG_FILTER_UP, 6, Z_DEFAULT_STRATEGY},
      {"up, RLE", PNG_FILTER_UP, 1, Z_RLE},
      {"paeth, level 1", PNG_FILTER_PAETH, 1, Z_DEFAULT_STRATEGY},
      {"paeth, level 3", PNG_FILTER_PAETH, 3, Z_DEFAULT_STRATEGY},
      {"all, level 1", PNG_ALL_FILTERS, 1, Z_DEFAULT_STRATEGY},
      {"all, level 3", PNG_ALL_FILTERS, 3, Z_DEFAULT_STRATEGY},
      {"all, level 6 (libpng's default)", PNG_ALL_FILTERS, 6, Z_FILTERED},
      {"up, libdeflate level 1", PNG_FILTER_UP, 1, 0, true},
      {"up, libdeflate level 2", PNG_FILTER_UP, 2, 0, true},
      {"up, libdeflate level 3", PNG_FILTER_UP, 3, 0, true},
      {"up, libdeflate level 4", PNG_FILTER_UP, 4, 0, true},
      {"up, libdeflate level 6", PNG_FILTER_UP, 6, 0, true},
      {"up, libdeflate level 9", PNG_FILTER_UP, 9, 0, true},
  };
  std::printf("%zu pictures, %zu KiB of pixels\n", pictures.size(), raw >> 10);
  std::printf("  %-32s %10s %10s\n", "filter, zlib level", "us each", "KiB");
  std::vector<std::uint8_t> out;
  for (const Setting& setting : settings) {
    // Larger than any real time, so the first round replaces it. The minimum is kept because other
    // work on the machine can only lengthen a round.
    double best = 1e300;
    std::size_t bytes = 0;
    for (int round = 0; round < 5; ++round) {
      bytes = 0;
      const auto start = std::chrono::steady_clock::now();
      for (const Picture& picture : pictures) bytes += Encode(picture, setting, out);
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The time is per picture but the size is the total: a best round of 0.02 s over 10 pictures
    // prints 2000.0 us.
    std::printf("  %-32s %10.1f %10zu\n", setting.name, best * 1e6 / pictures.size(), bytes >> 10);
  }
  return 0;
}
