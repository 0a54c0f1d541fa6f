#include "raster/platform/axis_map_p.h"

#include <algorithm>

namespace morvane::platform {
namespace {

__extension__ typedef __int128 Wide;  // 2 n (i + 1) can exceed 64 bits

Wide FloorDiv(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void MapAxis(const AxisBlit& blit, AxisMap& map) {
  map.first = 0;
  map.source.clear();
  if (blit.extent_src == 0 || blit.extent_dest == 0) return;
  const std::int64_t n = blit.extent_src < 0 ? -std::int64_t{blit.extent_src} : blit.extent_src;
  const std::int64_t m = blit.extent_dest < 0 ? -std::int64_t{blit.extent_dest} : blit.extent_dest;
  const int step_src = blit.extent_src < 0 ? -1 : 1;
  const int step_dest = blit.extent_dest < 0 ? -1 : 1;

  // Destination coordinates covered, clipped to the destination bitmap.
  const std::int64_t far = std::int64_t{blit.origin_dest} + step_dest * (m - 1);
  const std::int64_t low = std::max<std::int64_t>(std::min<std::int64_t>(blit.origin_dest, far), 0);
  const std::int64_t high =
      std::min<std::int64_t>(std::max<std::int64_t>(blit.origin_dest, far), blit.limit_dest - 1);
  if (low > high) return;
  map.first = static_cast<std::int32_t>(low);
  map.source.assign(static_cast<std::size_t>(high - low + 1), -1);

  // The source steps whose coordinates lie inside the source bitmap: u_inside_lo .. _hi.
  std::int64_t inside_lo, inside_hi;
  if (step_src > 0) {
    inside_lo = -std::int64_t{blit.origin_src};
    inside_hi = std::int64_t{blit.limit_src} - 1 - blit.origin_src;
  } else {
    inside_lo = std::int64_t{blit.origin_src} - (blit.limit_src - 1);
    inside_hi = blit.origin_src;
  }
  inside_lo = std::max<std::int64_t>(inside_lo, 0);
  inside_hi = std::min<std::int64_t>(inside_hi, n - 1);

  const bool single_column =
      blit.single_column_rule && m == 1 && n >= 2 && step_src > 0 && step_dest > 0;
  for (std::int64_t c = low; c <= high; ++c) {
    const std::int64_t i = step_dest * (c - blit.origin_dest);
    std::int64_t u;
    if (single_column) {
      u = n - 2;
      if (u < inside_lo || u > inside_hi) continue;
    } else if (m >= n) {
      // The source pixel that holds the destination pixel's centre; the lower one on a boundary.
      u = static_cast<std::int64_t>(FloorDiv(Wide{2 * i + 1} * n - 1, Wide{2} * m));
      if (u < inside_lo || u > inside_hi) continue;
    } else {
      // Source step u lands on ceil((2u + 1) m / 2n) - 1; those landing on i form lo .. hi.
      const auto lo = static_cast<std::int64_t>(FloorDiv(Wide{2} * n * i - m, Wide{2} * m) + 1);
      const auto hi = static_cast<std::int64_t>(FloorDiv(Wide{2} * n * (i + 1) - m, Wide{2} * m));
      const std::int64_t a = std::max(lo, inside_lo);
      const std::int64_t b = std::min(hi, inside_hi);
      if (a > b) continue;
      u = blit.keep_last ? b : a;
    }
    map.source[static_cast<std::size_t>(c - low)] =
        static_cast<std::int32_t>(blit.origin_src + step_src * u);
  }
}

}  // namespace morvane::platform
