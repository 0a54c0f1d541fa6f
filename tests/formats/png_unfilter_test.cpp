// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Unfiltering against a byte-at-a-time reference written from the format's definition of each
// filter: whatever loops a processor runs (SSE2 on x86-64, the portable ones elsewhere, two Paeth
// rows together), the bytes must be the reference's.
#include "formats/png_unfilter.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace morvane {
namespace {

std::uint8_t Reference(int filter, int a, int b, int c) {
  switch (filter) {
    case 1:
      return static_cast<std::uint8_t>(a);
    case 2:
      return static_cast<std::uint8_t>(b);
    case 3:
      return static_cast<std::uint8_t>((a + b) / 2);
    case 4: {
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
  }
  return 0;
}

// The rows unfiltered a byte at a time: a left, b above, c above left, zero outside.
std::vector<std::uint8_t> Unfiltered(std::vector<std::uint8_t> rows, std::size_t height,
                                     std::size_t row_bytes, std::size_t pixel) {
  const std::size_t stride = 1 + row_bytes;
  for (std::size_t y = 0; y < height; ++y) {
    const auto at = [&](std::size_t row, std::size_t i) { return rows[row * stride + 1 + i]; };
    for (std::size_t i = 0; i < row_bytes; ++i) {
      const int a = i >= pixel ? at(y, i - pixel) : 0, b = y > 0 ? at(y - 1, i) : 0;
      const int c = y > 0 && i >= pixel ? at(y - 1, i - pixel) : 0;
      rows[y * stride + 1 + i] += Reference(rows[y * stride], a, b, c);
    }
  }
  return rows;
}

TEST(PngUnfilterTest, EveryFilterAndPixelSizeGivesTheReferenceBytes) {
  std::mt19937 random(7);
  // Rows with one filter throughout (runs of Paeth rows among them), and each row its own.
  for (const int filter : {0, 1, 2, 3, 4, -1}) {
    for (std::size_t pixel = 1; pixel <= 8; ++pixel) {
      for (const std::size_t width : {1u, 2u, 5u, 16u, 33u}) {
        for (const std::size_t height : {1u, 2u, 3u, 6u}) {
          const std::size_t row_bytes = width * pixel;
          std::vector<std::uint8_t> rows(height * (1 + row_bytes));
          for (std::size_t k = 0; k < rows.size(); ++k) {
            rows[k] = static_cast<std::uint8_t>(random());
          }
          for (std::size_t y = 0; y < height; ++y) {
            rows[y * (1 + row_bytes)] =
                static_cast<std::uint8_t>(filter >= 0 ? filter : random() % 5);
          }
          const std::vector<std::uint8_t> expected = Unfiltered(rows, height, row_bytes, pixel);
          ASSERT_TRUE(
              UnfilterPngRows(rows.data(), static_cast<std::int64_t>(height), row_bytes, pixel));
          ASSERT_EQ(rows, expected) << "filter " << filter << ", " << pixel << "-byte pixels, "
                                    << width << " x " << height;
        }
      }
    }
  }
}

TEST(PngUnfilterTest, AFilterTypePastPaethIsRefused) {
  for (const std::uint8_t bad : {5, 0xFF}) {
    // The bad row follows a Paeth row, which could otherwise be taken with it.
    std::vector<std::uint8_t> rows = {4, 1, 2, 3, 4, bad, 5, 6, 7, 8};
    EXPECT_FALSE(UnfilterPngRows(rows.data(), 2, 4, 4)) << int{bad};
  }
}

}  // namespace
}  // namespace morvane
