// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The base of every automation object the module hands out (images, collections, the control
// object, class factories). It counts the live ones, so that the module knows when nothing of it
// is in use any more.
#pragma once

#include <cstdint>

#include "morvane/platform/export.h"

namespace morvane::host {

class MORVANE_EXPORT Object {
 public:
  Object() noexcept;
  Object(const Object&) noexcept;
  Object& operator=(const Object&) noexcept = default;
  virtual ~Object();

  // Objects alive in the process, on any thread.
  static std::int64_t Alive() noexcept;
};

}  // namespace morvane::host
