#include "cli/input_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli/load_failure.h"

namespace morvane::cli {

std::string InputFile::Stem() const {
  return is_stdin() ? "stdin" : std::filesystem::path(name_).stem().string();
}

bool InputFile::Load(IconDocument& document, std::string& why) {
  document.Clear();
  bool loaded;
  if (is_stdin()) {
    stdin_bytes_.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    loaded = document.LoadIconData(stdin_bytes_);
    if (!loaded) why = LoadFailureText(stdin_bytes_, document.LastFailure());
  } else {
    loaded = document.LoadIconFile(name_);
    if (!loaded) why = LoadFailureText(name_, document.LastFailure());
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

}  // namespace morvane::cli
