// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Pictures with transparency as the tool makes them (RgbaPicture, from the library).
#pragma once

#include <cstdint>
#include <string>

#include <morvane/document/rgba_picture.h>

namespace morvane::cli {

// A picture from the same drawing made twice, onto black and onto white 32-bpp surfaces
// (bottom-up rows, stride bytes apart): what the drawing covers and with what colour.
RgbaPicture PictureFromBlackAndWhite(const std::uint8_t* on_black, const std::uint8_t* on_white,
                                     std::int32_t width, std::int32_t height, std::int32_t stride);

}  // namespace morvane::cli
