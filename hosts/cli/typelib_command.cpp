// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane typelib: the control's type library as interface definition text.
#include <iostream>

#include <morvane/control/automation/type_library.h>

#include "cli/commands.h"

namespace morvane::cli {

int RunTypelib(const std::vector<std::string>& args) {
  if (!args.empty()) {
    return UsageError("typelib", "takes no arguments");
  }
  std::cout << automation::IdlText(automation::TypeLibrary());
  return kExitOk;
}

}  // namespace morvane::cli
