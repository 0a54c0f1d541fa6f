// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The virtual-key codes in which a container reports keys to the control.
#pragma once

#include <cstdint>

namespace morvane::host {

inline constexpr std::int16_t VK_BACK = 8;  // Backspace
inline constexpr std::int16_t VK_TAB = 9;
inline constexpr std::int16_t VK_RETURN = 13;
inline constexpr std::int16_t VK_SHIFT = 16;
inline constexpr std::int16_t VK_CONTROL = 17;
inline constexpr std::int16_t VK_MENU = 18;  // Alt
inline constexpr std::int16_t VK_ESCAPE = 27;
inline constexpr std::int16_t VK_SPACE = 32;
inline constexpr std::int16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::int16_t VK_NEXT = 34;   // Page Down
inline constexpr std::int16_t VK_END = 35;
inline constexpr std::int16_t VK_HOME = 36;
inline constexpr std::int16_t VK_LEFT = 37;
inline constexpr std::int16_t VK_UP = 38;
inline constexpr std::int16_t VK_RIGHT = 39;
inline constexpr std::int16_t VK_DOWN = 40;
inline constexpr std::int16_t VK_INSERT = 45;
inline constexpr std::int16_t VK_DELETE = 46;
inline constexpr std::int16_t VK_F1 = 112;  // to VK_F12, 123, in order
inline constexpr std::int16_t VK_F12 = 123;
// Letters and digits are their ASCII codes, upper-case letters.

// The keys the control navigates with: Page Up to Down arrow.
constexpr bool IsNavigationKey(std::int16_t code) {
  return code >= VK_PRIOR && code <= VK_DOWN;
}

}  // namespace morvane::host
