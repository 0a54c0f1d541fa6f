// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "headless/event_recorder.h"

#include <sstream>

namespace morvane::headless {

// Writes each event as its name and the arguments its kind carries, then passes it to the handler.
// The line is stored first, so events raised from inside the handler are recorded after the one
// that caused them.
std::string ImageName(const std::shared_ptr<cImage>& img) {
  return img != nullptr ? img->ID() : "Nothing";
}

void EventRecorder::OnEvent(const EventCall& call) {
  const EventInfo& info = InfoOf(call.event);
  std::ostringstream line;
  line << info.name;
  switch (info.args) {
    case EventArgs::Key:
      line << ' ' << call.key_code << ' ' << call.shift;
      break;
    case EventArgs::Move:
      line << ' ' << call.button << ' ' << call.shift << ' ' << call.x << ' ' << call.y;
      break;
    case EventArgs::Pointer:
      line << ' ' << ImageName(*call.img) << ' ' << call.button << ' ' << call.shift << ' '
           << call.x << ' ' << call.y;
      break;
    case EventArgs::Image:
      line << ' ' << ImageName(*call.img);
      break;
  }
  events_.push_back(line.str());
  // Runs a copy, so the code may replace or clear handler while it is running.
  if (const auto run = handler) run(std::string(info.name), call.img);
}

}  // namespace morvane::headless
