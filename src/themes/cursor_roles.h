// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The seventeen roles of a Windows cursor scheme, in the order a scheme's registry line lists
// them, and for each the names X desktops ask a cursor theme for: the CSS names, the legacy X11
// names and the hash names toolkits look up. The first X name is the file of the role; the rest
// are links to it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "morvane/platform/export.h"

namespace morvane::themes {

inline constexpr std::size_t kRoleCount = 17;

struct CursorRole {
  std::string_view registry_name;  // the role's value name under Control Panel\Cursors
  std::string_view title;          // as the mouse settings name it
  std::string_view file_stem;      // the file an exported scheme gives it
  // Stems of the files schemes usually give it, lower case, letters and digits only.
  std::span<const std::string_view> usual_stems;
  std::span<const std::string_view> x_names;
};

// The roles in registry order: Arrow, Help, AppStarting, Wait, Crosshair, IBeam, NWPen, No,
// SizeNS, SizeWE, SizeNWSE, SizeNESW, SizeAll, UpArrow, Hand, Pin, Person.
[[nodiscard]] MORVANE_EXPORT std::span<const CursorRole, kRoleCount> CursorRoles();

// The role of a registry value name, whatever its case.
[[nodiscard]] MORVANE_EXPORT std::optional<std::size_t> RoleOfRegistryName(std::string_view name);

// The role a cursor file's name suggests ("Normal Select.ani", "busy.ani", "IBeam.cur"): its stem
// without what is not a letter or a digit, matched regardless of case against the usual stems.
[[nodiscard]] MORVANE_EXPORT std::optional<std::size_t> RoleOfFileName(std::string_view file_name);

}  // namespace morvane::themes
