// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Property bags kept in files, in the bag's text form. A bag file is written as every output
// is, through host::WriteOutputFile.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <morvane/host/property_bag.h>

namespace morvane::cli {

// A bag of design-time properties is a few hundred bytes; a file many times that is not one.
constexpr std::size_t kMaxBagFileBytes = 1 << 20;

// The bag in the file, or nothing with why in error (no such file, not a regular file, larger
// than kMaxBagFileBytes, unreadable, or which line is bad). Opening never blocks.
std::optional<host::MemoryPropertyBag> ReadBagFile(const std::string& path, std::string* error);

}  // namespace morvane::cli
