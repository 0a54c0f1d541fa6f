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

bool InputFile::Load(IconDocument& document, std::string& why) {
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
    loaded = document.LoadIconData(stdin_bytes_, PngDecoding::OnFirstUse);
    if (!loaded) why = mFunctions::WhyNotLoaded(stdin_bytes_, document);
  } else {
    loaded = document.LoadIconFile(name_, PngDecoding::OnFirstUse);
    if (!loaded) why = mFunctions::WhyNotLoaded(name_, document);
  }
  if (loaded) document.SortIDs();
  return loaded;
}

std::vector<std::uint8_t> InputFile::ReadAt(std::int64_t offset, std::size_t count) const {
  if (offset < 0) return {};
  if (is_stdin()) {
    const auto from = std::min(stdin_bytes_.size(), static_cast<std::size_t>(offset));
    const auto to = std::min(stdin_bytes_.size(), from + count);
    return {stdin_bytes_.begin() + static_cast<std::ptrdiff_t>(from),
            stdin_bytes_.begin() + static_cast<std::ptrdiff_t>(to)};
  }
  if (!stream_.is_open()) stream_.open(name_, std::ios::binary);
  stream_.clear();
  std::vector<std::uint8_t> bytes(count);
  stream_.seekg(offset);
  stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream_.gcount(), 0)));
  return bytes;
}

std::optional<InputFile::ImageData> InputFile::DataOf(const IconDocument& document,
                                                      std::int32_t index) const {
  if (index < 0) return std::nullopt;
  std::int64_t directory = 0;
  std::int64_t end = INT64_MAX;
  if (const std::shared_ptr<const IconAnimation> animation = document.Animation()) {
    if (counted_ != animation) {
      counted_ = animation;
      frame_firsts_.clear();
      std::int32_t first = 0;
      for (const IconAnimation::Frame& frame : animation->frames) {
        frame_firsts_.push_back(first);
        first += static_cast<std::int32_t>(frame.image_ids.size());
      }
    }
    const auto after = std::upper_bound(frame_firsts_.begin(), frame_firsts_.end(), index);
    const IconAnimation::Frame& frame =
        animation->frames[static_cast<std::size_t>(after - frame_firsts_.begin() - 1)];
    index -= *(after - 1);
    directory = frame.offset;
    end = frame.offset + frame.size;
  }
  const std::vector<std::uint8_t> entry = ReadAt(directory + 6 + std::int64_t{16} * index + 12, 4);
  if (entry.size() < 4) return std::nullopt;
  const std::uint32_t offset = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 |
                               std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[3]} << 24;
  return ImageData{directory + offset, end};
}

}  // namespace morvane::cli
