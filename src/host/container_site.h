// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the control's container provides: ambient properties, the property-change sink, the
// presentation of the control's kept image, size requests, message boxes, the yield to the
// container's message loop and the about box. Every call comes on the user-interface thread.
// When an ambient property changes, the container tells the control with
// Morvane::AmbientChanged and the property's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "morvane/host/message_box.h"
#include "morvane/platform/export.h"

namespace morvane::host {

// The names of the container's ambient properties, as it names one that changed.
namespace ambient {
inline constexpr std::string_view kUserMode = "UserMode";
inline constexpr std::string_view kFont = "Font";
}  // namespace ambient

class MORVANE_EXPORT ContainerSite : public MessageBoxService {
 public:
  // False while the control sits in a designer.
  virtual bool AmbientUserMode() = 0;
  // The face name of the container's font, which the control takes for its captions.
  virtual std::string AmbientFontName() = 0;
  // A design-time property changed; the container refreshes its property browser and saves.
  virtual void PropertyChanged(std::string_view name) = 0;
  // Puts the control's kept image on the screen now.
  virtual void Refresh() = 0;
  // The control asks for a new outer width in pixels; the container resizes it (and sends the
  // resize notification) before returning, or ignores the request.
  virtual void RequestWidth(std::int32_t pixels) = 0;
  // Handles the messages already waiting, then returns.
  virtual void Yield() = 0;
  // Shows the about dialog modally; returns when the user closed it.
  virtual void ShowAboutBox() = 0;
  // The handle of the control's own window; 0 when there is none.
  virtual std::int32_t WindowHandle() = 0;
};

}  // namespace morvane::host
