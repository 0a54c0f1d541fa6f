// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the first bytes of a file say it is, before anything is read: for a host that picks a
// reader by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "morvane/platform/export.h"

namespace morvane {

enum class FileSignature {
  None,
  Icon,            // a directory of resource type 1 listing at least one image
  Cursor,          // the same of type 2
  AnimatedCursor,  // a RIFF file of form ACON
  Xcursor,         // an XCursor file
};

// The bytes SignatureOf looks at; fewer say None.
inline constexpr std::size_t kFileSignatureBytes = 12;

MORVANE_EXPORT FileSignature SignatureOf(std::span<const std::uint8_t> head);

// How many bytes the file says it holds, from its head: an animated cursor's RIFF size, or the
// end of the furthest image its icon directory names (and at least the directory). Nothing for
// an XCursor file, whose table does not say where it ends (it is read to its end), and when
// head does not start such a file, or is shorter than telling needs: then head_needed, when
// given, is set to how many bytes it must hold (the whole directory, once its count is known).
MORVANE_EXPORT std::optional<std::int64_t> ClaimedFileSize(std::span<const std::uint8_t> head,
                                                           std::size_t* head_needed = nullptr);

}  // namespace morvane
