// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/axis_map_p.h"

#include <algorithm>

namespace morvane::platform {
namespace {

__extension__ typedef __int128 Wide;  // 2 n (i + 1) can exceed 64 bits for hostile extents

template <class Int>
Int FloorDiv(Int a, Int b) {
  const Int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// floor(v / d) for a numerator v that moves by a fixed delta at each step, without a division
// per step: v = quotient * d + rest with 0 <= rest < d. Both 2n and 2m fit 33 bits, so the
// quotient and the rest fit 64 bits whatever the extents; only the start needs 128.
class FloorStepper {
 public:
  // v starts at p * q + r and moves by delta; d > 0.
  FloorStepper(std::int64_t p, std::int64_t q, std::int64_t r, std::int64_t delta, std::int64_t d)
      : d_(d) {
    const Wide v = Wide{p} * q + r;
    quotient_ = static_cast<std::int64_t>(FloorDiv(v, Wide{d}));
    rest_ = static_cast<std::int64_t>(v - Wide{quotient_} * d);
    step_quotient_ = FloorDiv(delta, d);
    step_rest_ = delta - step_quotient_ * d;
  }
  std::int64_t value() const { return quotient_; }
  void Step() {
    quotient_ += step_quotient_;
    rest_ += step_rest_;
    if (rest_ >= d_) {
      rest_ -= d_;
      ++quotient_;
    }
  }

 private:
  std::int64_t d_, quotient_, rest_, step_quotient_, step_rest_;
};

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
  // Destination step i = step_dest * (c - origin) moves by step_dest as c moves by one.
  const std::int64_t i0 = step_dest * (low - blit.origin_dest);
  const std::int64_t delta = 2 * n * step_dest;
  // Enlarging: the source pixel that holds the destination pixel's centre, the lower one on a
  // boundary: floor(((2i + 1) n - 1) / 2m). Shrinking: source step u lands on
  // ceil((2u + 1) m / 2n) - 1, so those landing on i run from floor((2ni - m) / 2m) + 1 to
  // floor((2n(i + 1) - m) / 2m).
  FloorStepper centre(2 * i0 + 1, n, -1, delta, 2 * m);
  FloorStepper first_landing(2 * n, i0, -m, delta, 2 * m);
  FloorStepper last_landing(2 * n, i0 + 1, -m, delta, 2 * m);
  for (std::int64_t c = low; c <= high;
       ++c, centre.Step(), first_landing.Step(), last_landing.Step()) {
    std::int64_t u;
    if (single_column) {
      u = n - 2;
      if (u < inside_lo || u > inside_hi) continue;
    } else if (m >= n) {
      u = centre.value();
      if (u < inside_lo || u > inside_hi) continue;
    } else {
      const std::int64_t a = std::max(first_landing.value() + 1, inside_lo);
      const std::int64_t b = std::min(last_landing.value(), inside_hi);
      if (a > b) continue;
      u = blit.keep_last ? b : a;
    }
    map.source[static_cast<std::size_t>(c - low)] =
        static_cast<std::int32_t>(blit.origin_src + step_src * u);
  }
}

}  // namespace morvane::platform
