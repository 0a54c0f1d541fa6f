// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The two decoders DecodePng chooses between, apart, so that each can be checked against the
// other.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"
#include "formats/png_stream.h"

namespace morvane {

// libpng, fed the stream piece by piece as it is walked: every PNG, and the reference.
[[nodiscard]] PngResult DecodePngIncrementally(ByteSource& source, std::int64_t offset,
                                               std::int32_t width, std::int32_t height,
                                               std::uint8_t* bits, std::int32_t stride,
                                               std::int64_t& load_budget);

// The common PNG (8 or 16 bits a sample, not interlaced, nothing unusual) inflated in one call and
// unfiltered whole: true having decoded the pixels DecodePngIncrementally would and taken from
// load_budget what it would; false, having written no pixel and taken nothing, for a stream it
// leaves to that decoder.
[[nodiscard]] bool DecodePngWhole(ByteSource& source, std::int64_t offset, std::int32_t width,
                                  std::int32_t height, std::uint8_t* bits, std::int32_t stride,
                                  std::int64_t& load_budget);

}  // namespace morvane
