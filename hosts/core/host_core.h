// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// HostCore: what every window host of the control does, whatever its toolkit. A toolkit host
// maps its own events onto these calls, paints the control's kept surface and shows a scroll
// bar as ScrollBarView says; the headless container is such a host without a window.
//
// The core
// - starts the control: design-time properties written before the start reach it together as
//   saved properties (its read notification), with none written it is initialised;
// - delivers sizes (each new outer size once) and takes the border off window positions;
// - passes a change of an ambient property on to a started control (the start reads them all);
// - orders the pointer as the control expects it: the control hit-tests on moves only, so a
//   press or release where it has not seen the pointer comes after a move to that place; a
//   double click arrives as press, release, double click, release; only the left button
//   double-clicks;
// - drops a held key's repeated releases, turns wheel notches into rows (at most a page, parts
//   of a notch adding up) and passes the user's scroll bar actions on;
// - gives no input to a control that is not started, is at design time or is disabled, and lets
//   no one move a hidden or disabled scroll bar.
//
// Positions are in pixels of the window: the control's outer area, its border included.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <morvane/control/morvane.h>
#include <morvane/host/property_bag.h>
#include <morvane/host/variant.h>

namespace morvane::core {

// The control's scroll bar as a toolkit shows it, in window pixels.
struct ScrollBarView {
  std::int32_t max = 0;  // the range is 0 to max
  std::int32_t page = 1;
  std::int32_t value = 0;
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  bool enabled = true;
  bool shown = false;
};

class HostCore {
 public:
  // The host's ambient user mode, asked each time input arrives.
  explicit HostCore(Morvane& control, std::function<bool()> user_mode);

  Morvane& control() { return control_; }

  // Start.
  bool started() const { return started_; }
  // Sends the read notification with saved (a host's stored bag), else with the properties
  // written so far, else the initialise notification; once. Then the size given before it.
  void Start(host::PropertyBag* saved = nullptr);
  // A design-time property: before the start it is kept for the read notification, after it
  // the setter runs.
  void WriteProperty(const char* name, const host::Variant& value,
                     const std::function<void(Morvane&)>& set);
  // Back to the default: a kept value is dropped, or the setter runs with the default.
  void ResetProperty(const char* name, const host::Variant& default_value,
                     const std::function<void(Morvane&)>& set);
  // The value written before the start, if any.
  std::optional<host::Variant> PendingProperty(const char* name) const;
  // The host's ambient property of that name (host::ambient) changed. A control not yet
  // started hears nothing: its start reads the ambient properties as they are then.
  void AmbientChanged(std::string_view name);

  // Size and position.
  // Tells a started control its outer size when it differs from the one it was last told.
  void DeliverSize(std::int32_t width, std::int32_t height);
  // Forgets the size last told, so the next delivery reaches the control (a new border changes
  // the client area under the same outer size).
  void ForgetSize() { delivered_ = {-1, -1}; }
  std::int32_t BorderPixels() const;
  // A window position as the control's client pixel: a position anywhere inside a pixel names
  // that pixel.
  struct Point {
    float x, y;
    bool operator==(const Point&) const = default;
  };
  Point ClientPoint(double window_x, double window_y) const;

  // Input. Each is false when nothing reached the control. Buttons: 1 left, 2 right, 4 middle;
  // held: the buttons held besides the one pressed or released; shift: 1 Shift, 2 Ctrl, 4 Alt.
  bool TakesInput() const;
  bool ScrollBarTakesInput() const;
  bool Move(std::int16_t held, std::int16_t shift, Point at);
  bool Press(std::int16_t button, std::int16_t held, std::int16_t shift, Point at);
  bool Release(std::int16_t button, std::int16_t held, std::int16_t shift, Point at);
  // The second press of a double click.
  bool DoubleClick(std::int16_t button, std::int16_t held, std::int16_t shift, Point at);
  bool KeyDown(std::int16_t key_code, std::int16_t shift);
  // A toolkit that pairs each repeated press of a held key with a release says which.
  bool KeyUp(std::int16_t key_code, std::int16_t shift, bool auto_repeat = false);
  // A wheel turned by delta eighths of a degree (120 a notch, positive away from the user).
  bool Wheel(std::int32_t delta, std::int32_t lines_per_notch);
  // The scroll bar: an arrow or page click (or a drag's end) landing on value, a drag of the
  // box to value, letting go of the box.
  bool ScrollBarChange(std::int32_t value);
  bool ScrollBarDrag(std::int32_t value);
  bool ScrollBarRelease();

  ScrollBarView ScrollBar() const;

  // The pointer position the control last heard of.
  std::optional<Point> last_move() const { return last_move_; }

 private:
  static constexpr std::int32_t kDeltaPerNotch = 120;
  // The control has to have seen the pointer where it is pressed or released.
  void MoveTo(Point at, std::int16_t buttons, std::int16_t shift);

  Morvane& control_;
  std::function<bool()> user_mode_;
  host::MemoryPropertyBag pending_;
  bool started_ = false;
  struct Size {
    std::int32_t width, height;
    bool operator==(const Size&) const = default;
  };
  Size size_{0, 0};
  Size delivered_{-1, -1};
  std::optional<Point> last_move_;
  std::int32_t wheel_remainder_ = 0;
};

}  // namespace morvane::core
