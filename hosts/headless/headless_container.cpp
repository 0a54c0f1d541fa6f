#include "headless/headless_container.h"

#include <iostream>

#include "headless/png_writer.h"

namespace morvane::headless {

HeadlessContainer::HeadlessContainer(std::ostream* messages) : message_boxes_(messages) {}
HeadlessContainer::HeadlessContainer() : HeadlessContainer(&std::cerr) {}

void HeadlessContainer::SetSize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
  if (control_ != nullptr) control_->Resize(width_, height_);
}

void HeadlessContainer::SetClientSize(std::int32_t width, std::int32_t height) {
  const std::int32_t border =
      control_ != nullptr ? 2 * host::BorderPixels(control_->Surface().BorderStyle()) : 0;
  SetSize(width + border, height + border);
}

void HeadlessContainer::PropertyChanged(std::string_view name) {
  property_changes_.emplace_back(name);
}

void HeadlessContainer::RequestWidth(std::int32_t pixels) {
  SetSize(pixels, height_);
}

bool HeadlessContainer::TakesInput() const {
  return control_ != nullptr && control_->Enabled();
}

bool HeadlessContainer::ScrollBarTakesInput() const {
  if (!TakesInput()) return false;
  const host::VScroll& bar = control_->ScrollBar();
  return bar.Visible() && bar.Enabled() && bar.Width() > 0 && bar.Height() > 0;
}

bool HeadlessContainer::MouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!TakesInput()) return false;
  control_->OnMouseMove(button, shift, x, y);
  return true;
}

bool HeadlessContainer::MouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!TakesInput()) return false;
  control_->OnMouseDown(button, shift, x, y);
  return true;
}

bool HeadlessContainer::MouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!TakesInput()) return false;
  control_->OnMouseUp(button, shift, x, y);
  return true;
}

bool HeadlessContainer::DblClick() {
  if (!TakesInput()) return false;
  control_->OnDblClick();
  return true;
}

bool HeadlessContainer::KeyDown(std::int16_t key_code, std::int16_t shift) {
  if (!TakesInput()) return false;
  control_->OnKeyDown(key_code, shift);
  return true;
}

bool HeadlessContainer::KeyUp(std::int16_t key_code, std::int16_t shift) {
  if (!TakesInput()) return false;
  control_->OnKeyUp(key_code, shift);
  return true;
}

bool HeadlessContainer::ScrollTo(std::int32_t value) {
  if (!ScrollBarTakesInput()) return false;
  control_->ScrollBar().UserChange(value);
  return true;
}

bool HeadlessContainer::DragTo(std::int32_t value) {
  if (!ScrollBarTakesInput()) return false;
  control_->ScrollBar().UserScroll(value);
  control_->ScrollBar().UserEndDrag();
  return true;
}

void HeadlessContainer::Yield() {
  ++yields_;
  std::deque<std::function<void()>> due;
  due.swap(queue_);
  while (!due.empty()) {
    const std::function<void()> input = std::move(due.front());
    due.pop_front();
    input();
  }
}

bool HeadlessContainer::SavePng(const std::string& path) const {
  if (control_ == nullptr) return false;
  const host::UserControl& surface = control_->Surface();
  return WriteSurfacePng(path, surface.Pixels(), static_cast<std::int32_t>(surface.ScaleWidth()),
                         static_cast<std::int32_t>(surface.ScaleHeight()), surface.Stride());
}

HeadlessHost::HeadlessHost(const Options& options)
    : site(std::make_shared<HeadlessContainer>(options.messages)),
      events(std::make_shared<EventRecorder>()) {
  site->user_mode = options.user_mode;
  site->font_name = options.font_name;
  control = std::make_unique<Morvane>(site);
  control->setEventSink(events);
  site->Attach(control.get());
  control->InitProperties();
  site->SetClientSize(options.width, options.height);
}

HeadlessHost::HeadlessHost(std::int32_t width, std::int32_t height, std::ostream* messages)
    : HeadlessHost(Options{width, height, messages}) {}

HeadlessHost::HeadlessHost(std::int32_t width, std::int32_t height)
    : HeadlessHost(Options{width, height}) {}

HeadlessHost::~HeadlessHost() {
  site->Attach(nullptr);
  control.reset();
}

}  // namespace morvane::headless
