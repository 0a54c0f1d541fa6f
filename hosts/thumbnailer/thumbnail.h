// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The thumbnail of an icon or cursor file: the image chosen for the size, at most size x size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A thumbnail is at most this many pixels a side, the largest desktops ask for: a larger size
// asked for makes one of this size.
constexpr std::int32_t kMaxThumbnailSide = 1024;
// Only an image of at most this many pixels (2048 x 2048) is made into a thumbnail, so a
// hostile file costs little time and memory: no icon needs a larger one to be recognised.
constexpr std::int64_t kMaxSourcePixels = std::int64_t{2048} * 2048;

// A thumbnail: the PNG stream the file stores, when that already is what the thumbnail must be
// (the image at its own size, 8-bit RGBA, not interlaced, its chunks whole with the CRCs they
// claim), copied as the file holds it; else the picture to encode.
struct Thumbnail {
  std::shared_ptr<const std::vector<std::uint8_t>> stored_png;
  RgbaPicture picture;
  bool empty() const { return stored_png == nullptr && picture.pixels.empty(); }
};

// The thumbnail of the file at path, or an empty one with one line for a person in why. It is
// made from the image that best fits the size among those of at most kMaxSourcePixels; only
// that image is decoded, and not even that one when its stored stream is copied.
Thumbnail MakeThumbnail(const std::string& path, std::int32_t size, std::string& why);

}  // namespace morvane::thumbnailer
