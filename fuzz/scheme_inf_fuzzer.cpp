// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a cursor scheme installer. Whatever the text, the parse ends, names
// each role's file by the last part of its path only, and gives the same schemes a second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "themes/scheme_inf.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using morvane::themes::CursorScheme;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<CursorScheme> schemes = morvane::themes::ParseSchemeInf(text);
  for (const CursorScheme& scheme : schemes) {
    for (const std::string& file : scheme.files) {
      Check(file.find('\\') == std::string::npos && file.find('/') == std::string::npos);
    }
  }
  const std::vector<CursorScheme> again = morvane::themes::ParseSchemeInf(text);
  Check(again.size() == schemes.size());
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    Check(again[i].name == schemes[i].name && again[i].files == schemes[i].files);
  }
  return 0;
}
