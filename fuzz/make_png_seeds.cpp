// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the seed corpus of the PNG decoder fuzzer into a directory: every colour type at 8 bits
// with each row filter, with and without transparency, image data split over several chunks,
// and a few of the depths and the interlacing only libpng decodes.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/png_encoder.h"

namespace {

using morvane::test_support::PngColorType;
using morvane::test_support::PngPicture;

// Fills a picture with samples computed from their index alone, so each run writes the same
// corpus. The samples follow the interleaved channel order, row by row. The callers rely on that
// when they take a transparent colour from the first samples.
PngPicture Picture(std::uint32_t width, std::uint32_t height, PngColorType type, int depth,
                   int filters) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.color_type = type;
  picture.bit_depth = depth;
  picture.filters = filters;
  const std::size_t samples = std::size_t{width} * height *
                              static_cast<std::size_t>(morvane::test_support::PngChannels(type));
  // Palette samples are indices and stay below 6, the number of colours set below, so each index
  // names a colour. The other types use the whole range of the depth: 256 values at 8 bits, 65536
  // at 16, which still fits the 16-bit sample.
  const std::uint32_t limit = type == PngColorType::Palette ? 6u : 1u << depth;
  for (std::size_t k = 0; k < samples; ++k) {
    // The multiplication and shift scatter neighbouring indices, so rows are not flat: at 8 bits
    // sample 0 is 0 and sample 1 is 5184444 % 256 = 188.
    picture.samples.push_back(static_cast<std::uint16_t>((k * 2654435761u >> 9) % limit));
  }
  if (type == PngColorType::Palette) {
    picture.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 99, 199}, {7, 7, 7}};
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);

  std::vector<std::pair<std::string, PngPicture>> pictures;
  const PngColorType types[] = {PngColorType::Gray, PngColorType::GrayAlpha, PngColorType::Rgb,
                                PngColorType::Rgba, PngColorType::Palette};
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  for (const PngColorType type : types) {
    for (const int filter : filters) {
      // The name carries both the type and the filter mask, so the 5 * 6 = 30 pictures do not
      // overwrite one another.
      pictures.emplace_back("type" + std::to_string(static_cast<int>(type)) + "_filters" +
                                std::to_string(filter) + ".png",
                            Picture(13, 7, type, 8, filter));
    }
  }
  PngPicture gray = Picture(5, 4, PngColorType::Gray, 8, PNG_ALL_FILTERS);
  // The transparent grey is the third pixel's own value, so at least one pixel matches it. The RGB
  // picture below does the same with its first pixel's three samples.
  gray.transparency = {gray.samples[2]};
  pictures.emplace_back("gray_transparent.png", gray);
  PngPicture rgb = Picture(5, 4, PngColorType::Rgb, 8, PNG_ALL_FILTERS);
  rgb.transparency = {rgb.samples[0], rgb.samples[1], rgb.samples[2]};
  pictures.emplace_back("rgb_transparent.png", rgb);
  PngPicture palette = Picture(5, 4, PngColorType::Palette, 8, PNG_ALL_FILTERS);
  // Alphas for the first three palette entries; PNG treats the entries without one as opaque.
  palette.transparency = {0, 128, 255};
  pictures.emplace_back("palette_transparent.png", palette);
  // 48 * 40 * 4 = 7680 bytes of samples, over ten times the chunk size set below.
  PngPicture split = Picture(48, 40, PngColorType::Rgba, 8, PNG_ALL_FILTERS);
  split.image_data_chunk_bytes = 700;
  pictures.emplace_back("rgba_split.png", split);
  pictures.emplace_back("gray16.png", Picture(6, 5, PngColorType::Gray, 16, PNG_ALL_FILTERS));
  // Nine 2-bit pixels take 18 bits, so each row ends partway through its third byte.
  pictures.emplace_back("gray2.png", Picture(9, 3, PngColorType::Gray, 2, PNG_ALL_FILTERS));
  // At 9 x 9 none of the seven interlacing passes is empty.
  PngPicture interlaced = Picture(9, 9, PngColorType::Rgba, 8, PNG_ALL_FILTERS);
  interlaced.interlaced = true;
  pictures.emplace_back("rgba_interlaced.png", interlaced);

  for (const auto& [name, picture] : pictures) {
    const std::vector<std::uint8_t> png = morvane::test_support::EncodePng(picture);
    // The temporary stream closes at the end of the statement, so each file is flushed before the
    // next opens. Binary mode keeps line-end bytes as they are.
    std::ofstream((dir / name).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  return 0;
}
