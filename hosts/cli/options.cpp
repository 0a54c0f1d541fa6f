// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <charconv>
#include <climits>

#include <morvane/platform/limits.h>

namespace morvane::cli {

std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t low,
                                         std::int64_t high) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  if (error != std::errc() || end != last || first == last || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseSize(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = ParseInteger(text.substr(0, x), 1, 32767);
  const auto height = ParseInteger(text.substr(x + 1), 1, 32767);
  if (!width || !height) return std::nullopt;
  return std::pair{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

}  // namespace morvane::cli

namespace morvane::cli {

std::string SurfaceSizeProblem(const std::string& option, std::int32_t width, std::int32_t height) {
  const std::int64_t bytes = std::int64_t{width} * height * 4;
  if (bytes <= platform::kMaxSurfaceBytes) return {};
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

std::optional<std::uint32_t> ParseControlColor(const std::string& text) {
  if (!text.empty() && text[0] == '#') {
    const auto rgb =
        text.size() == 7 ? ParseInteger("0x" + text.substr(1), 0, 0xFFFFFF) : std::nullopt;
    if (!rgb) return std::nullopt;
    const auto value = static_cast<std::uint32_t>(*rgb);
    return (value >> 16) | (value & 0xFF00) | (value & 0xFF) << 16;
  }
  // The control's stored form is a signed Long, so a system colour may come as a negative one.
  auto value = ParseInteger(text, INT32_MIN, 0xFFFFFFFF);
  if (!value) return std::nullopt;
  const auto color = static_cast<std::uint32_t>(*value);
  const std::uint32_t system_index = color & 0xFF;
  const bool system =
      (color & 0xFFFFFF00) == 0x80000000 && system_index <= 30 && system_index != 25;
  if ((color & 0xFF000000) != 0 && !system) return std::nullopt;
  return color;
}

}  // namespace morvane::cli
