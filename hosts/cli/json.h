// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Just enough JSON output for the command-line tool.
#pragma once

#include <string>
#include <string_view>

namespace morvane::cli {

// text as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

}  // namespace morvane::cli
