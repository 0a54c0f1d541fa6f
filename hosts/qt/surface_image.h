// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The library's 32-bpp surfaces as Qt images.
#pragma once

#include <QImage>
#include <cstdint>

#include "qt/morvane_widget.h"

namespace morvane::qt {

// width x height pixels of blue, green, red and an unused fourth byte, stored bottom-up stride
// bytes apart, as an opaque top-down image. Null when there are no pixels.
MORVANE_QT_EXPORT QImage ImageFromBottomUp(const std::uint8_t* bits, int width, int height,
                                           int stride);

}  // namespace morvane::qt
