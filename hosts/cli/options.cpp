// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

#include <morvane/platform/limits.h>

#include "cli/color_names.h"
#include "cli/commands.h"

namespace morvane::cli {

// Builds the option rows of a command and turns argument texts into values. ParseArguments calls
// the take function of each option it meets; that function stores the value and returns an empty
// string, or returns the reason it refuses. Rows made from a reference write through it, so the
// variable must outlive the table. The size, name and colour parsers use ParseInteger for their
// numbers and report failure as nullopt.
Option Flag(std::string_view name, bool& on) {
  return {name, true, [&on](const std::string&) {
            on = true;
            return std::string();
          }};
}

Option Flag(std::string_view name, std::function<void()> act) {
  return {name, true, [act = std::move(act)](const std::string&) {
            act();
            return std::string();
          }};
}

Option Valued(std::string_view name, std::function<std::string(const std::string& value)> take) {
  return {name, false, std::move(take)};
}

Option Text(std::string_view name, std::string& value) {
  return Valued(name, [&value](const std::string& text) {
    value = text;
    return std::string();
  });
}

bool ParseArguments(const std::string& command, const std::vector<std::string>& args,
                    std::span<const Option> options, std::vector<std::string>& operands) {
  bool only_operands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The test for an empty argument comes before arg[0] is looked at. A negative number such as
    // -5 counts as an option unless it follows a valued option or --.
    if (only_operands || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_operands = true;
      continue;
    }
    const auto option =
        std::ranges::find_if(options, [&](const Option& o) { return o.name == arg; });
    if (option == options.end()) {
      UsageError(command, "unknown option '" + arg + "'");
      return false;
    }
    // Keeps args[++i] below within the list. The next argument is taken as it stands, even when it
    // looks like an option: "-o --json" names a file --json.
    if (!option->flag && i + 1 >= args.size()) {
      UsageError(command, arg + " wants a value");
      return false;
    }
    const std::string why = option->take(option->flag ? std::string() : args[++i]);
    if (!why.empty()) {
      UsageError(command, why);
      return false;
    }
  }
  return true;
}

std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t low,
                                         std::int64_t high) {
  // "0x" alone is too short to be hexadecimal; it is read as decimal and refused at the x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  // end != last refuses trailing text such as 12px, and error covers numbers beyond 64 bits.
  if (error != std::errc() || end != last || first == last || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseSize(const std::string& text) {
  // The first x splits the text, so the width cannot be hexadecimal: 0x10x20 gives width 0 and is
  // refused. The height can: 32x0x20 is 32 by 32.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = ParseInteger(text.substr(0, x), 1, 32767);
  const auto height = ParseInteger(text.substr(x + 1), 1, 32767);
  if (!width || !height) return std::nullopt;
  return std::pair{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

std::string SurfaceSizeProblem(const std::string& option, std::int32_t width, std::int32_t height) {
  // Widened before multiplying: 32767 x 32767 x 4 is 4294705156, more than a signed 32-bit number
  // holds.
  const std::int64_t bytes = std::int64_t{width} * height * 4;
  if (bytes <= platform::kMaxSurfaceBytes) return {};
  // The need is rounded up to whole MiB, so 1048577 bytes show as 2.
  return option + " " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
         std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB, beyond the " +
         std::to_string(platform::kMaxSurfaceBytes >> 20) +
         " MiB one surface may take (8192x8192 at most)";
}

std::optional<std::int32_t> ParseNamed(const std::string& text,
                                       std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text == names[i]) return static_cast<std::int32_t>(i);
  }
  const auto number = ParseInteger(text, 0, static_cast<std::int64_t>(names.size()) - 1);
  if (!number) return std::nullopt;
  return static_cast<std::int32_t>(*number);
}

const char* const kRgbForms = "#RRGGBB, RRGGBB or a CSS colour name";

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<std::uint32_t> ParseRgb(const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() == 6 && std::ranges::all_of(digits, [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
      })) {
    // The result needs no test: six hexadecimal digits always parse and stay within 0xFFFFFF.
    return static_cast<std::uint32_t>(*ParseInteger("0x" + digits, 0, 0xFFFFFF));
  }
  if (digits.size() != text.size()) return std::nullopt;  // # and not six digits
  return CssNamedColor(Lower(text));
}

bool IsNoColor(const std::string& text) {
  const std::string lower = Lower(text);
  return lower == "transparent" || lower == "none";
}

std::optional<std::uint32_t> ParseControlColor(const std::string& text) {
  if (const auto rgb = ParseRgb(text)) {
    // Swaps red and blue: 0x112233 becomes 0x332211. Six decimal digits are taken here too, as
    // RRGGBB and not as a number: 255000 is red 0x25, green 0x50, blue 0.
    return (*rgb >> 16) | (*rgb & 0xFF00) | (*rgb & 0xFF) << 16;
  }
  // The control's stored form is a signed Long, so a system colour may come as a negative one.
  auto value = ParseInteger(text, INT32_MIN, 0xFFFFFFFF);
  if (!value) return std::nullopt;
  // The cast keeps the low 32 bits, so -2147483643 becomes 0x80000005.
  const auto color = static_cast<std::uint32_t>(*value);
  const std::uint32_t system_index = color & 0xFF;
  const bool system =
      (color & 0xFFFFFF00) == 0x80000000 && system_index <= 30 && system_index != 25;
  // A high byte other than 0 is accepted only for a system colour, so 0x01000000 is refused.
  if ((color & 0xFF000000) != 0 && !system) return std::nullopt;
  return color;
}

}  // namespace morvane::cli
