// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "interaction/navigation.h"

#include <algorithm>

namespace morvane::interaction {

// Turns a navigation key into a target index by arithmetic on the position alone, clamping page
// moves to the list and returning nothing at an end or for any other key.
std::optional<std::int64_t> NavigationTarget(std::int16_t key_code, std::int64_t idx,
                                             std::int64_t items_count, std::int64_t rows_visible) {
  const std::int64_t last = items_count - 1;
  switch (key_code) {
    case VK_LEFT:
    case VK_UP:
      if (idx < 1) return std::nullopt;
      return idx - 1;
    case VK_RIGHT:
    case VK_DOWN:
      if (idx > items_count - 2) return std::nullopt;
      return idx + 1;
    case VK_PRIOR:
      if (idx < 1) return std::nullopt;
      // With 4 rows visible, position 10 gives 7, while position 2 gives -1, which is raised to 0.
      return std::max<std::int64_t>(idx - rows_visible + 1, 0);
    case VK_NEXT:
      if (idx == last) return std::nullopt;
      return std::min<std::int64_t>(idx + rows_visible - 1, last);
    case VK_HOME:
      if (idx == 0) return std::nullopt;
      return 0;
    case VK_END:
      if (idx == last) return std::nullopt;
      return last;
    default:
      return std::nullopt;
  }
}

}  // namespace morvane::interaction
