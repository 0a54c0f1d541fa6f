// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The thumbnail of an icon or cursor file: the image chosen for the size, at most size x size.
#pragma once

#include <cstdint>
#include <string>

#include <morvane/document/rgba_picture.h>

namespace morvane::thumbnailer {

struct Extent {
  std::int32_t width;
  std::int32_t height;
};

// The thumbnail's extent for an image of width x height in a square of size: a larger image
// shrinks to fit, keeping its aspect ratio (each side at least 1); a smaller one grows by the
// largest whole factor that fits (1 when none does), so each of its pixels stays a square.
// 0 x 0 for an empty image or size.
Extent ThumbnailExtent(std::int32_t width, std::int32_t height, std::int32_t size);

// The thumbnail of the file at path, or an empty picture with one line for a person in why.
RgbaPicture MakeThumbnail(const std::string& path, std::int32_t size, std::string& why);

}  // namespace morvane::thumbnailer
