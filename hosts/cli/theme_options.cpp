// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/theme_options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "cli/options.h"

namespace morvane::cli {

std::string ParseSizeList(const std::string& option, const std::string& text,
                          std::vector<std::int32_t>& sizes) {
  std::vector<std::int32_t> parsed;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    const auto side = ParseInteger(text.substr(start, comma - start), 1, kMaxCursorSide);
    if (!side || std::find(parsed.begin(), parsed.end(), *side) != parsed.end()) {
      return option + " wants different sides from 1 to " + std::to_string(kMaxCursorSide) +
             ", separated by commas";
    }
    parsed.push_back(static_cast<std::int32_t>(*side));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  sizes = std::move(parsed);
  return {};
}

std::string ParseFilter(const std::string& text, std::int32_t& filter) {
  constexpr std::array<std::pair<std::string_view, std::int32_t>, 5> kFilters = {{
      {"nearest", 5},
      {"bilinear", 3},
      {"bicubic", 4},
      {"high-bilinear", 6},
      {"high-bicubic", 7},
  }};
  const auto found = std::find_if(kFilters.begin(), kFilters.end(),
                                  [&](const auto& f) { return f.first == text; });
  if (found == kFilters.end()) {
    return "--filter wants nearest, bilinear, bicubic, high-bilinear or high-bicubic";
  }
  filter = found->second;
  return {};
}

}  // namespace morvane::cli
