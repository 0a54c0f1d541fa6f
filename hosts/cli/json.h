// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Just enough JSON output for the command-line tool.
#pragma once

#include <string>
#include <string_view>

namespace morvane::cli {

// text as a JSON string literal, quotes included. Text is UTF-8; each byte that is not part of
// a well-formed UTF-8 sequence (as in a file name that is not UTF-8) is written as \udcXX, XX
// the byte, so the name can be had back byte for byte (Python's surrogateescape decoding).
std::string JsonString(std::string_view text);
// A number in its shortest form that reads back as the same double: 166.66666666666666, 500.
std::string JsonNumber(double value);

}  // namespace morvane::cli
