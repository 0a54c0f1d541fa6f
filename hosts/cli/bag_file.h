// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Property bags kept in files, in the bag's text form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <morvane/host/property_bag.h>

namespace morvane::cli {

// A bag of design-time properties is a few hundred bytes; a file many times that is not one.
constexpr std::size_t kMaxBagFileBytes = 1 << 20;

// The bag in the file, or nothing with why in error (no such file, not a regular file, larger
// than kMaxBagFileBytes, unreadable, or which line is bad). Opening never blocks.
std::optional<host::MemoryPropertyBag> ReadBagFile(const std::string& path, std::string* error);

// Writes text as the file at path, or gives why not in error. A regular file (or a new one) is
// replaced only once the whole text is written to a file beside it, so a failed write leaves
// what was there; anything else, such as a device, is written in place.
bool WriteBagFile(const std::string& path, std::string_view text, std::string* error);

}  // namespace morvane::cli
