// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Parsing of the tool's option values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morvane::cli {

// A decimal integer in [low, high], the whole text; or a hexadecimal one with a 0x prefix.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t low,
                                         std::int64_t high);
// "WxH" with both positive and at most 32767.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseSize(const std::string& text);
// Empty when a 32-bpp surface of width x height fits the surface limits; else why not, naming
// the option and the limit.
std::string SurfaceSizeProblem(const std::string& option, std::int32_t width, std::int32_t height);
// A number in [0, names.size()) or one of the names, which stand for their positions.
std::optional<std::int32_t> ParseNamed(const std::string& text,
                                       std::span<const std::string_view> names);
// A colour as the control stores it: "#RRGGBB" (red first, as other tools write colours), the
// control's own 0x00BBGGRR, or a system colour 0x800000NN (NN 00 to 1E, not 19); decimal
// numbers of the last two as well.
std::optional<std::uint32_t> ParseControlColor(const std::string& text);

}  // namespace morvane::cli
