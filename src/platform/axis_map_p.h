// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Which source row or column each destination row or column of a stretched blit takes.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane::platform {

struct AxisBlit {
  std::int32_t origin_src;
  std::int32_t extent_src;  // negative: the source steps run o, o - 1, ...
  std::int32_t origin_dest;
  std::int32_t extent_dest;
  std::int32_t limit_src;  // the bitmap's coordinates are 0 .. limit - 1
  std::int32_t limit_dest;
  bool keep_last;           // when shrinking, of the source steps that land on one destination
                            // step keep the last (columns) rather than the first (rows)
  bool single_column_rule;  // the columns' rule for a destination one pixel wide
};

// The destination coordinates first .. first + source.size() - 1 are covered; source[k] is the
// source coordinate for first + k, or -1 where that destination pixel is left alone.
struct AxisMap {
  std::int32_t first = 0;
  std::vector<std::int32_t> source;
};

// The mapping is computed on the unclipped rectangles and then clipped to both bitmaps, so the
// cost is bounded by the destination bitmap's size whatever the extents claim.
void MapAxis(const AxisBlit& blit, AxisMap& map);

}  // namespace morvane::platform
