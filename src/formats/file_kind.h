// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What a file that did not load as an icon or cursor file is instead, for the message a person
// reads: another picture format, an animated cursor, text, an empty file, or an icon or cursor
// file cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/byte_source.h"

namespace morvane {

// The first bytes a caller should pass: a directory of the largest image count fits.
inline constexpr std::size_t kFileKindHeadBytes = 6 + 16 * 32767;

// head: the file's first bytes (up to kFileKindHeadBytes of them), file_size: its whole size.
// A line such as "a PNG image, not an icon or cursor file" or "truncated: image 2 of 7 needs
// 1024 bytes more", or for unknown data what its first bytes are; nothing when the bytes start
// as a whole icon or cursor file or an animated cursor does, whose reader's own reason then says
// more.
std::optional<std::string> DescribeFileKind(std::span<const std::uint8_t> head,
                                            std::uint64_t file_size);
// The same of the source's first bytes; nothing when they cannot be read.
std::optional<std::string> DescribeFileKind(ByteSource& file);

}  // namespace morvane
