// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// UTF-8 as the file formats' texts and the tools' output need it.
#pragma once

#include <cstddef>
#include <string_view>

#include "morvane/platform/export.h"

namespace morvane {

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is none: no overlong
// forms, no surrogates, nothing past U+10FFFF.
[[nodiscard]] MORVANE_EXPORT std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

}  // namespace morvane
