// Keyboard navigation: the position a navigation key moves the selection to.
#pragma once

#include <cstdint>
#include <optional>

namespace morvane::interaction {

inline constexpr std::int16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::int16_t VK_NEXT = 34;   // Page Down
inline constexpr std::int16_t VK_END = 35;
inline constexpr std::int16_t VK_HOME = 36;
inline constexpr std::int16_t VK_LEFT = 37;
inline constexpr std::int16_t VK_UP = 38;
inline constexpr std::int16_t VK_RIGHT = 39;
inline constexpr std::int16_t VK_DOWN = 40;

inline bool IsNavigationKey(std::int16_t key_code) {
  return key_code >= VK_PRIOR && key_code <= VK_DOWN;
}

// The zero-based target of a navigation key from the selected position idx, in a list of
// items_count with rows_visible rows on screen; nothing when the key stops at an end. A page
// moves rows_visible - 1 items; no key wraps around.
std::optional<std::int64_t> NavigationTarget(std::int16_t key_code, std::int64_t idx,
                                             std::int64_t items_count, std::int64_t rows_visible);

}  // namespace morvane::interaction
