// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The cursor schemes an installer (.inf) file sets up, read as such files are written: UTF-8,
// ANSI or UTF-16 text; sections, keys and string names in any case; comments after ';' outside
// quotes; %name% replaced from [Strings] (a name that is not there tried in its usual
// misspellings, "unavailiable" for "unavailable" and back); every line that adds a value under
// Control Panel\Cursors\Schemes, in any section, is a scheme, its value a comma-separated list
// of the seventeen roles' files in registry order; lines that set the roles one by one under
// Control Panel\Cursors make one more scheme when the file has no scheme line.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/platform/export.h"

#include "morvane/themes/cursor_roles.h"

namespace morvane::themes {

struct CursorScheme {
  std::string name;  // as the file gives it; empty when it gives none
  // The file of each role as the file names it, the last part of its path only; empty where
  // the scheme gives none.
  std::array<std::string, kRoleCount> files;
};

// The schemes in file order; none when the file sets no cursor.
[[nodiscard]] MORVANE_EXPORT std::vector<CursorScheme> ParseSchemeInf(std::string_view bytes);

}  // namespace morvane::themes
