// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/events.h"

#include <array>

#include "control/automation/type_library.h"

namespace morvane::automation {

// Copies an event's fields into a fixed array of Variants and calls the handler with a span over
// the filled slots. The array has five slots because the widest case, Pointer, fills five. Once
// the handler returns, slot 0 is read back and an image or Nothing found there is stored through
// call.img.
void DispatchEventSink::OnEvent(const EventCall& call) {
  std::array<host::Variant, 5> storage;
  std::size_t count = 0;
  switch (InfoOf(call.event).args) {
    case EventArgs::Key:
      storage = {call.key_code, call.shift};
      count = 2;
      break;
    case EventArgs::Move:
      storage = {call.button, call.shift, call.x, call.y};
      count = 4;
      break;
    case EventArgs::Pointer:
      storage = {host::Variant(*call.img), call.button, call.shift, call.x, call.y};
      count = 5;
      break;
    case EventArgs::Image:
      storage = {host::Variant(*call.img)};
      count = 1;
      break;
  }
  const std::span<host::Variant> args(storage.data(), count);
  if (handler_) handler_(DispidOf(call.event), args);
  // Both cases that pass an image put it in slot 0, so that slot alone is read back.
  if (call.img == nullptr) return;
  // The parameter is a cImage: anything else the handler stored there does not reach the
  // control.
  if (!args[0].IsObject()) return;
  const std::shared_ptr<host::Object> stored = args[0].ToObject();
  if (stored == nullptr) {
    call.img->reset();
  } else if (auto image = std::dynamic_pointer_cast<cImage>(stored)) {
    *call.img = std::move(image);
  }
}

}  // namespace morvane::automation
