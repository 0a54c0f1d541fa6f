// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "headless/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "support/scratch_dir.h"

namespace morvane::headless {
namespace {

// Reads an 8-bit RGB PNG back, top row first.
std::vector<std::uint8_t> ReadRgb(const std::string& path, png_uint_32& width,
                                  png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  width = image.width;
  height = image.height;
  return rgb;
}

TEST(PngWriterTest, WritesTheSurfaceTopRowFirstWithoutItsFourthByte) {
  test_support::ScratchDir files;
  // 3 x 2 pixels of blue, green, red, unused, bottom-up, rows 16 bytes apart.
  const std::array<std::uint8_t, 32> surface = {
      1,  2,  3,  0xEE, 4,  5,  6,  0xEE, 7,  8,  9,  0xEE, 0xAA, 0xAA, 0xAA, 0xAA,  // bottom
      10, 11, 12, 0xEE, 13, 14, 15, 0xEE, 16, 17, 18, 0xEE, 0xAA, 0xAA, 0xAA, 0xAA,  // top
  };
  const std::string path = files.Path("surface.png");
  ASSERT_TRUE(WriteSurfacePng(path, surface.data(), 3, 2, 16));
  png_uint_32 width = 0, height = 0;
  EXPECT_EQ(ReadRgb(path, width, height),
            (std::vector<std::uint8_t>{12, 11, 10, 15, 14, 13, 18, 17, 16,  // top
                                       3, 2, 1, 6, 5, 4, 9, 8, 7}));
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
}

TEST(PngWriterTest, AFailedWriteIsReportedAndLeavesNoFile) {
  test_support::ScratchDir files;
  const std::vector<std::uint8_t> surface(64 * 64 * 4, 0x5A);
  EXPECT_FALSE(WriteSurfacePng(files.Path("no/such/folder.png"), surface.data(), 64, 64, 256));
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(WriteSurfacePng("/dev/full", surface.data(), 64, 64, 256));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

}  // namespace
}  // namespace morvane::headless
