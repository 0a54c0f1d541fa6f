// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The appearance options that several commands take, applied through the control's setters as
// a host would apply them.
#pragma once

#include <functional>
#include <vector>

#include <morvane/control/morvane.h>

#include "cli/options.h"

namespace morvane::cli {

class AppearanceOptions {
 public:
  // Adds the appearance options to a command's table; they record into this object, which
  // must outlive the parse.
  void AddTo(std::vector<Option>& options);
  // Applies the options taken, in their order.
  void ApplyTo(Morvane& control) const;

 private:
  std::vector<std::function<void(Morvane&)>> settings_;
};

}  // namespace morvane::cli
