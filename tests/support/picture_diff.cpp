// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "support/picture_diff.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/file_bytes.h"
#include "support/png_encoder.h"

namespace morvane::test_support {
namespace {

using platform::ConstPixelView;

// Compares two drawings pixel by pixel and returns an empty string when they match, else a
// one-line message. Depth and size are checked first, because the loop reads both drawings at the
// same coordinates and with the same channel count. The difference picture is filled during that
// loop and dropped if no pixel differs; otherwise it is written as a PNG beside the two drawings.
bool Comparable(ConstPixelView view) {
  return view.bits_per_pixel == 24 || view.bits_per_pixel == 32;
}

// The picture as an RGBA PNG, opaque at 24 bpp.
PngPicture PictureOf(ConstPixelView view) {
  PngPicture picture;
  picture.width = static_cast<std::uint32_t>(view.width);
  picture.height = static_cast<std::uint32_t>(view.height);
  for (std::int32_t y = 0; y < view.height; ++y) {
    for (std::int32_t x = 0; x < view.width; ++x) {
      const std::uint8_t* p = view.At(x, y);
      // A 24 bpp pixel has no fourth byte to read, so it gets a fixed 255.
      const std::uint16_t alpha = view.bits_per_pixel == 32 ? p[3] : 255;
      // The drawing stores blue first, the PNG red first.
      picture.samples.insert(picture.samples.end(), {p[2], p[1], p[0], alpha});
    }
  }
  return picture;
}

// Where a picture of this name goes: letters, digits, '-' and '_' kept, the rest made '_'.
std::string PathOf(const std::string& name, const char* which) {
  std::string file = name;
  for (char& c : file) {
    // isalnum is undefined for negative values, hence the cast. "a/b c" becomes "a_b_c", so a name
    // cannot lead into another folder.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  }
  const char* folder = std::getenv("MORVANE_TEST_PICTURES");
  const std::filesystem::path base = folder != nullptr && *folder != '\0'
                                         ? std::filesystem::path(folder)
                                         : std::filesystem::current_path();
  return (base / (file + "-" + which + ".png")).string();
}

}  // namespace

std::string CompareDrawings(const std::string& name, ConstPixelView expected, ConstPixelView actual,
                            bool with_alpha) {
  std::ostringstream out;
  // Testing expected and then equality covers the depth of actual too.
  if (!Comparable(expected) || expected.bits_per_pixel != actual.bits_per_pixel) {
    out << "only drawings of 24 or 32 bpp, both the same, compare: " << expected.bits_per_pixel
        << " and " << actual.bits_per_pixel << " bpp";
    return out.str();
  }
  if (expected.width != actual.width || expected.height != actual.height ||
      expected.empty() != actual.empty()) {
    out << "the drawings differ in size: " << expected.width << " x " << expected.height
        << " expected, " << actual.width << " x " << actual.height << " drawn";
    return out.str();
  }
  if (expected.empty()) return {};
  const int channels = with_alpha && expected.bits_per_pixel == 32 ? 4 : 3;
  PngPicture difference;
  difference.width = static_cast<std::uint32_t>(expected.width);
  difference.height = static_cast<std::uint32_t>(expected.height);
  difference.color_type = PngColorType::Rgb;
  std::int64_t differing = 0;
  std::int32_t first_x = -1, first_y = -1;
  for (std::int32_t y = 0; y < expected.height; ++y) {
    for (std::int32_t x = 0; x < expected.width; ++x) {
      const std::uint8_t* e = expected.At(x, y);
      const std::uint8_t* a = actual.At(x, y);
      // d[3] stays 0 when alpha is not compared, so it then adds nothing to the colours shown.
      int d[4] = {};
      bool same = true;
      for (int c = 0; c < channels; ++c) {
        d[c] = std::abs(int{e[c]} - int{a[c]});
        same = same && d[c] == 0;
      }
      // The count is still 0 before the increment only at the first differing pixel, in row order
      // from the top.
      if (!same && differing++ == 0) first_x = x, first_y = y;
      // A difference in alpha alone shows in every channel.
      const auto shown = [&](int c) {
        const int v = std::max(d[c], d[3]);
        // The offset of 64 makes the smallest difference visible: 1 shows as 68, 47 as 252, and
        // from 48 on the value is capped at 255.
        return static_cast<std::uint16_t>(v == 0 ? 0 : std::min(255, 64 + 4 * v));
      };
      difference.samples.insert(difference.samples.end(), {shown(2), shown(1), shown(0)});
    }
  }
  if (differing == 0) return {};
  out << differing << " pixels differ, the first at (" << first_x << ", " << first_y << ")";
  bool written = true;
  // The call stands before && written, so each picture is still attempted after an earlier one has
  // failed.
  written = WriteFileBytes(PathOf(name, "expected"), EncodePng(PictureOf(expected))) && written;
  written = WriteFileBytes(PathOf(name, "actual"), EncodePng(PictureOf(actual))) && written;
  written = WriteFileBytes(PathOf(name, "difference"), EncodePng(difference)) && written;
  if (written) {
    out << "; see " << PathOf(name, "expected") << ", -actual.png and -difference.png";
  } else {
    out << "; the pictures could not be written beside " << PathOf(name, "expected");
  }
  return out.str();
}

}  // namespace morvane::test_support
