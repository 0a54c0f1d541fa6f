// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/axis_map_p.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "raster/axis_reference.h"

namespace morvane::platform {
namespace {

using ::testing::ElementsAreArray;

// Turns an AxisMap into the shape ReferenceAxis returns, so the two can be compared directly.
// Entry k of source belongs to destination first + k. Negative entries mark destinations without a
// source pixel and are dropped, so it does not matter how far the vector extends.
std::map<std::int32_t, std::int32_t> Mapped(const AxisBlit& b) {
  AxisMap map;
  MapAxis(b, map);
  std::map<std::int32_t, std::int32_t> out;
  for (std::size_t k = 0; k < map.source.size(); ++k) {
    if (map.source[k] >= 0) out[map.first + static_cast<std::int32_t>(k)] = map.source[k];
  }
  return out;
}

// Maps a whole source of n onto a whole destination of m, both from origin 0, so nothing is
// clipped and entry k is destination k. The one flag sets both the keep-last and the single-column
// rule.
std::vector<std::int32_t> Sources(std::int32_t n, std::int32_t m, bool columns) {
  AxisMap map;
  MapAxis({0, n, 0, m, n, m, columns, columns}, map);
  return map.source;
}

TEST(AxisMapTest, WorkedExamples) {
  // Destination 5 takes ceil(11 * 32 / 116) - 1 = 3 and destination 6 takes ceil(13 * 32 / 116) -
  // 1 = 3, hence the repeated 3.
  const std::vector<std::int32_t> enlarge = Sources(32, 58, true);
  EXPECT_THAT(std::vector<std::int32_t>(enlarge.begin(), enlarge.begin() + 17),
              ElementsAreArray({0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9}));
  // Source v lands on ceil((2v + 1) * 58 / 128) - 1. Both 4 and 5 land on destination 4, and
  // columns keep the last, so 4 is absent.
  const std::vector<std::int32_t> shrink = Sources(64, 58, true);
  EXPECT_THAT(std::vector<std::int32_t>(shrink.begin(), shrink.begin() + 6),
              ElementsAreArray({0, 1, 2, 3, 5, 6}));
  std::vector<std::int32_t> odd, even;
  for (std::int32_t k = 0; k < 16; ++k) {
    odd.push_back(2 * k + 1);
    even.push_back(2 * k);
  }
  EXPECT_THAT(Sources(32, 16, true), ElementsAreArray(odd));
  EXPECT_THAT(Sources(32, 16, false), ElementsAreArray(even));
  EXPECT_THAT(Sources(8, 1, true), ElementsAreArray({6}));   // one column wide: step n - 2
  EXPECT_THAT(Sources(8, 1, false), ElementsAreArray({0}));  // rows keep the first
}

TEST(AxisMapTest, MirroredExtentsWalkDownFromTheOrigin) {
  AxisMap map;
  MapAxis({3, -4, 0, 4, 10, 10, true, true}, map);  // source 3, 2, 1, 0
  EXPECT_EQ(map.first, 0);
  EXPECT_THAT(map.source, ElementsAreArray({3, 2, 1, 0}));
  MapAxis({0, 4, 5, -4, 10, 10, true, true}, map);  // destination 5, 4, 3, 2
  // Entries are stored by ascending destination, so first is the lowest coordinate reached, 5 - 3
  // = 2, although the walk starts at 5 with source 0.
  EXPECT_EQ(map.first, 2);
  EXPECT_THAT(map.source, ElementsAreArray({3, 2, 1, 0}));
}

TEST(AxisMapTest, ZeroExtentCoversNothing) {
  AxisMap map;
  MapAxis({0, 0, 0, 10, 10, 10, true, true}, map);
  EXPECT_TRUE(map.source.empty());
  MapAxis({0, 10, 0, 0, 10, 10, true, true}, map);
  EXPECT_TRUE(map.source.empty());
}

TEST(AxisMapTest, HostileExtentsCostOnlyTheDestinationBitmap) {
  AxisMap map;
  MapAxis({0, INT32_MIN, INT32_MAX, INT32_MIN, 16, 58, true, true}, map);
  EXPECT_LE(map.source.size(), 58u);
  // This source run spans INT32_MIN to -2 and never enters the bitmap, yet the vector still has an
  // entry for each of the 58 destinations.
  MapAxis({INT32_MIN, INT32_MAX, -100, INT32_MAX, 16, 58, false, false}, map);
  EXPECT_EQ(map.source.size(), 58u);
  for (const std::int32_t s : map.source) EXPECT_TRUE(s == -1 || (s >= 0 && s < 16));
}

TEST(AxisMapTest, SweepMatchesTheRuleStepByStep) {
  for (std::int32_t n = 1; n <= 40; ++n) {
    for (std::int32_t m = 1; m <= 80; ++m) {
      for (const int ss : {1, -1}) {
        for (const int sd : {1, -1}) {
          for (const bool columns : {true, false}) {
            // Origins that put parts of both rectangles outside their bitmaps.
            for (const std::int32_t origin_src : {0, -3, n / 2, n + 2}) {
              // With limit m, origin m - 1 keeps a mirrored run wholly inside, while an unmirrored
              // one has only its first step inside.
              for (const std::int32_t origin_dest : {0, -5, m / 3, m - 1}) {
                const AxisBlit b{origin_src, ss * n, origin_dest, sd * m, n, m, columns, columns};
                ASSERT_EQ(Mapped(b), ReferenceAxis(b))
                    << "n " << n << " m " << m << " ss " << ss << " sd " << sd << " columns "
                    << columns << " origins " << origin_src << ", " << origin_dest;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace morvane::platform
