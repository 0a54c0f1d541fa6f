// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// How Qt's input values read as the control's: virtual-key codes, the Button and Shift masks.
#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

#include <morvane/host/virtual_keys.h>

namespace morvane::qt {

// The virtual-key code of a Qt key: letters, digits, the navigation and editing keys, Return,
// Escape, Space, Tab, the modifier keys and F1 to F12. Other keys have none.
std::optional<std::int16_t> VirtualKeyCode(int key);
// Whether the code is one of the keys the control navigates with (Page Up to Down arrow).
using host::IsNavigationKey;

// 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle; 0 for any other button.
std::int16_t ButtonCode(Qt::MouseButton button);
std::int16_t ButtonMask(Qt::MouseButtons buttons);

}  // namespace morvane::qt
