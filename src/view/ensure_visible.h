// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What EnsureVisible does to bring an image fully on screen: nothing, scroll to a new value, or
// repaint where the list stands.
#pragma once

#include <cstdint>
#include <memory>

#include "view/metrics.h"
#include "view/thumbnails.h"

namespace morvane::view {

struct EnsureVisibleAction {
  enum Kind { Nothing, Scroll, Repaint } kind = Nothing;
  std::int64_t value = 0;  // the scroll bar's new Value, for Scroll
};

// index is the image's display index (0 when it is not loaded); row its record of the last
// paint, when there is one.
EnsureVisibleAction EnsureVisibleChoice(const Layout& layout, const Metrics& metrics,
                                        const VisibleRange& range, float scale_height,
                                        std::int32_t index, bool id_empty, const cThumbnail* row);

}  // namespace morvane::view
