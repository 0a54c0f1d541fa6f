// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// An event sink that records the control's events in order, each as one line of text, and lets
// a test or a script run code of its own inside each event, as a host's handler would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <morvane/control/events.h>

namespace morvane::headless {

class EventRecorder final : public EventTableSink {
 public:
  // Called after each event is recorded, with the event's name and, for the events that carry
  // one, the handler's Img (which the code may assign to); null for the others.
  std::function<void(const std::string& name, std::shared_ptr<cImage>* img)> handler;

  // "MouseDown 03203208 1 0 15 20": the name, then the arguments; an image by its ID or
  // "Nothing".
  const std::vector<std::string>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  void OnEvent(const EventCall& call) override;

  std::vector<std::string> events_;
};

// How the recorder writes an image argument: its ID, or "Nothing".
std::string ImageName(const std::shared_ptr<cImage>& img);

}  // namespace morvane::headless
