// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Module functions shared by the control's code and its hosts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "morvane/document/icon_document.h"
#include "morvane/platform/export.h"

namespace morvane::mFunctions {

// True when path is not empty and names an existing file-system object (a directory counts).
// The control reads only such paths.
MORVANE_EXPORT bool FileExists(const std::string& path);

// What a person is told of a path that names nothing.
inline constexpr std::string_view kNoSuchFile = "no such file";

// Why a load of path gave no images, for a person: kNoSuchFile when nothing is there; what the
// file is when its bytes are no icon or cursor file (a PNG, text, a file cut
// short), as the load found from the bytes it read; else what the reader said of its last
// failure (empty when it reported none). Neither opens the file again.
MORVANE_EXPORT std::string WhyNotLoaded(const std::string& path, const IconDocument& document);
// The same for bytes loaded from memory.
MORVANE_EXPORT std::string WhyNotLoaded(std::span<const std::uint8_t> bytes,
                                        const IconDocument& document);

}  // namespace morvane::mFunctions
