// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "headless/headless_container.h"

#include <iostream>

#include "headless/png_writer.h"

namespace morvane::headless {

// Hosts the control without a window. Sizes, ambient changes and input go through a HostCore,
// which exists only while a control is attached; without one, input calls return false and sizes
// are just remembered. HeadlessHost wires the container, the event recorder and the control
// together, and takes them apart in the reverse order.
HeadlessContainer::HeadlessContainer(std::ostream* messages) : message_boxes_(messages) {}
HeadlessContainer::HeadlessContainer() : HeadlessContainer(&std::cerr) {}

void HeadlessContainer::Attach(Morvane* control) {
  control_ = control;
  // The core refers to the control, so the control must be detached before it is destroyed. The
  // lambda reads user_mode at each call, so later changes to the field are seen.
  core_ = control != nullptr
              ? std::make_unique<core::HostCore>(*control, [this] { return user_mode; })
              : nullptr;
}

void HeadlessContainer::Start(host::PropertyBag* saved) {
  if (core_ != nullptr) core_->Start(saved);
}

void HeadlessContainer::SetSize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
  if (core_ != nullptr) core_->DeliverSize(width_, height_);
}

void HeadlessContainer::AmbientChanged(std::string_view name) {
  if (core_ == nullptr) return;
  core_->AmbientChanged(name);
  if (name == host::ambient::kUserMode && user_mode) {
    // The size itself has not changed, so the core must forget it for the delivery to count as a
    // new one.
    core_->ForgetSize();
    core_->DeliverSize(width_, height_);
  }
}

void HeadlessContainer::SetClientSize(std::int32_t width, std::int32_t height) {
  // The border lies on both sides: with 2 pixels of it, a client width of 120 needs an outer width
  // of 124.
  const std::int32_t border = core_ != nullptr ? 2 * core_->BorderPixels() : 0;
  SetSize(width + border, height + border);
}

void HeadlessContainer::PropertyChanged(std::string_view name) {
  property_changes_.emplace_back(name);
}

void HeadlessContainer::RequestWidth(std::int32_t pixels) {
  SetSize(pixels, height_);
}

bool HeadlessContainer::TakesInput() const {
  return core_ != nullptr && core_->TakesInput();
}

bool HeadlessContainer::MouseMove(std::int16_t buttons, std::int16_t shift, float x, float y) {
  return core_ != nullptr && core_->Move(buttons, shift, {x, y});
}

bool HeadlessContainer::MouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
  return core_ != nullptr && core_->Press(button, 0, shift, {x, y});
}

bool HeadlessContainer::MouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
  return core_ != nullptr && core_->Release(button, 0, shift, {x, y});
}

bool HeadlessContainer::DblClick() {
  // A left press without shift keys, at the last move, or at 0, 0 when there has been none.
  return core_ != nullptr &&
         core_->DoubleClick(1, 0, 0, core_->last_move().value_or(core::HostCore::Point{0, 0}));
}

bool HeadlessContainer::KeyDown(std::int16_t key_code, std::int16_t shift) {
  return core_ != nullptr && core_->KeyDown(key_code, shift);
}

bool HeadlessContainer::KeyUp(std::int16_t key_code, std::int16_t shift) {
  return core_ != nullptr && core_->KeyUp(key_code, shift);
}

bool HeadlessContainer::Wheel(std::int32_t delta) {
  return core_ != nullptr && core_->Wheel(delta, kWheelLinesPerNotch);
}

bool HeadlessContainer::ScrollTo(std::int32_t value) {
  return core_ != nullptr && core_->ScrollBarChange(value);
}

bool HeadlessContainer::DragTo(std::int32_t value) {
  // The release is sent only when the drag was delivered.
  return core_ != nullptr && core_->ScrollBarDrag(value) && core_->ScrollBarRelease();
}

void HeadlessContainer::Yield() {
  ++yields_;
  std::deque<std::function<void()>> due;
  // The queue is emptied before anything runs, so input that queues more lands in queue_ for the
  // next yield. Otherwise, input that queues itself again would keep this loop from ending.
  due.swap(queue_);
  while (!due.empty()) {
    const std::function<void()> input = std::move(due.front());
    due.pop_front();
    input();
  }
}

std::string HeadlessContainer::SavePng(const std::string& path) const {
  if (control_ == nullptr) return "cannot write " + path + ": no control is attached";
  const host::UserControl& surface = control_->Surface();
  return WriteSurfacePng(path, surface.Pixels(), static_cast<std::int32_t>(surface.ScaleWidth()),
                         static_cast<std::int32_t>(surface.ScaleHeight()), surface.Stride());
}

HeadlessHost::HeadlessHost(const Options& options)
    : site(std::make_shared<HeadlessContainer>(options.messages)),
      events(std::make_shared<EventRecorder>()) {
  // The ambient values are set before the control is made with this site, so it cannot read the
  // defaults in their place.
  site->user_mode = options.user_mode;
  site->font_name = options.font_name;
  control = std::make_unique<Morvane>(site);
  // Connected before Start, so that events raised from there on are recorded.
  control->setEventSink(events);
  site->Attach(control.get());
  site->Start();
  site->SetClientSize(options.width, options.height);
}

HeadlessHost::HeadlessHost(std::int32_t width, std::int32_t height, std::ostream* messages)
    : HeadlessHost(Options{width, height, messages}) {}

HeadlessHost::HeadlessHost(std::int32_t width, std::int32_t height)
    : HeadlessHost(Options{width, height}) {}

HeadlessHost::~HeadlessHost() {
  // Detaching destroys the core while the control it refers to still exists.
  site->Attach(nullptr);
  control.reset();
}

}  // namespace morvane::headless
