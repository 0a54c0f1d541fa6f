// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "core/host_core.h"

#include <algorithm>
#include <cmath>

#include <morvane/host/user_control.h>

namespace morvane::core {

// Stands between a toolkit's events and the control, and decides what reaches the control and in
// which order. Before Start, property writes collect in pending_ and the latest size in size_;
// Start hands over the properties first, then the size, and from then on a write runs its setter
// at once. Input calls first ask TakesInput or the stricter ScrollBarTakesInput, and return false
// without passing anything on when the answer is no. The pointer calls share last_move_, which
// tells whether a press or release needs a move before it. The control is held by reference and
// has to outlive this object.
HostCore::HostCore(Morvane& control, std::function<bool()> user_mode)
    : control_(control), user_mode_(std::move(user_mode)) {}

void HostCore::Start(host::PropertyBag* saved) {
  if (started_) return;
  // Set before the control is notified, so that a call coming back from it finds the core started:
  // a write then runs its setter and a second Start does nothing.
  started_ = true;
  if (saved != nullptr) {
    control_.ReadProperties(*saved);
  } else if (!pending_.values().empty()) {
    // Taken out of pending_ first, so PendingProperty no longer finds these values once the
    // control is reading them.
    host::MemoryPropertyBag bag = std::move(pending_);
    pending_ = {};
    control_.ReadProperties(bag);
  } else {
    control_.InitProperties();
  }
  // delivered_ begins as -1 by -1, so even a size of 0 by 0 counts as new and the control gets its
  // first Resize.
  DeliverSize(size_.width, size_.height);
}

void HostCore::WriteProperty(const char* name, const host::Variant& value,
                             const std::function<void(Morvane&)>& set) {
  if (!started_) {
    pending_.Set(name, value);
    return;
  }
  set(control_);
}

void HostCore::ResetProperty(const char* name, const host::Variant& default_value,
                             const std::function<void(Morvane&)>& set) {
  if (started_) {
    set(control_);
    return;
  }
  // The bag drops a value equal to its default.
  pending_.WriteProperty(name, default_value, default_value);
}

std::optional<host::Variant> HostCore::PendingProperty(const char* name) const {
  const auto it = pending_.values().find(name);
  if (it == pending_.values().end()) return std::nullopt;
  return it->second;
}

void HostCore::AmbientChanged(std::string_view name) {
  if (started_) control_.AmbientChanged(name);
}

void HostCore::DeliverSize(std::int32_t width, std::int32_t height) {
  // Kept even before the start, where Start picks it up. Recording delivered_ ahead of Resize
  // means the same size delivered again from within that call goes no further.
  size_ = {width, height};
  if (!started_ || size_ == delivered_) return;
  delivered_ = size_;
  control_.Resize(width, height);
}

std::int32_t HostCore::BorderPixels() const {
  return host::BorderPixels(control_.Surface().BorderStyle());
}

HostCore::Point HostCore::ClientPoint(double window_x, double window_y) const {
  const std::int32_t border = BorderPixels();
  // floor, unlike a cast, rounds down below zero too: with a border of 2, 2.7 becomes 0 and -0.5
  // becomes -3, so a place outside the client area keeps a negative coordinate.
  return {static_cast<float>(std::floor(window_x) - border),
          static_cast<float>(std::floor(window_y) - border)};
}

bool HostCore::TakesInput() const {
  return started_ && user_mode_() && control_.Enabled();
}

bool HostCore::ScrollBarTakesInput() const {
  const host::VScroll& bar = control_.ScrollBar();
  return TakesInput() && bar.Visible() && bar.Enabled() && bar.Width() > 0 && bar.Height() > 0;
}

// Sends a move only if the place differs from the last one the control heard of.
void HostCore::MoveTo(Point at, std::int16_t buttons, std::int16_t shift) {
  if (last_move_ == at) return;
  last_move_ = at;
  control_.OnMouseMove(buttons, shift, at.x, at.y);
}

// Not filtered by place as MoveTo is: the held buttons or shift keys may have changed while the
// pointer stood still.
bool HostCore::Move(std::int16_t held, std::int16_t shift, Point at) {
  if (!TakesInput()) return false;
  last_move_ = at;
  control_.OnMouseMove(held, shift, at.x, at.y);
  return true;
}

bool HostCore::Press(std::int16_t button, std::int16_t held, std::int16_t shift, Point at) {
  if (!TakesInput()) return false;
  // The move carries only the buttons held before, as the new one is not yet down at that point.
  MoveTo(at, held, shift);
  control_.OnMouseDown(button, shift, at.x, at.y);
  return true;
}

bool HostCore::Release(std::int16_t button, std::int16_t held, std::int16_t shift, Point at) {
  if (!TakesInput()) return false;
  // Until it is let go, the button counts as held.
  MoveTo(at, static_cast<std::int16_t>(held | button), shift);
  control_.OnMouseUp(button, shift, at.x, at.y);
  return true;
}

bool HostCore::DoubleClick(std::int16_t button, std::int16_t held, std::int16_t shift, Point at) {
  // For other buttons the second press is an ordinary one. OnDblClick takes no position, so at
  // goes unused for the left button.
  if (button != 1) return Press(button, held, shift, at);
  if (!TakesInput()) return false;
  control_.OnDblClick();
  return true;
}

bool HostCore::KeyDown(std::int16_t key_code, std::int16_t shift) {
  if (!TakesInput()) return false;
  control_.OnKeyDown(key_code, shift);
  return true;
}

bool HostCore::KeyUp(std::int16_t key_code, std::int16_t shift, bool auto_repeat) {
  // The control hears the repeated presses of a held key and only the release that ends them.
  if (!TakesInput() || auto_repeat) return false;
  control_.OnKeyUp(key_code, shift);
  return true;
}

bool HostCore::Wheel(std::int32_t delta, std::int32_t lines_per_notch) {
  if (!ScrollBarTakesInput()) return false;
  host::VScroll& bar = control_.ScrollBar();
  wheel_remainder_ += delta;
  // Division rounds toward zero and the rest is kept with its sign: two turns of 60 make one
  // notch, and -180 gives one notch back and leaves -60.
  const std::int32_t notches = wheel_remainder_ / kDeltaPerNotch;
  wheel_remainder_ -= notches * kDeltaPerNotch;
  if (notches != 0) {
    // At least 1, so the limits given to clamp stay in order. With 3 lines a notch and a page of
    // 5, two notches ask for 6 rows and get 5; turning away from the user lowers the value.
    const std::int32_t page = std::max<std::int32_t>(bar.LargeChange(), 1);
    const std::int32_t rows = std::clamp(notches * lines_per_notch, -page, page);
    bar.UserChange(bar.Value() - rows);
  }
  return true;
}

bool HostCore::ScrollBarChange(std::int32_t value) {
  if (!ScrollBarTakesInput()) return false;
  control_.ScrollBar().UserChange(value);
  return true;
}

bool HostCore::ScrollBarDrag(std::int32_t value) {
  if (!ScrollBarTakesInput()) return false;
  control_.ScrollBar().UserScroll(value);
  return true;
}

bool HostCore::ScrollBarRelease() {
  if (!ScrollBarTakesInput()) return false;
  control_.ScrollBar().UserEndDrag();
  return true;
}

// The bar's place is in client pixels, so the border is added, the reverse of ClientPoint. enabled
// is the bar's own state only; whether the control takes input is not part of it.
ScrollBarView HostCore::ScrollBar() const {
  const host::VScroll& bar = control_.ScrollBar();
  const std::int32_t border = BorderPixels();
  return {bar.Max(),
          bar.LargeChange(),
          bar.Value(),
          bar.Left() + border,
          bar.Top() + border,
          bar.Width(),
          bar.Height(),
          bar.Enabled(),
          bar.Visible() && bar.Width() > 0 && bar.Height() > 0};
}

}  // namespace morvane::core
