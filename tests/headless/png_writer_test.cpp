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
  // libpng's simplified read API needs a zeroed struct with its version set before the first call.
  // A failed read returns an empty vector and leaves width and height as the caller set them, so
  // the pixel comparison in the test fails.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  // The format must be set before the size is taken, since PNG_IMAGE_SIZE works from it: 3 x 2
  // pixels of 3 bytes give 18.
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
  // A row holds 3 * 4 = 12 bytes of pixels and 4 of 0xAA padding, so a stride wrongly taken as 12
  // would bring 0xAA into the picture.
  ASSERT_EQ(WriteSurfacePng(path, surface.data(), 3, 2, 16), "");
  png_uint_32 width = 0, height = 0;
  // The row stored second comes out first, and its first pixel 10, 11, 12 turns into 12, 11, 10.
  EXPECT_EQ(ReadRgb(path, width, height),
            (std::vector<std::uint8_t>{12, 11, 10, 15, 14, 13, 18, 17, 16,  // top
                                       3, 2, 1, 6, 5, 4, 9, 8, 7}));
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
}

TEST(PngWriterTest, AnRgbaPictureKeepsItsAlpha) {
  test_support::ScratchDir files;
  // The first pixel has alpha 0 but a colour, which premultiplying would lose.
  const RgbaPicture picture{2, 1, {1, 2, 3, 0, 250, 251, 252, 128}};
  const std::string path = files.Path("rgba.png");
  ASSERT_EQ(WriteRgbaPng(path, picture), "");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  // This is the format libpng found in the file; leaving it unchanged makes the read below return
  // four bytes a pixel.
  EXPECT_EQ(image.format, PNG_FORMAT_RGBA);
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
  EXPECT_EQ(rgba, picture.pixels);
}

TEST(PngWriterTest, AFailedWriteSaysWhyAndLeavesNoFile) {
  test_support::ScratchDir files;
  const std::vector<std::uint8_t> surface(64 * 64 * 4, 0x5A);
  const std::string missing = files.Path("no/such/folder.png");
  EXPECT_EQ(WriteSurfacePng(missing, surface.data(), 64, 64, 256),
            "cannot write " + missing + ": No such file or directory");
  // The folder is missing here too, so this message shows that the empty picture is reported ahead
  // of the path.
  EXPECT_EQ(WriteRgbaPng(missing, RgbaPicture{}),
            "cannot write " + missing + ": there is no picture");
  // Writes to /dev/full fail with ENOSPC, which gives a full disk without filling one.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(WriteSurfacePng("/dev/full", surface.data(), 64, 64, 256),
              "cannot write /dev/full: No space left on device");
    // Cleaning up after the failure must not remove the device node itself.
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(files.Path("")));
}

}  // namespace
}  // namespace morvane::headless
