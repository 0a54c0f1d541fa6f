// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/scroll_bar.h"

#include <algorithm>

namespace morvane::host {

// Holds the state of a scroll bar and tells its handlers about changes. Setters and user actions
// follow one order: check or clamp the input, store it, call on_configured, then raise Change or
// Scroll. Handlers thus run on the caller's stack with the new state already stored. A drag spans
// several calls, tied together by dragging_ and drag_start_.
void VScroll::Raise(const std::function<void()>& handler) const {
  // A copy, so a handler that replaces the handlers does not destroy the one running.
  if (const auto run = handler) run();
}

void VScroll::Configured() const {
  Raise(on_configured);
}

bool VScroll::setMax(std::int32_t New_Max) {
  if (New_Max < 0 || New_Max > 32767) return false;
  max_ = static_cast<std::int16_t>(New_Max);
  Configured();
  if (value_ > max_) {
    // With Value at 80, a new Max of 50 brings it to 50.
    value_ = max_;
    Configured();
    Raise(on_change);
  }
  return true;
}

bool VScroll::setLargeChange(std::int32_t New_LargeChange) {
  if (New_LargeChange < 1 || New_LargeChange > 32767) return false;
  large_change_ = static_cast<std::int16_t>(New_LargeChange);
  Configured();
  return true;
}

bool VScroll::setValue(std::int32_t New_Value) {
  if (New_Value < 0 || New_Value > max_) return false;
  if (New_Value == value_) return true;
  value_ = static_cast<std::int16_t>(New_Value);
  Configured();
  Raise(on_change);
  return true;
}

void VScroll::setVisible(bool New_Visible) {
  visible_ = New_Visible;
  Configured();
}

void VScroll::setEnabled(bool New_Enabled) {
  enabled_ = New_Enabled;
  Configured();
}

void VScroll::setWidth(std::int32_t New_Width) {
  width_ = New_Width;
  Configured();
}

void VScroll::Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Configured();
}

void VScroll::UserScroll(std::int32_t value) {
  // Only the first report of a drag records the start, so that UserEndDrag compares with the value
  // before the drag and not with its last step.
  if (!dragging_) {
    dragging_ = true;
    drag_start_ = value_;
  }
  // Clamping comes before the cast, so the narrowing cannot change the number.
  value_ = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, 0, max_));
  Configured();
  Raise(on_scroll);
}

void VScroll::UserEndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  // A drag from 10 to 40 and back to 10 raises Scroll but no Change.
  if (value_ != drag_start_) Raise(on_change);
}

void VScroll::UserChange(std::int32_t value) {
  const auto landed = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, 0, max_));
  if (landed == value_) return;
  value_ = landed;
  Configured();
  Raise(on_change);
}

}  // namespace morvane::host
