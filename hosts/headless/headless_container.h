// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The headless container: the reference host of the control, with no window and no screen.
// It keeps a client size, answers the ambient properties (user mode on, "DejaVu Sans" by
// default), records message boxes (and writes them as "TITLE: TEXT"), property changes,
// refreshes and about boxes, delivers queued input during the control's yields, and saves the
// control's surface as PNG.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <morvane/control/morvane.h>
#include <morvane/host/container_site.h>

#include "core/host_core.h"
#include "headless/event_recorder.h"
#include "headless/recording_message_boxes.h"

namespace morvane::headless {

class HeadlessContainer final : public host::ContainerSite {
 public:
  // Message boxes are written to messages (standard error by default; null writes nothing).
  explicit HeadlessContainer(std::ostream* messages);
  HeadlessContainer();

  // The control the container sizes and delivers input to; null detaches it.
  void Attach(Morvane* control);
  // Starts the attached control, with the properties of saved (a host's stored bag) or new
  // ones, and gives it the size set so far.
  void Start(host::PropertyBag* saved = nullptr);

  bool user_mode = true;
  std::string font_name = "DejaVu Sans";

  // Tells the control that an ambient property changed, after the field was set:
  // host::ambient::kUserMode for user_mode, kFont for font_name. Back in user mode the control is
  // also given its size again, as it keeps no layout at design time.
  void AmbientChanged(std::string_view name);
  // Sizes the attached control's outer area, which sends its resize notification.
  void SetSize(std::int32_t width, std::int32_t height);
  // Sizes it so that its client area, inside its border, is width x height.
  void SetClientSize(std::int32_t width, std::int32_t height);
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // The user's input, in client pixels, delivered as a window host delivers it (core::
  // HostCore): a press or release where the pointer was not comes after a move there; a control
  // that is disabled or at design time gets none, and a hidden or disabled scroll bar does not
  // move. Each is false when nothing was delivered.
  bool MouseMove(std::int16_t buttons, std::int16_t shift, float x, float y);
  bool MouseDown(std::int16_t button, std::int16_t shift, float x, float y);
  bool MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
  // The second press of a left double click, where the pointer is.
  bool DblClick();
  bool KeyDown(std::int16_t key_code, std::int16_t shift);
  bool KeyUp(std::int16_t key_code, std::int16_t shift);
  // The wheel turned by delta eighths of a degree, 120 a notch, 3 rows a notch.
  bool Wheel(std::int32_t delta);
  // An arrow or page click of the scroll bar that lands on value.
  bool ScrollTo(std::int32_t value);
  // A drag of the scroll box to value, then letting go.
  bool DragTo(std::int32_t value);
  bool TakesInput() const;

  // Runs input during the next yield of the control, in the order queued. Input queued while
  // a yield delivers waits for the one after.
  void Queue(std::function<void()> input) { queue_.push_back(std::move(input)); }
  std::size_t queued() const { return queue_.size(); }

  const std::vector<host::MessageBox>& message_boxes() const { return message_boxes_.shown(); }
  const std::vector<std::string>& property_changes() const { return property_changes_; }
  int refreshes() const { return refreshes_; }
  int yields() const { return yields_; }
  int about_boxes() const { return about_boxes_; }

  // Writes the attached control's client area as an 8-bit RGB PNG. Nothing when it did, else
  // why not, in one line.
  std::string SavePng(const std::string& path) const;

  // host::ContainerSite
  bool AmbientUserMode() override { return user_mode; }
  std::string AmbientFontName() override { return font_name; }
  void PropertyChanged(std::string_view name) override;
  void Refresh() override { ++refreshes_; }
  void RequestWidth(std::int32_t pixels) override;
  void Yield() override;
  void ShowAboutBox() override { ++about_boxes_; }
  std::int32_t WindowHandle() override { return kWindowHandle; }
  void ShowMessageBox(const host::MessageBox& box) override { message_boxes_.ShowMessageBox(box); }

 private:
  static constexpr std::int32_t kWindowHandle = 0x00010001;

  static constexpr std::int32_t kWheelLinesPerNotch = 3;

  Morvane* control_ = nullptr;
  std::unique_ptr<core::HostCore> core_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::deque<std::function<void()>> queue_;
  RecordingMessageBoxes message_boxes_;
  std::vector<std::string> property_changes_;
  int refreshes_ = 0;
  int yields_ = 0;
  int about_boxes_ = 0;
};

// A control in a headless container, wired together: what the tool and the tests start from.
struct HeadlessHost {
  struct Options {
    std::int32_t width = 120;  // of the client area
    std::int32_t height = 300;
    std::ostream* messages = &std::cerr;  // where message boxes are written; null: nowhere
    std::string font_name = "DejaVu Sans";
    bool user_mode = true;
  };

  // Creates the container and the control, sends initialise-properties and sizes it.
  explicit HeadlessHost(const Options& options);
  HeadlessHost(std::int32_t width, std::int32_t height, std::ostream* messages);
  explicit HeadlessHost(std::int32_t width = 120, std::int32_t height = 300);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  std::shared_ptr<HeadlessContainer> site;
  std::shared_ptr<EventRecorder> events;  // connected to the control
  std::unique_ptr<Morvane> control;
};

}  // namespace morvane::headless
