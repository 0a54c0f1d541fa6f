// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The options theme and convert share, the sizes to make, and the filter that they and create
// draw with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::cli {

// The largest cursor side the tool makes.
inline constexpr std::int32_t kMaxCursorSide = 1024;

// "24,32,48": each side 1 to kMaxCursorSide, each once. Empty when taken, else the reason.
std::string ParseSizeList(const std::string& option, const std::string& text,
                          std::vector<std::int32_t>& sizes);

// nearest, bilinear, bicubic, high-bilinear or high-bicubic, as the interpolation mode of the
// drawing interface. Empty when taken, else the reason.
std::string ParseFilter(const std::string& text, std::int32_t& filter);

}  // namespace morvane::cli
