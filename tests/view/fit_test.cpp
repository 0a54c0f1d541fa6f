// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/fit.h"

#include <gtest/gtest.h>

namespace morvane::view {
namespace {

// Fits every case into the same 58 x 58 box at (11, 11) and checks the placement. An expected x or
// y is 11 plus half the spare room, rounded down: 64 x 32 shrinks to 58 x 29, leaves 29 spare rows
// and starts at 11 + 14 = 25. An image that already fits is not enlarged.
TEST(FitImageTest, ScalesDownKeepingProportionsAndCentres) {
  struct Case {
    const char* name;
    std::int32_t image_width, image_height;
    Placement expected;
  } const cases[] = {
      {"smaller: its own size, centred", 32, 32, {24, 24, 32, 32}},
      {"square and larger: fills the box", 64, 64, {11, 11, 58, 58}},
      {"wide: full width", 64, 32, {11, 25, 58, 29}},
      {"tall: 43.5 rounds to even 44", 48, 64, {18, 11, 44, 58}},
      {"odd spare pixel goes right", 31, 58, {24, 11, 31, 58}},
      {"one direction too large", 20, 100, {34, 11, 12, 58}},
      {"a 256 image", 256, 256, {11, 11, 58, 58}},
      {"zero width that fits is drawn at its size", 0, 10, {40, 35, 0, 10}},
      {"zero width and too tall: the failed ratio reads 0", 0, 100, {11, 40, 58, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 58 is the default 60-pixel thumbnail less a 1-pixel border on both sides.
    const Placement p = FitImage(c.image_width, c.image_height, 11, 11, 58, 58);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

}  // namespace
}  // namespace morvane::view
