#include "cli/options.h"

#include <charconv>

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
