// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The runtime's integer conversions: rounding half to even into a range, and arithmetic that
// fails instead of wrapping. A failed conversion is nullopt; callers decide what a failing
// statement leaves behind.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace morvane::host {

// Independent of the rounding mode the floating-point environment happens to be in.
inline double RoundHalfToEven(double value) {
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2 * std::round(value / 2);
  return std::round(value);
}

// value rounded half to even, when the result fits Int (NaN never does).
template <typename Int>
[[nodiscard]] std::optional<Int> RoundToInteger(double value) {
  const double rounded = RoundHalfToEven(value);
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max())) {
    return std::nullopt;
  }
  return static_cast<Int>(rounded);
}

// value when it fits Int: the result of 16- or 32-bit arithmetic that overflows is no value.
template <typename Int>
[[nodiscard]] std::optional<Int> Checked(std::int64_t value) {
  if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
    return std::nullopt;
  }
  return static_cast<Int>(value);
}

}  // namespace morvane::host
