// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/icon_document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <numeric>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "document/icon_load_p.h"
#include "formats/byte_source.h"
#include "formats/refusals.h"

namespace morvane {
namespace {

// Writes value in decimal with at least `digits` digits at out, a minus sign before the zeros;
// the end of what it wrote. Room for 12 characters is enough.
char* ZeroPadded(char* out, std::int32_t value, int digits) {
  const std::int64_t wide = value;
  std::array<char, 12> text{};
  char* end = std::to_chars(text.data(), text.data() + text.size(), wide < 0 ? -wide : wide).ptr;
  const auto length = static_cast<int>(end - text.data());
  if (wide < 0) *out++ = '-';
  if (length < digits) out = std::fill_n(out, digits - length, '0');
  return std::copy(text.data(), end, out);
}

const char* DepthWord(std::int32_t bpp) {
  switch (bpp) {
    case 1:
      return "Monochrome";
    case 4:
      return "16 colors";
    case 8:
      return "256 colors";
    case 24:
      return "True color";
    case 32:
      return "ARGB color";
    default:
      return "";
  }
}

bool AllDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Sorts ids ascending by ordinal comparison, and positions (empty, or one for each ID) along with
// them. IDs as MakeUniqueImageID makes them (digits, then "-" and the occurrence's digits or
// nothing) sort without comparing strings: a digit sorts after "-", so the digits before the "-"
// decide between IDs unless they are the same; then the occurrence's digits, read as a number
// padded on the right with zeros to ten digits, the shorter first, give their ordinal order. Any
// other ID (no load makes one) sorts the range as strings.
void SortOrdinal(std::span<std::string> ids, std::span<std::int32_t> positions) {
  struct Key {
    std::uint64_t occurrence;  // the padded number times 16 plus its digits; 0 for none
    std::uint32_t head;        // the rank of the digits before the "-"; 0 for an empty ID
    std::uint32_t at;
  };
  std::vector<Key> keys;
  keys.reserve(ids.size());
  std::vector<std::string_view> heads;  // each one once, numbered from 1 as first seen
  std::unordered_map<std::string_view, std::uint32_t> head_numbers;
  std::uint32_t number = 0;  // of the head of the ID before, most often the same
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string_view id = ids[i];
    const std::size_t dash = id.find('-');
    const std::string_view head = id.substr(0, dash);
    const std::string_view tail = dash == std::string_view::npos ? "" : id.substr(dash + 1);
    const bool made = id.empty() || (!head.empty() && AllDigits(head) &&
                                     (dash == std::string_view::npos ||
                                      (!tail.empty() && tail.size() <= 10 && AllDigits(tail))));
    if (!made) break;
    if (!id.empty() && (number == 0 || head != heads[number - 1])) {
      number = head_numbers.try_emplace(head, static_cast<std::uint32_t>(heads.size() + 1))
                   .first->second;
      if (number > heads.size()) heads.push_back(head);
    }
    std::uint64_t occurrence = 0;
    for (const char c : tail) occurrence = occurrence * 10 + static_cast<std::uint64_t>(c - '0');
    for (std::size_t d = tail.size(); d < 10; ++d) occurrence *= 10;
    keys.push_back({tail.empty() ? 0 : occurrence * 16 + tail.size(), id.empty() ? 0 : number,
                    static_cast<std::uint32_t>(i)});
  }
  if (keys.size() < ids.size()) {
    keys.resize(ids.size());
    for (std::uint32_t i = 0; i < keys.size(); ++i) keys[i].at = i;
    std::ranges::sort(keys, [&](const Key& a, const Key& b) { return ids[a.at] < ids[b.at]; });
  } else {
    // The heads' numbers in the order of the heads, so that a head's number becomes its rank.
    std::vector<std::uint32_t> ranked(heads.size());
    std::iota(ranked.begin(), ranked.end(), 0u);
    std::ranges::sort(ranked,
                      [&](std::uint32_t a, std::uint32_t b) { return heads[a] < heads[b]; });
    std::vector<std::uint32_t> rank(heads.size());
    for (std::uint32_t r = 0; r < ranked.size(); ++r) rank[ranked[r]] = r + 1;
    for (Key& key : keys) {
      if (key.head != 0) key.head = rank[key.head - 1];
    }
    std::ranges::sort(keys, [](const Key& a, const Key& b) {
      return std::tie(a.head, a.occurrence) < std::tie(b.head, b.occurrence);
    });
  }
  // The IDs put where they go in place, cycle by cycle: place i takes the ID at keys[i].at.
  const bool with_positions = !positions.empty();
  for (std::uint32_t start = 0; start < keys.size(); ++start) {
    if (keys[start].at == start) continue;
    std::string first = std::move(ids[start]);
    const std::int32_t first_position = with_positions ? positions[start] : 0;
    std::uint32_t place = start;
    for (std::uint32_t from = keys[place].at; from != start; from = keys[place].at) {
      ids[place] = std::move(ids[from]);
      if (with_positions) positions[place] = positions[from];
      keys[place].at = place;
      place = from;
    }
    ids[place] = std::move(first);
    if (with_positions) positions[place] = first_position;
    keys[place].at = place;
  }
}

// The file, or null with the reason in failure.
std::unique_ptr<FileSource> OpenFile(const std::string& path, LoadFailure& failure) {
  failure = {};
  FileSource::OpenError error = FileSource::OpenError::None;
  std::unique_ptr<FileSource> file = FileSource::Open(path, error);
  switch (error) {
    case FileSource::OpenError::None:
      break;
    case FileSource::OpenError::NotFound:
      failure = Refuse(Refusal::NoSuchFile);
      break;
    case FileSource::OpenError::NotRegularFile:
      failure = Refuse(Refusal::NotRegularFile);
      break;
    case FileSource::OpenError::CannotOpen:
      failure = Refuse(Refusal::CannotOpen);
      break;
  }
  return file;
}

}  // namespace

