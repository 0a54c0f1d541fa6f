// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The appearance options that several commands take, applied through the control's setters as
// a host would apply them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <morvane/control/morvane.h>

namespace morvane::cli {

class AppearanceOptions {
 public:
  enum class Parsed { NotMine, Taken, Bad };
  // Takes the option at args[i] (and its value, advancing i) when it is an appearance option;
  // Bad writes one line saying why to standard error, naming the command.
  Parsed Take(const std::string& command, const std::vector<std::string>& args, std::size_t& i);
  // Applies the options taken, in their order.
  void ApplyTo(Morvane& control) const;

 private:
  std::vector<std::function<void(Morvane&)>> settings_;
};

}  // namespace morvane::cli
