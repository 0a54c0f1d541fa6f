// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Runs arbitrary text as a morvane script against a control in the headless container. Lines
// that would write or read files the fuzzer does not own (the directives !png and !bag, also when
// queued) are left out; every other statement and directive runs. {ten} names a file of ten
// images, as in the interpreter's tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/script.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

namespace {

// Whether the line runs a directive that names a file.
bool NamesAFile(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] != '!') return false;
  return line.find("png") != std::string_view::npos || line.find("bag") != std::string_view::npos;
}

// Written once per process.
const std::string& TenFile() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() / "morvane_script_fuzzer";
    std::filesystem::create_directories(dir);
    morvane::test_support::IconFileBuilder ten;
    for (int i = 0; i < 10; ++i) ten.Image(20 + i, 20 + i, 4);
    const std::string file = (dir / "ten.ico").string();
    if (!morvane::test_support::WriteFileBytes(file, ten.Build())) std::abort();
    return file;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string script;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (!NamesAFile(line)) script.append(line).push_back('\n');
    start = end + 1;
  }
  for (std::size_t at; (at = script.find("{ten}")) != std::string::npos;) {
    script.replace(at, 5, TenFile());
  }
  std::istringstream in(script);
  std::ostringstream out, err;
  morvane::cli::ExecuteScript(in, out, err, {});
  return 0;
}