IconDocument::IconDocument(std::weak_ptr<host::MessageBoxService> messages)
    : m_Messages(std::move(messages)) {}

// The list is made on first request. The result refers to the member, so after a Clear it names
// the new list, while a copied pointer keeps the old one.
const std::shared_ptr<cImages>& IconDocument::Images() {
  if (m_Images == nullptr) m_Images = std::make_shared<cImages>(m_Messages);
  return m_Images;
}

// Each is made in a buffer on the stack and copied once: a load makes one of each an image.

std::string IconDocument::MakeImageID(std::int32_t iWidth, std::int32_t iHeight,
                                      std::int32_t iBPP) {
  std::array<char, 36> id{};
  char* end = ZeroPadded(ZeroPadded(ZeroPadded(id.data(), iWidth, 3), iHeight, 3), iBPP, 2);
  return {id.data(), end};
}

std::string IconDocument::MakeUniqueImageID(const std::string& sID, std::int32_t occurrence) {
  if (occurrence <= 1) return sID;
  std::array<char, 12> suffix{'-'};
  char* end = std::to_chars(suffix.data() + 1, suffix.data() + suffix.size(), occurrence).ptr;
  std::string id;
  id.reserve(sID.size() + static_cast<std::size_t>(end - suffix.data()));
  return id.append(sID).append(suffix.data(), static_cast<std::size_t>(end - suffix.data()));
}

std::string IconDocument::MakeImageText(std::int32_t iWidth, std::int32_t iHeight,
                                        std::int32_t iBPP) {
  std::array<char, 36> text{};
  char* end = std::to_chars(text.data(), text.data() + 11, iWidth).ptr;
  *end++ = 'x';
  end = std::to_chars(end, end + 11, iHeight).ptr;
  *end++ = ' ';
  const std::string_view word = DepthWord(iBPP);
  end = std::copy(word.begin(), word.end(), end);
  return {text.data(), end};
}

void IconDocument::Clear() {
  m_Images = std::make_shared<cImages>(m_Messages);
  m_IDs = std::make_shared<std::vector<std::string>>();
  m_Positions.clear();
  m_PositionsOf = nullptr;
  m_Animation.reset();
  m_Xcursor.reset();
  m_Notes.clear();
  m_ResourceType = 1;
  m_ItemsCount = 0;
}

