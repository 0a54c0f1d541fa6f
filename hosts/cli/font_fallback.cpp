// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/font_fallback.h"

#include <iostream>

#include <morvane/platform/text.h>

namespace morvane::cli {

// Writes a warning to standard error when the named font is not installed, prints nothing when it
// is, and returns no status to the caller.
void ReportFontFallback(const std::string& command, const std::string& family) {
  if (!platform::IsFontInstalled(family)) {
    std::cerr << "morvane " << command << ": no font '" << family
              << "' on this system, drawing with DejaVu Sans\n";
  }
}

}  // namespace morvane::cli
