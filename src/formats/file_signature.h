// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the first bytes of a file say it is, before anything is read: for a host that picks a
// reader by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvane {

enum class FileSignature {
  None,
  Icon,            // a directory of resource type 1 listing at least one image
  Cursor,          // the same of type 2
  AnimatedCursor,  // a RIFF file of form ACON
};

// The bytes SignatureOf looks at; fewer say None.
inline constexpr std::size_t kFileSignatureBytes = 12;

FileSignature SignatureOf(std::span<const std::uint8_t> head);

}  // namespace morvane
