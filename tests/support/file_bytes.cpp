// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "support/file_bytes.h"

#include <fstream>

namespace morvane::test_support {

// Replaces the file's content with the bytes, in binary mode so that no newline is translated, and
// returns false if the stream failed to open.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace morvane::test_support
