#include "control/automation/events.h"

#include <array>

#include "control/automation/type_library.h"

namespace morvane::automation {

void DispatchEventSink::Raise(DISPID id, std::span<host::Variant> args) {
  if (handler_) handler_(id, args);
}

void DispatchEventSink::RaiseWithImage(DISPID id, std::shared_ptr<cImage>& Img,
                                       std::span<host::Variant> args) {
  args[0] = host::Variant(Img);
  Raise(id, args);
  // The parameter is a cImage: anything else the handler stored there does not reach the
  // control.
  if (!args[0].IsObject()) return;
  const std::shared_ptr<host::Object> stored = args[0].ToObject();
  if (stored == nullptr) {
    Img.reset();
  } else if (auto image = std::dynamic_pointer_cast<cImage>(stored)) {
    Img = std::move(image);
  }
}

void DispatchEventSink::KeyDown(std::int16_t KeyCode, std::int16_t Shift) {
  std::array<host::Variant, 2> args{KeyCode, Shift};
  Raise(kKeyDown, args);
}

void DispatchEventSink::KeyUp(std::int16_t KeyCode, std::int16_t Shift) {
  std::array<host::Variant, 2> args{KeyCode, Shift};
  Raise(kKeyUp, args);
}

void DispatchEventSink::MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
  std::array<host::Variant, 4> args{Button, Shift, X, Y};
  Raise(kMouseMove, args);
}

void DispatchEventSink::MouseDown(std::shared_ptr<cImage>& Img, std::int16_t Button,
                                  std::int16_t Shift, float X, float Y) {
  std::array<host::Variant, 5> args{host::Variant(), Button, Shift, X, Y};
  RaiseWithImage(kMouseDown, Img, args);
}

void DispatchEventSink::MouseUp(std::shared_ptr<cImage>& Img, std::int16_t Button,
                                std::int16_t Shift, float X, float Y) {
  std::array<host::Variant, 5> args{host::Variant(), Button, Shift, X, Y};
  RaiseWithImage(kMouseUp, Img, args);
}

void DispatchEventSink::Click(std::shared_ptr<cImage>& Img) {
  std::array<host::Variant, 1> args;
  RaiseWithImage(kClick, Img, args);
}

void DispatchEventSink::DblClick(std::shared_ptr<cImage>& Img) {
  std::array<host::Variant, 1> args;
  RaiseWithImage(kDblClick, Img, args);
}

void DispatchEventSink::HitTest(std::shared_ptr<cImage>& Img) {
  std::array<host::Variant, 1> args;
  RaiseWithImage(kHitTest, Img, args);
}

void DispatchEventSink::SelChanged(std::shared_ptr<cImage>& Img) {
  std::array<host::Variant, 1> args;
  RaiseWithImage(kSelChanged, Img, args);
}

}  // namespace morvane::automation
