// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writing 32-bpp surfaces as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::headless {

// Writes width x height pixels of blue, green, red and an unused fourth byte, stored bottom-up
// stride bytes apart, as an 8-bit RGB PNG. False when the file cannot be written.
bool WriteSurfacePng(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height, std::int32_t stride);

}  // namespace morvane::headless
