// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "interaction/hit_test.h"

namespace morvane::interaction {

std::shared_ptr<cThumbnail> HitTest(const cThumbnails& rows, const std::vector<std::string>& ids,
                                    std::int32_t first, std::int32_t last, float x, float y) {
  if (rows.Count() < 1) return nullptr;
  for (std::int64_t i = first; i <= last; ++i) {
    if (i < 1 || static_cast<std::size_t>(i) > ids.size()) return nullptr;
    std::shared_ptr<cThumbnail> row = rows.ItemByKey(ids[static_cast<std::size_t>(i - 1)]);
    if (row == nullptr) return nullptr;
    // The integer edges compared with the position as the runtime does, in double precision.
    const double px = x, py = y;
    if (row->ThumbLeft() <= px && px <= row->ThumbRight() && row->ThumbTop() <= py &&
        py <= row->LabelBottom()) {
      return row;
    }
  }
  return nullptr;
}

}  // namespace morvane::interaction
