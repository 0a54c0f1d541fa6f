// The control's nine events. A host derives from EventSink and overrides what it handles; the
// control raises them synchronously. Img refers to the raising handler's own variable: a
// handler that assigns to it changes what the control goes on with.
#pragma once

#include <cstdint>
#include <memory>

#include "morvane/document/image.h"

namespace morvane {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void KeyDown(std::int16_t /*KeyCode*/, std::int16_t /*Shift*/) {}
  virtual void KeyUp(std::int16_t /*KeyCode*/, std::int16_t /*Shift*/) {}
  virtual void MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/,
                         float /*Y*/) {}
  virtual void MouseDown(std::shared_ptr<cImage>& /*Img*/, std::int16_t /*Button*/,
                         std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void MouseUp(std::shared_ptr<cImage>& /*Img*/, std::int16_t /*Button*/,
                       std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Click(std::shared_ptr<cImage>& /*Img*/) {}
  virtual void DblClick(std::shared_ptr<cImage>& /*Img*/) {}
  virtual void HitTest(std::shared_ptr<cImage>& /*Img*/) {}
  virtual void SelChanged(std::shared_ptr<cImage>& /*Img*/) {}
};

}  // namespace morvane
