// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Pictures with transparency as the tool makes them (RgbaPicture, from the library).
#pragma once

#include <cstdint>
#include <string>

#include <morvane/document/rgba_picture.h>
#include <morvane/raster/dib.h>

namespace morvane::cli {

// A picture from the same drawing made twice, onto black and onto white 32-bpp surfaces of one
// size: what the drawing covers and with what colour. Empty when the surfaces do not match.
RgbaPicture PictureFromBlackAndWhite(const cDIB& on_black, const cDIB& on_white);

}  // namespace morvane::cli