void IconDocument::SortIDs() {
  if (m_ItemsCount <= 0) return;
  // The positions move with their IDs while they hold; else they are given up.
  if (!PositionsHold()) m_Positions.clear();
  const auto positions_of = [&](std::size_t from, std::size_t count) {
    return m_Positions.empty() ? std::span<std::int32_t>()
                               : std::span<std::int32_t>(m_Positions).subspan(from, count);
  };
  // IDs that compare equal are equal strings, so any correct sort gives the order an exchange
  // sort gives.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(m_ItemsCount), m_IDs->size());
  if (m_Animation != nullptr) {
    // Frame by frame, so that the display order is the frame order however many frames share
    // an ID (an ordinal sort would put "-10" before "-2").
    std::size_t from = 0;
    for (const IconAnimation::Frame& frame : m_Animation->frames) {
      const std::size_t images = frame.image_ids.size();
      SortOrdinal(std::span(*m_IDs).subspan(from, images), positions_of(from, images));
      from += images;
    }
    return;
  }
  SortOrdinal(std::span(*m_IDs).first(count), positions_of(0, count));
}

bool IconDocument::PositionsHold() const {
  return m_Images != nullptr && m_PositionsOf == m_Images.get() &&
         m_PositionsAt == m_Images->Changes() && m_Positions.size() == m_IDs->size();
}

std::vector<const cImage*> IconDocument::ImagesInIDOrder() {
  const cImages& images = *Images();
  const std::vector<std::string>& ids = *m_IDs;
  const auto count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(m_ItemsCount, 0)), ids.size());
  const bool positions_hold = PositionsHold();
  std::vector<const cImage*> found(count);
  for (std::size_t i = 0; i < count; ++i) {
    found[i] =
        positions_hold ? images.ItemAt(m_Positions[i] + 1).get() : images.ItemByKey(ids[i]).get();
  }
  return found;
}

namespace {

// What a PNG file is called by its name, when it is to be read: "named .ico" or "named .cur"
// (in any case); empty for any other name.
std::string PngFileName(const std::string& sFileName, PngFiles png_files) {
  std::string extension = std::filesystem::path(sFileName).extension().string();
  std::string lower = extension;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (png_files == PngFiles::Refuse || (lower != ".ico" && lower != ".cur")) return {};
  return "named " + extension;
}

}  // namespace

bool IconDocument::LoadIconFile(const std::string& sFileName, PngDecoding decoding,
                                PngFiles png_files) {
  m_Notes.clear();
  const std::unique_ptr<FileSource> file = OpenFile(sFileName, m_LastFailure);
  if (file == nullptr) return false;
  IconLoad load(*this, *file, decoding);
  load.ReadPngFileAs(PngFileName(sFileName, png_files));
  return load.Run();
}

bool IconDocument::LoadIconData(std::span<const std::uint8_t> bytes, PngDecoding decoding,
                                PngFiles png_files, const std::string& file_name) {
  m_LastFailure = {};
  MemorySource source(bytes);
  IconLoad load(*this, source, decoding);
  load.ReadPngFileAs(PngFileName(file_name, png_files));
  return load.Run();
}

bool IconDocument::LoadIconFileFacts(const std::string& sFileName, PngFiles png_files) {
  m_Notes.clear();
  const std::unique_ptr<FileSource> file = OpenFile(sFileName, m_LastFailure);
  if (file == nullptr) return false;
  IconLoad load(*this, *file, IconLoad::Reading::FactsOnly);
  load.ReadPngFileAs(PngFileName(sFileName, png_files));
  return load.Run();
}

bool IconDocument::LoadIconDataFacts(std::span<const std::uint8_t> bytes) {
  m_LastFailure = {};
  MemorySource source(bytes);
  return IconLoad(*this, source, IconLoad::Reading::FactsOnly).Run();
}

}  // namespace morvane
