// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The comparison of two drawings that leaves evidence: when they differ, the two pictures and
// their difference are written as PNG files, so that a failure can be looked at.
#pragma once

#include <string>

#include <morvane/platform/pixel_view.h>

namespace morvane::test_support {

// Empty when the two pictures, both of 24 or both of 32 bpp, have the same size and the same
// colour bytes (at 32 bpp the fourth byte of a pixel is left out unless with_alpha). Otherwise
// one line for the failure message: how many pixels differ, the first of them, and where
// name-expected.png, name-actual.png and name-difference.png were written (the folder
// MORVANE_TEST_PICTURES names, else the current one; characters of name that a file name should
// not hold become '_'). The difference is black where the pictures agree and the channels'
// absolute differences, stretched to be seen, where they do not.
std::string CompareDrawings(const std::string& name, platform::ConstPixelView expected,
                            platform::ConstPixelView actual, bool with_alpha = false);
inline std::string CompareDrawings(const std::string& name, platform::PixelView expected,
                                   platform::PixelView actual, bool with_alpha = false) {
  const auto read_only = [](const platform::PixelView& v) {
    return platform::ConstPixelView{v.top, v.width, v.height, v.stride, v.bits_per_pixel};
  };
  return CompareDrawings(name, read_only(expected), read_only(actual), with_alpha);
}

}  // namespace morvane::test_support
