// The control's events as a dispatch client receives them: a sink that turns each event into a
// call of the handler with the event's identifier (1 to 9, as __Morvane gives them) and its
// arguments as Variants, in the order of the event's parameters. An image argument is passed by
// reference: an image or Nothing that the handler stores in it is what the control goes on with,
// as with a C++ sink.
#pragma once

#include <functional>
#include <span>

#include "morvane/control/automation/types.h"
#include "morvane/control/events.h"
#include "morvane/host/variant.h"

namespace morvane::automation {

class DispatchEventSink final : public EventSink {
 public:
  using Handler = std::function<void(DISPID id, std::span<host::Variant> args)>;

  // Connect it with Morvane::setEventSink, and keep it for as long as it should receive.
  explicit DispatchEventSink(Handler handler) : handler_(std::move(handler)) {}

  void KeyDown(std::int16_t KeyCode, std::int16_t Shift) override;
  void KeyUp(std::int16_t KeyCode, std::int16_t Shift) override;
  void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void MouseDown(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift, float X,
                 float Y) override;
  void MouseUp(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift, float X,
               float Y) override;
  void Click(std::shared_ptr<cImage>& Img) override;
  void DblClick(std::shared_ptr<cImage>& Img) override;
  void HitTest(std::shared_ptr<cImage>& Img) override;
  void SelChanged(std::shared_ptr<cImage>& Img) override;

 private:
  void Raise(DISPID id, std::span<host::Variant> args);
  // Raises an event whose first argument is Img, and takes back what the handler left in it.
  void RaiseWithImage(DISPID id, std::shared_ptr<cImage>& Img, std::span<host::Variant> args);

  Handler handler_;
};

}  // namespace morvane::automation
