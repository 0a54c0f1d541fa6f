// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/input_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <morvane/document/functions.h>
#include <morvane/formats/file_signature.h>
#include <morvane/platform/limits.h>

namespace morvane::cli {

std::int64_t InputFile::Size() const {
  if (is_stdin()) return static_cast<std::int64_t>(stdin_bytes_.size());
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name_, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

std::string InputFile::Stem() const {
  return is_stdin() ? "stdin" : std::filesystem::path(name_).stem().string();
}

namespace {

// Reads up to count more bytes of standard input onto the end of bytes; false at its end.
bool ReadMore(std::vector<std::uint8_t>& bytes, std::size_t count) {
  const std::size_t had = bytes.size();
  bytes.resize(had + count);
  std::cin.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(count));
  bytes.resize(had + static_cast<std::size_t>(std::max<std::streamsize>(std::cin.gcount(), 0)));
  return bytes.size() > had;
}

// How many bytes the file that starts with head says it holds (formats' ClaimedFileSize), reading
// the rest of an icon's directory onto head first. Its images may run on past what their entries
// say, so this only tells how much to make room for. Nothing when head starts neither an icon
// directory nor an animated cursor, so nothing more need be read.
std::optional<std::uint64_t> ClaimedSize(std::vector<std::uint8_t>& head) {
  if (SignatureOf(head) == FileSignature::None) return std::nullopt;
  std::size_t needed = 0;
  std::optional<std::int64_t> claimed = ClaimedFileSize(head, &needed);
  if (!claimed && needed > head.size()) {
    ReadMore(head, needed - head.size());
    claimed = ClaimedFileSize(head);
  }
  return std::max<std::uint64_t>(head.size(), claimed ? static_cast<std::uint64_t>(*claimed) : 0);
}

}  // namespace

// Standard input is refused after its first bytes unless they start an icon directory or an
// animated cursor; the rest is read into room made once for what those bytes claim, and no
// further than all the surfaces of one file may take, as a file beyond that cannot load.
bool InputFile::ReadStandardInput(std::string& why) {
  constexpr auto kMaxBytes = static_cast<std::size_t>(platform::kLoadSurfaceBudget);
  constexpr std::size_t kHeadBytes = 12;  // an animated cursor's RIFF header
  stdin_bytes_.clear();
  ReadMore(stdin_bytes_, kHeadBytes);
  const std::optional<std::uint64_t> claimed = ClaimedSize(stdin_bytes_);
  if (!claimed) return true;  // the load fails on these bytes and says what they are
  stdin_bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*claimed, kMaxBytes + 1)));
  constexpr std::size_t kPiece = 1 << 16;
  while (stdin_bytes_.size() <= kMaxBytes) {
    // Reads fill the room made before any grows it; the end of a file that fills it exactly
    // is seen without growing it.
    const std::size_t room = stdin_bytes_.capacity() - stdin_bytes_.size();
    if (room == 0 && std::cin.peek() == std::char_traits<char>::eof()) break;
    const std::size_t piece =
        std::min(room == 0 ? kPiece : std::min(room, kPiece), kMaxBytes + 1 - stdin_bytes_.size());
    if (!ReadMore(stdin_bytes_, piece)) break;
  }
  if (stdin_bytes_.size() > kMaxBytes) {
    why = "standard input holds more than the " + std::to_string(kMaxBytes >> 20) +
          " MiB an icon or cursor file may take";
    return false;
  }
  return true;
}

bool InputFile::Load(IconDocument& document, std::string& why, PngDecoding decoding) {
  return Read(document, decoding, Reading::Images, why);
}

bool InputFile::LoadFacts(IconDocument& document, std::string& why) {
  return Read(document, PngDecoding::OnFirstUse, Reading::FactsOnly, why);
}

bool InputFile::Read(IconDocument& document, PngDecoding decoding, Reading reading,
                     std::string& why) {
  document.Clear();
  const bool facts = reading == Reading::FactsOnly;
  bool loaded;
  if (is_stdin()) {
    if (!ReadStandardInput(why)) return false;
    loaded = facts ? document.LoadIconDataFacts(stdin_bytes_)
                   : document.LoadIconData(stdin_bytes_, decoding);
    if (!loaded) why = mFunctions::WhyNotLoaded(stdin_bytes_, document);
  } else {
    loaded = facts ? document.LoadIconFileFacts(name_, PngFiles::AsIcon)
                   : document.LoadIconFile(name_, decoding, PngFiles::AsIcon);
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
