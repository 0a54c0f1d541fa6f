// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The tool's options: a command declares each of its options as a row of a table, and the
// values are parsed by the functions below, so every command reads them alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::cli {

// One option of a command. A flag takes no value; any other option takes the next argument.
struct Option {
  std::string_view name;  // "--size"
  bool flag = false;
  // Takes the value (empty for a flag): empty when taken, else the whole reason it is not, as
  // "--size wants WxH, each 1 to 32767".
  std::function<std::string(const std::string& value)> take;
};
Option Flag(std::string_view name, bool& on);
Option Flag(std::string_view name, std::function<void()> act);
Option Valued(std::string_view name, std::function<std::string(const std::string& value)> take);
// An option whose value is a text kept as given.
Option Text(std::string_view name, std::string& value);

// Reads a command's arguments: each option by its row, every other argument (- included, and
// everything after --) into operands, in order. False after one usage line on standard error
// (an unknown option, a missing or refused value), for the command to return kExitUsage.
bool ParseArguments(const std::string& command, const std::vector<std::string>& args,
                    std::span<const Option> options, std::vector<std::string>& operands);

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

// A colour as every colour option writes it: "#RRGGBB", "RRGGBB" (six hexadecimal digits are
// always red, green, blue) or a CSS colour name, in any case. Red is the high byte: 0xRRGGBB.
std::optional<std::uint32_t> ParseRgb(const std::string& text);
// "transparent" or "none", where a colour option allows no colour.
bool IsNoColor(const std::string& text);
// A colour as the control stores it: what ParseRgb reads, the control's own 0x00BBGGRR, or a
// system colour 0x800000NN (NN 00 to 1E, not 19), the last two in decimal as well (a signed
// Long, as the control stores it, when negative).
std::optional<std::uint32_t> ParseControlColor(const std::string& text);
// The forms ParseRgb reads, for a message: "#RRGGBB, RRGGBB or a CSS colour name".
extern const char* const kRgbForms;

}  // namespace morvane::cli
