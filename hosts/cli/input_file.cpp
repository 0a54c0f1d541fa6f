// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/input_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <morvane/document/functions.h>
#include <morvane/platform/limits.h>

namespace morvane::cli {

std::string InputFile::Stem() const {
  return is_stdin() ? "stdin" : std::filesystem::path(name_).stem().string();
}

bool InputFile::Load(IconDocument& document, std::string& why, PngDecoding decoding) {
  document.Clear();
  bool loaded;
  if (is_stdin()) {
    // Read whole, but no more than all the surfaces of one file may take: a file beyond that
    // cannot load anyway.
    constexpr auto kMaxBytes = static_cast<std::size_t>(platform::kLoadSurfaceBudget);
    stdin_bytes_.clear();
    std::vector<char> chunk(1 << 16);
    while (stdin_bytes_.size() <= kMaxBytes &&
           std::cin.read(chunk.data(), static_cast<std::streamsize>(chunk.size())).gcount() > 0) {
      stdin_bytes_.insert(stdin_bytes_.end(), chunk.begin(), chunk.begin() + std::cin.gcount());
    }
    if (stdin_bytes_.size() > kMaxBytes) {
      why = "standard input holds more than the " + std::to_string(kMaxBytes >> 20) +
            " MiB an icon or cursor file may take";
      return false;
    }
    loaded = document.LoadIconData(stdin_bytes_, decoding);
    if (!loaded) why = mFunctions::WhyNotLoaded(stdin_bytes_, document);
  } else {
    loaded = document.LoadIconFile(name_, decoding, PngFiles::AsIcon);
    if (!loaded) why = mFunctions::WhyNotLoaded(name_, document);
  }
  if (loaded) document.SortIDs();
  return loaded;
}

std::unique_ptr<StoredPngs> InputFile::StoredPngStreams() const {
  return is_stdin() ? std::make_unique<StoredPngs>(stdin_bytes_)
                    : std::make_unique<StoredPngs>(name_);
}

std::vector<std::uint8_t> InputFile::Head(std::int64_t length) const {
  if (is_stdin()) {
    const auto kept = std::min<std::size_t>(stdin_bytes_.size(), static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
    return {stdin_bytes_.begin(), stdin_bytes_.begin() + static_cast<std::ptrdiff_t>(kept)};
  }
  std::ifstream in(name_, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

}  // namespace morvane::cli
