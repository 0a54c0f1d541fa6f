// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// XCursor files, both ways. A file is a little-endian header ("Xcur", its size, a version and
// the number of table entries), a table of contents (type, subtype, position of each chunk) and
// the chunks: images (nominal size, width, height, hot spot, delay in milliseconds and
// premultiplied ARGB pixels, rows from the top) and comments (copyright, licence or other text).
// An animated cursor is several images of one nominal size, played in table order.
//
// The reader takes what the X cursor library takes, within the limits below, and refuses the
// rest with one line that says why, before anything is allocated. The writer makes the plain
// form: the header, the table, the images in the order given and then the comments.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morvane/formats/lint.h"
#include "morvane/platform/export.h"

namespace morvane::formats {

// The bounds of one XCursor file, each checked before memory is taken.
inline constexpr std::int32_t kMaxXcursorSide = 0x7FFF;       // the X cursor library's own
inline constexpr std::uint32_t kMaxXcursorEntries = 0x10000;  // table entries
inline constexpr std::uint32_t kMaxXcursorCommentBytes = 0x100000;
// Pixel memory of all images together (a table may name one chunk many times).
inline constexpr std::int64_t kMaxXcursorPixelBytes = std::int64_t{512} << 20;

inline constexpr std::uint32_t kXcursorImageType = 0xFFFD0002;
inline constexpr std::uint32_t kXcursorCommentType = 0xFFFE0001;

enum class XcursorCommentKind : std::uint32_t { Copyright = 1, License = 2, Other = 3 };

struct XcursorImage {
  std::uint32_t nominal_size = 0;  // the size a theme asks for, in pixels
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t hot_spot_x = 0;
  std::int32_t hot_spot_y = 0;
  std::uint32_t delay = 0;  // milliseconds this image shows in an animation
  // width x height premultiplied ARGB values (alpha in the top byte), rows from the top.
  std::vector<std::uint32_t> pixels;
  // Where the reader found its chunk in the file; the writer places chunks itself.
  std::uint32_t position = 0;
};

struct XcursorComment {
  XcursorCommentKind kind = XcursorCommentKind::Other;
  std::string text;  // UTF-8 as the file holds it
};

struct XcursorContent {
  std::vector<XcursorImage> images;  // in table order
  std::vector<XcursorComment> comments;
};

enum class XcursorResult { Read, NotXcursor, Malformed, OverLimit, NoImages };

struct XcursorRead {
  XcursorResult result = XcursorResult::Read;
  std::string error;  // one line for a person, unless read
  XcursorContent content;
  // What the reader passed over or found unusual; a note's image is its index in content.images.
  LoadNotes notes;
  bool ok() const { return result == XcursorResult::Read; }
};

// True when the bytes start with the XCursor magic.
[[nodiscard]] MORVANE_EXPORT bool IsXcursor(std::span<const std::uint8_t> head);

// Every image and comment of the file. Entries of other types are passed over; an image
// chunk whose header disagrees with its table entry, a side of 0 or over kMaxXcursorSide, a
// hot spot past the image's edge or pixels past the end of the file are refused.
[[nodiscard]] MORVANE_EXPORT XcursorRead ReadXcursor(std::span<const std::uint8_t> bytes);

// The rules of what the reader forgives in an XCursor file or other readers may take otherwise.
extern const LintRule kXcursorNominalSizeRule;
extern const LintRule kXcursorMixedSizesRule;
extern const LintRule kXcursorHotSpotEdgeRule;
extern const LintRule kXcursorZeroDelayRule;
extern const LintRule kXcursorFrameCountsRule;
extern const LintRule kXcursorCommentKindRule;
extern const LintRule kXcursorUnknownEntryRule;
extern const LintRule kXcursorTrailingDataRule;

struct WrittenXcursor {
  std::vector<std::uint8_t> bytes;  // empty on failure
  std::string error;                // one line for a person, when bytes is empty
  bool ok() const { return error.empty(); }
};

// The file of the content. Refused: no images, a side outside 1 to kMaxXcursorSide, a hot spot
// outside the image, pixels that are not width x height, more entries or pixel bytes than the
// limits, a comment over kMaxXcursorCommentBytes.
[[nodiscard]] MORVANE_EXPORT WrittenXcursor WriteXcursor(const XcursorContent& content);

// A straight-alpha pixel as a premultiplied ARGB value, each channel times alpha / 255 rounded
// to the nearest.
[[nodiscard]] constexpr std::uint32_t PremultipliedArgb(std::uint8_t red, std::uint8_t green,
                                                        std::uint8_t blue, std::uint8_t alpha) {
  const auto scale = [alpha](std::uint32_t c) {
    const std::uint32_t product = c * alpha + 128;
    return (product + (product >> 8)) >> 8;
  };
  return std::uint32_t{alpha} << 24 | scale(red) << 16 | scale(green) << 8 | scale(blue);
}

struct StraightRgba {
  std::uint8_t red, green, blue, alpha;
};

// A premultiplied ARGB value with straight alpha: each channel times 255 / alpha rounded to the
// nearest, at most 255; all zero where alpha is 0.
[[nodiscard]] constexpr StraightRgba UnpremultipliedRgba(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  const auto scale = [alpha](std::uint32_t c) -> std::uint8_t {
    if (alpha == 0) return 0;
    const std::uint32_t value = (c * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
  };
  return {scale(argb >> 16 & 0xFF), scale(argb >> 8 & 0xFF), scale(argb & 0xFF),
          static_cast<std::uint8_t>(alpha)};
}

}  // namespace morvane::formats
