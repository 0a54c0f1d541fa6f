#include "headless/headless_container.h"

#include <png.h>

#include <iostream>
#include <vector>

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
      control_ != nullptr && control_->Surface().BorderStyle() == 1 ? 2 * host::kBorderPixels : 0;
  SetSize(width + border, height + border);
}

void HeadlessContainer::PropertyChanged(std::string_view name) {
  property_changes_.emplace_back(name);
}

void HeadlessContainer::RequestWidth(std::int32_t pixels) {
  SetSize(pixels, height_);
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
  const auto width = static_cast<std::int32_t>(surface.ScaleWidth());
  const auto height = static_cast<std::int32_t>(surface.ScaleHeight());
  if (surface.Pixels() == nullptr || width <= 0 || height <= 0) return false;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGR;
  // The surface is bottom-up and its fourth byte carries no alpha: rows of blue, green, red.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src =
        surface.Pixels() + static_cast<std::ptrdiff_t>(height - 1 - y) * surface.Stride();
    std::uint8_t* dest = rgb.data() + static_cast<std::ptrdiff_t>(y) * width * 3;
    for (std::int32_t x = 0; x < width; ++x) {
      dest[3 * x] = src[4 * x];
      dest[3 * x + 1] = src[4 * x + 1];
      dest[3 * x + 2] = src[4 * x + 2];
    }
  }
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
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
