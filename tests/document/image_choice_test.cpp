// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The choice of an image for a target size: the smallest that covers it, else the largest;
// depth, then file order, between equal sizes.
#include "document/image_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvane {
namespace {

TEST(ImageChoice, RanksCoveringImagesSmallestFirstThenTheOthersLargestFirst) {
  const std::vector<ImageShape> images = {{16, 16, 32}, {32, 32, 8},  {32, 32, 32},
                                          {48, 48, 4},  {64, 32, 32}, {32, 32, 32}};
  struct Case {
    std::int32_t target;
    std::vector<std::size_t> ranking;
  };
  const Case cases[] = {
      // Equal sizes: the greater depth, then the earlier in the file.
      {32, {2, 5, 1, 4, 3, 0}},
      {17, {2, 5, 1, 4, 3, 0}},
      {16, {0, 2, 5, 1, 4, 3}},
      // 64 x 32 is wide enough for 40 but not high enough; the largest by area comes first.
      {40, {3, 4, 2, 5, 1, 0}},
      {500, {3, 4, 2, 5, 1, 0}},
      {1, {0, 2, 5, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RankImagesForSize(images, c.target), c.ranking) << "target " << c.target;
  }
}

TEST(ImageChoice, NoImagesGiveAnEmptyRanking) {
  EXPECT_TRUE(RankImagesForSize({}, 32).empty());
}

}  // namespace
}  // namespace morvane
