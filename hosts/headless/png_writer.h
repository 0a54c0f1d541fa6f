// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writing pictures as PNG files, each through a host::OutputFile: whole or not at all, never
// through a link. Each function returns nothing when it wrote the file, else one line for a
// person ("cannot write PATH: REASON").
#pragma once

#include <cstdint>
#include <string>

#include <morvane/document/rgba_picture.h>

namespace morvane::headless {

// Writes width x height pixels of blue, green, red and an unused fourth byte, stored bottom-up
// stride bytes apart, as an 8-bit RGB PNG.
std::string WriteSurfacePng(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                            std::int32_t height, std::int32_t stride);

// Writes the picture as an 8-bit RGBA PNG, favouring speed over size.
std::string WriteRgbaPng(const std::string& path, const RgbaPicture& picture);

}  // namespace morvane::headless
