// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "qt/virtual_keys.h"

namespace morvane::qt {

// Translates Qt's input values into the 16-bit numbers of the Windows virtual-key convention: a
// key to its code, and modifiers and mouse buttons to small bit masks. The functions keep no state
// and can be called in any order. A key without a mapping gives nullopt, while unmapped buttons
// and modifiers count as 0.
std::optional<std::int16_t> VirtualKeyCode(int key) {
  // Qt numbers letters and digits by their ASCII codes, as the virtual keys do.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    // Qt gives Key_A (65) for both a and A, so the case of a letter is not in the code.
    return static_cast<std::int16_t>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    // Relies on both sets numbering F1 to F12 in sequence: F5 is 4 past F1, giving VK_F1 + 4.
    return static_cast<std::int16_t>(host::VK_F1 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Backspace:
      return host::VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab, which Qt names as a key of its own
      return host::VK_TAB;
    // Key_Enter is the keypad's; the result no longer tells the two apart.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return host::VK_RETURN;
    case Qt::Key_Shift:
      return host::VK_SHIFT;
    case Qt::Key_Control:
      return host::VK_CONTROL;
    case Qt::Key_Alt:
      return host::VK_MENU;
    case Qt::Key_Escape:
      return host::VK_ESCAPE;
    case Qt::Key_Space:
      return host::VK_SPACE;
    case Qt::Key_PageUp:
      return host::VK_PRIOR;
    case Qt::Key_PageDown:
      return host::VK_NEXT;
    case Qt::Key_End:
      return host::VK_END;
    case Qt::Key_Home:
      return host::VK_HOME;
    case Qt::Key_Left:
      return host::VK_LEFT;
    case Qt::Key_Up:
      return host::VK_UP;
    case Qt::Key_Right:
      return host::VK_RIGHT;
    case Qt::Key_Down:
      return host::VK_DOWN;
    case Qt::Key_Insert:
      return host::VK_INSERT;
    case Qt::Key_Delete:
      return host::VK_DELETE;
    default:
      return std::nullopt;
  }
}

// One bit for each modifier, so Shift with Alt gives 1 | 4 = 5; others, such as Meta, are dropped.
std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers) {
  return static_cast<std::int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) |
                                   (modifiers & Qt::ControlModifier ? 2 : 0) |
                                   (modifiers & Qt::AltModifier ? 4 : 0));
}

// The middle button is 4, not 3, so that each code is also that button's bit in ButtonMask.
std::int16_t ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

// Takes a set of buttons where ButtonCode takes one: left and right together give 3, none gives 0.
std::int16_t ButtonMask(Qt::MouseButtons buttons) {
  return static_cast<std::int16_t>((buttons & Qt::LeftButton ? 1 : 0) |
                                   (buttons & Qt::RightButton ? 2 : 0) |
                                   (buttons & Qt::MiddleButton ? 4 : 0));
}

}  // namespace morvane::qt
