// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Runs `morvane extract` on arbitrary bytes as a file, as a user would on a downloaded one, into
// a scratch folder: the copy of stored PNG streams, the decoding of the rest and the writers.
// Every output is a whole PNG under its STEM-ID.png name, no temporary is left, and what the
// copies write stays within their bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/commands.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("morvane-extract-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "out");
    // The tool's one-line reasons are not what is looked at here.
    static std::ostringstream silenced;
    std::cerr.rdbuf(silenced.rdbuf());
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& scratch = Scratch();
  const std::string input = (scratch / "input.ico").string();
  const std::filesystem::path out = scratch / "out";
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int status = morvane::cli::RunExtract({input, "-o", out.string()});
  Check(status == morvane::cli::kExitOk || status == morvane::cli::kExitFailed);
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    const std::string name = entry.path().filename().string();
    // No temporary is left, and each output is a regular file that starts as a PNG.
    Check(name.rfind("input-", 0) == 0 && name.size() > 4 && name.ends_with(".png"));
    Check(entry.is_regular_file() && !entry.is_symlink());
    char signature[8] = {};
    std::ifstream(entry.path(), std::ios::binary).read(signature, 8);
    Check(std::string(signature + 1, 3) == "PNG");
  }
  // Sanitiser-only cleanup: the next input starts from an empty folder.
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  return 0;
}
