// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Telling the user when the font they named is not on the system, so the picture shows
// another.
#pragma once

#include <string>

namespace morvane::cli {

// When no installed face has the family name (ignoring letter case and blanks, as the text
// drawing matches names), one line on standard error: the control draws DejaVu Sans instead.
void ReportFontFallback(const std::string& command, const std::string& family);

}  // namespace morvane::cli
