// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writing built files to disk, for the tests, benchmarks, fuzz seeds and the sample generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::test_support {

// Writes bytes as the whole file at path; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace morvane::test_support
