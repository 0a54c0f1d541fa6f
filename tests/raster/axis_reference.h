// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The stretched blit's row and column rule, stated step by step for the tests to compare with.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/axis_map_p.h"

namespace morvane::platform {

// Ceiling of p / q for positive q.
inline std::int64_t CeilDiv(std::int64_t p, std::int64_t q) {
  return p >= 0 ? (p + q - 1) / q : -(-p / q);
}

// Destination coordinate -> source coordinate, for every destination and source step, clipped.
inline std::map<std::int32_t, std::int32_t> ReferenceAxis(const AxisBlit& b) {
  std::map<std::int32_t, std::int32_t> out;
  const std::int64_t n = std::abs(std::int64_t{b.extent_src});
  const std::int64_t m = std::abs(std::int64_t{b.extent_dest});
  if (n == 0 || m == 0) return out;
  const int ss = b.extent_src < 0 ? -1 : 1, sd = b.extent_dest < 0 ? -1 : 1;
  const auto src_at = [&](std::int64_t u) { return b.origin_src + ss * u; };
  const auto inside = [&](std::int64_t u) { return src_at(u) >= 0 && src_at(u) < b.limit_src; };
  for (std::int64_t i = 0; i < m; ++i) {
    std::int64_t u = -1;
    if (b.single_column_rule && m == 1 && n >= 2 && ss > 0 && sd > 0) {
      u = n - 2;
    } else if (m >= n) {
      u = CeilDiv((2 * i + 1) * n, 2 * m) - 1;
    } else {
      for (std::int64_t v = 0; v < n; ++v) {
        if (CeilDiv((2 * v + 1) * m, 2 * n) - 1 != i || !inside(v)) continue;
        if (b.keep_last || u < 0) u = v;
      }
    }
    const std::int64_t c = b.origin_dest + sd * i;
    if (u >= 0 && inside(u) && c >= 0 && c < b.limit_dest) {
      out[static_cast<std::int32_t>(c)] = static_cast<std::int32_t>(src_at(u));
    }
  }
  return out;
}

}  // namespace morvane::platform
