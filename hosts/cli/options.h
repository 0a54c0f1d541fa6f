// Parsing of the tool's option values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvane::cli {

// A decimal integer in [low, high], the whole text; or a hexadecimal one with a 0x prefix.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t low,
                                         std::int64_t high);
// "WxH" with both positive and at most 32767.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseSize(const std::string& text);

}  // namespace morvane::cli
