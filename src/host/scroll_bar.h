// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// VScroll: the control's vertical scroll bar. Minimum 0, arrow step 1; Value stays within 0 to
// Max. Setting Value to a new number raises Change before the setter returns. A host reports a
// drag of the scroll box through UserScroll and UserEndDrag, an arrow or a page click through
// UserChange.
#pragma once

#include <cstdint>
#include <functional>

#include "morvane/platform/export.h"

namespace morvane::host {

class MORVANE_EXPORT VScroll {
 public:
  // Handlers the control installs: Change after Value changed, Scroll while the box is dragged.
  std::function<void()> on_change;
  std::function<void()> on_scroll;
  // Called after any property changes, so a host can mirror the bar in a real widget.
  std::function<void()> on_configured;

  std::int16_t Max() const { return max_; }
  std::int16_t LargeChange() const { return large_change_; }
  std::int16_t Value() const { return value_; }
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // Lowering Max below Value brings Value down to Max (and raises Change). A negative Max is
  // refused.
  bool setMax(std::int32_t New_Max);
  // Below 1 is refused.
  bool setLargeChange(std::int32_t New_LargeChange);
  // A value outside 0 to Max is refused and changes nothing.
  bool setValue(std::int32_t New_Value);
  void setVisible(bool New_Visible);
  void setEnabled(bool New_Enabled);
  void setWidth(std::int32_t New_Width);
  void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

  // The user drags the scroll box to value (clamped to the range): Value follows and Scroll is
  // raised.
  void UserScroll(std::int32_t value);
  // The user lets go of the scroll box: Change is raised when the drag moved Value.
  void UserEndDrag();
  // The user ends a drag, clicks an arrow or a page area, landing on value (clamped to the
  // range): Value follows and Change is raised when it moved.
  void UserChange(std::int32_t value);

 private:
  void Configured() const;
  void Raise(const std::function<void()>& handler) const;

  std::int16_t max_ = 32767;
  std::int16_t large_change_ = 1;
  std::int16_t value_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::int32_t left_ = 0;
  std::int32_t top_ = 0;
  std::int32_t width_ = 17;
  std::int32_t height_ = 0;
  bool dragging_ = false;
  std::int16_t drag_start_ = 0;
};

}  // namespace morvane::host
