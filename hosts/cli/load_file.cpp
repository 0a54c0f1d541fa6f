// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Loading a file into the control for the commands that show one.
#include <iostream>

#include <morvane/control/morvane.h>
#include <morvane/document/functions.h>

#include "cli/commands.h"

namespace morvane::cli {

bool LoadFile(const std::string& command, Morvane& control, const std::string& file) {
  control.setFilename(file);
  if (control.ItemsCount() == 0) {
    std::cerr << "morvane " << command << ": " << file << ": "
              << mFunctions::WhyNotLoaded(file, control.Document()) << '\n';
    return false;
  }
  return true;
}

}  // namespace morvane::cli
