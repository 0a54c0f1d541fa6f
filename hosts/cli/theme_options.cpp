// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/theme_options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include <morvane/control/interpolation_modes.h>

#include "cli/options.h"

namespace morvane::cli {

// Turns the texts of two command-line options into values: a comma-separated list of cursor sides,
// and a filter word looked up in a fixed table. Both parsers return an empty string on success and
// a message otherwise, and write their output argument only on success, so a rejected text leaves
// the caller's value as it was. The table is checked against kInterpolationModes while compiling.
std::string ParseSizeList(const std::string& option, const std::string& text,
                          std::vector<std::int32_t>& sizes) {
  std::vector<std::int32_t> parsed;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // For the last side comma is npos, and substr stops at the text's end. The search in parsed
    // turns away repeats: "24,32,24" fails at its third side.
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

namespace {

struct ResamplingFilter {
  std::string_view word;
  std::int32_t mode;
};

// The interpolation modes that resample, under the words --filter takes: the modes' own tokens
// (which draw --quality takes), but "high-" where those say "hq-".
constexpr std::array<ResamplingFilter, 5> kResamplingFilters = {{
    {"nearest", 5},
    {"bilinear", 3},
    {"bicubic", 4},
    {"high-bilinear", 6},
    {"high-bicubic", 7},
}};

// Compares what follows the prefixes: "high-bilinear" with mode 6 needs entry 6 to have the token
// "hq-bilinear". The mode is used as an index, so it must be one of the table's.
constexpr bool NamesItsMode(const ResamplingFilter& filter) {
  const std::string_view token = kInterpolationModes[static_cast<std::size_t>(filter.mode)].token;
  const std::string_view high = "high-";
  if (!filter.word.starts_with(high)) return filter.word == token;
  return token.starts_with("hq-") && token.substr(3) == filter.word.substr(high.size());
}
// A mode renumbered or renamed on one side only stops the build here.
static_assert(std::all_of(kResamplingFilters.begin(), kResamplingFilters.end(), NamesItsMode));

}  // namespace

std::string ParseFilter(const std::string& text, std::int32_t& filter) {
  const auto found = std::find_if(kResamplingFilters.begin(), kResamplingFilters.end(),
                                  [&](const ResamplingFilter& f) { return f.word == text; });
  if (found != kResamplingFilters.end()) {
    filter = found->mode;
    return {};
  }
  std::string problem = "--filter wants ";
  for (std::size_t i = 0; i < kResamplingFilters.size(); ++i) {
    // Gives "nearest, bilinear, bicubic, high-bilinear or high-bicubic"; a word added to the table
    // appears in the message by itself.
    if (i > 0) problem += i + 1 == kResamplingFilters.size() ? " or " : ", ";
    problem += kResamplingFilters[i].word;
  }
  return problem;
}

}  // namespace morvane::cli
