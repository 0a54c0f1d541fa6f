// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// An image of the file as other applications take it: at its own size, with its transparency,
// as PNG on the clipboard and in a drag.
#pragma once

#include <QImage>
#include <QMimeData>
#include <memory>

#include <morvane/document/image.h>

namespace morvane::qt {

// The image at its own size, not premultiplied: the alpha channel of a 32-bpp image that has one,
// else its colours as it draws them, made transparent where its mask says so. Null when the
// image has no pixels.
QImage ImageWithAlpha(const cImage& image);

// The image as image/png (and as Qt's image, for Qt applications); null for an image without
// pixels.
std::unique_ptr<QMimeData> ImageMimeData(const cImage& image);

}  // namespace morvane::qt
