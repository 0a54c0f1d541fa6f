// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The control's nine events. A host derives from EventSink and overrides what it handles, or from
// EventTableSink to take them all in one function; the control raises them synchronously. Img
// refers to the raising handler's own variable: a handler that assigns to it changes what the
// control goes on with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "morvane/document/image.h"
#include "morvane/platform/export.h"

namespace morvane {

// The events in the order of their identifiers (dispatch numbers them from 1).
enum class Event : std::uint8_t {
  KeyDown,
  KeyUp,
  MouseMove,
  MouseDown,
  MouseUp,
  Click,
  DblClick,
  HitTest,
  SelChanged,
};
inline constexpr std::size_t kEventCount = 9;

// The arguments of an event, in order.
enum class EventArgs : std::uint8_t {
  Key,      // KeyCode, Shift
  Move,     // Button, Shift, X, Y
  Pointer,  // Img, Button, Shift, X, Y
  Image,    // Img
};

struct EventInfo {
  std::string_view name;
  EventArgs args;
};

// The table every host, the automation interface and the tools read the events from.
inline constexpr std::array<EventInfo, kEventCount> kEventTable{{
    {"KeyDown", EventArgs::Key},
    {"KeyUp", EventArgs::Key},
    {"MouseMove", EventArgs::Move},
    {"MouseDown", EventArgs::Pointer},
    {"MouseUp", EventArgs::Pointer},
    {"Click", EventArgs::Image},
    {"DblClick", EventArgs::Image},
    {"HitTest", EventArgs::Image},
    {"SelChanged", EventArgs::Image},
}};
// The event a designer offers first.
inline constexpr Event kDefaultEvent = Event::MouseDown;

constexpr const EventInfo& InfoOf(Event event) {
  return kEventTable[static_cast<std::size_t>(event)];
}
constexpr bool CarriesImage(Event event) {
  return InfoOf(event).args == EventArgs::Pointer || InfoOf(event).args == EventArgs::Image;
}

// One event as it is raised; the arguments its EventArgs does not name are 0.
struct EventCall {
  Event event;
  std::shared_ptr<cImage>* img = nullptr;  // the handler's Img, for the events that carry one
  std::int16_t key_code = 0;
  std::int16_t button = 0;
  std::int16_t shift = 0;
  float x = 0;
  float y = 0;
};

class MORVANE_EXPORT EventSink {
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

// A sink that takes every event in one function, as an EventCall.
class MORVANE_EXPORT EventTableSink : public EventSink {
 public:
  void KeyDown(std::int16_t KeyCode, std::int16_t Shift) final {
    OnEvent({.event = Event::KeyDown, .key_code = KeyCode, .shift = Shift});
  }
  void KeyUp(std::int16_t KeyCode, std::int16_t Shift) final {
    OnEvent({.event = Event::KeyUp, .key_code = KeyCode, .shift = Shift});
  }
  void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) final {
    OnEvent({.event = Event::MouseMove, .button = Button, .shift = Shift, .x = X, .y = Y});
  }
  void MouseDown(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift, float X,
                 float Y) final {
    OnEvent(
        {.event = Event::MouseDown, .img = &Img, .button = Button, .shift = Shift, .x = X, .y = Y});
  }
  void MouseUp(std::shared_ptr<cImage>& Img, std::int16_t Button, std::int16_t Shift, float X,
               float Y) final {
    OnEvent(
        {.event = Event::MouseUp, .img = &Img, .button = Button, .shift = Shift, .x = X, .y = Y});
  }
  void Click(std::shared_ptr<cImage>& Img) final { OnEvent({.event = Event::Click, .img = &Img}); }
  void DblClick(std::shared_ptr<cImage>& Img) final {
    OnEvent({.event = Event::DblClick, .img = &Img});
  }
  void HitTest(std::shared_ptr<cImage>& Img) final {
    OnEvent({.event = Event::HitTest, .img = &Img});
  }
  void SelChanged(std::shared_ptr<cImage>& Img) final {
    OnEvent({.event = Event::SelChanged, .img = &Img});
  }

 protected:
  virtual void OnEvent(const EventCall& call) = 0;
};

}  // namespace morvane
