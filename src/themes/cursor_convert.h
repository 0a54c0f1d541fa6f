// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// One cursor between the two families: a loaded cursor or animated cursor as the images of an
// XCursor file, and an XCursor file's images as a cursor or animated-cursor file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morvane/platform/export.h"

#include "morvane/document/icon_document.h"
#include "morvane/formats/xcursor.h"

namespace morvane::themes {

// The interpolation mode of cImage::Render sizes are made with: the high-quality bicubic filter.
inline constexpr std::int32_t kDefaultFilter = 7;

struct CursorImages {
  formats::XcursorContent content;
  std::string error;  // one line for a person; content is empty then
  bool ok() const { return error.empty(); }
};

// The document's cursor as XCursor images. At each size of sizes, the image the pick rule
// (RankImagesForSize) ranks first is drawn at that nominal size with the filter (unchanged
// where it has that size), and its hot spot goes with it: the centre of the hot pixel scaled,
// in the pixel it falls in. With no sizes, each image at its own size, its width the nominal
// size. An animated cursor gives, size by size, one image a step of its sequence, in order,
// each showing for the step's duration in milliseconds.
[[nodiscard]] MORVANE_EXPORT CursorImages XcursorOfDocument(IconDocument& document,
                                                            std::span<const std::int32_t> sizes,
                                                            std::int32_t filter = kDefaultFilter);

// The hot spot coordinate of a source side scaled to a target side.
[[nodiscard]] MORVANE_EXPORT std::int32_t ScaledHotSpot(std::int32_t hot_spot,
                                                        std::int32_t source_side,
                                                        std::int32_t target_side);

struct CursorFile {
  std::vector<std::uint8_t> bytes;  // empty on failure
  bool animated = false;            // an animated cursor, else a cursor file
  std::string error;
  bool ok() const { return error.empty(); }
};

// The XCursor images as a cursor file of every size, straight alpha; as an animated cursor when
// a size has several images, the k-th images of every size its k-th frame, each step shown for
// its delay rounded to the nearest jiffy (1/60 s).
[[nodiscard]] MORVANE_EXPORT CursorFile CursorFileOfXcursor(const formats::XcursorContent& content);

// Milliseconds as jiffies, rounded to the nearest.
[[nodiscard]] constexpr std::uint32_t JiffiesOfMilliseconds(std::uint32_t milliseconds) {
  return static_cast<std::uint32_t>((std::uint64_t{milliseconds} * 3 + 25) / 50);
}

}  // namespace morvane::themes
