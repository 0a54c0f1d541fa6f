// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Hit testing of the pointer against the rows of the last paint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "view/thumbnails.h"

namespace morvane::interaction {

// The first row, in display order from display index first to last, whose item area (from
// ThumbLeft to ThumbRight, ThumbTop to LabelBottom, every edge included) holds the point; null
// when none does. A row whose record is missing ends the search with nothing hit.
std::shared_ptr<cThumbnail> HitTest(const cThumbnails& rows, const std::vector<std::string>& ids,
                                    std::int32_t first, std::int32_t last, float x, float y);

}  // namespace morvane::interaction
