// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Reads arbitrary text as a property bag. A bag that reads writes a text that reads again, and
// writing that bag gives the same text: what a host saves, it restores.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/property_bag.h"

using morvane::host::MemoryPropertyBag;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto bag =
      MemoryPropertyBag::FromText(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!bag) {
    if (error.rfind("line ", 0) != 0) std::abort();  // a failure names its line
    return 0;
  }
  const std::string saved = bag->ToText();
  const auto restored = MemoryPropertyBag::FromText(saved, &error);
  if (!restored) {
    std::fprintf(stderr, "bag_text_fuzzer: the saved text does not read: %s\n", error.c_str());
    std::abort();
  }
  if (restored->ToText() != saved || restored->values().size() != bag->values().size()) {
    std::fprintf(stderr, "bag_text_fuzzer: the restored bag differs\n");
    std::abort();
  }
  return 0;
}
