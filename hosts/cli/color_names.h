// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The CSS colour names, which SVG and most tools that take a colour by name share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::cli {

// The colour of a CSS colour name in lower case, as 0xRRGGBB.
std::optional<std::uint32_t> CssNamedColor(std::string_view name);

}  // namespace morvane::cli
