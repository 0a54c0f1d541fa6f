// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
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
#include "morvane/platform/export.h"

namespace morvane::automation {

class MORVANE_EXPORT DispatchEventSink final : public EventTableSink {
 public:
  using Handler = std::function<void(DISPID id, std::span<host::Variant> args)>;

  // Connect it with Morvane::setEventSink, and keep it for as long as it should receive.
  explicit DispatchEventSink(Handler handler) : handler_(std::move(handler)) {}

 private:
  void OnEvent(const EventCall& call) override;

  Handler handler_;
};

}  // namespace morvane::automation
