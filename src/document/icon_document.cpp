// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/icon_document.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "document/icon_load_p.h"
#include "formats/byte_source.h"
#include "formats/refusals.h"

namespace morvane {
namespace {

// Decimal with at least `digits` digits; a minus sign goes before the zeros.
std::string ZeroPadded(std::int32_t value, std::size_t digits) {
  const std::int64_t wide = value;
  std::string text = std::to_string(wide < 0 ? -wide : wide);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  if (wide < 0) text.insert(0, 1, '-');
  return text;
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

const std::shared_ptr<cImages>& IconDocument::Images() {
  if (m_Images == nullptr) m_Images = std::make_shared<cImages>(m_Messages);
  return m_Images;
}

std::string IconDocument::MakeImageID(std::int32_t iWidth, std::int32_t iHeight,
                                      std::int32_t iBPP) {
  return ZeroPadded(iWidth, 3) + ZeroPadded(iHeight, 3) + ZeroPadded(iBPP, 2);
}

std::string IconDocument::MakeUniqueImageID(const std::string& sID, std::int32_t occurrence) {
  return occurrence <= 1 ? sID : sID + "-" + std::to_string(occurrence);
}

std::string IconDocument::MakeImageText(std::int32_t iWidth, std::int32_t iHeight,
                                        std::int32_t iBPP) {
  return std::to_string(iWidth) + "x" + std::to_string(iHeight) + " " + DepthWord(iBPP);
}

void IconDocument::Clear() {
  m_Images = std::make_shared<cImages>(m_Messages);
  m_IDs = std::make_shared<std::vector<std::string>>();
  m_Animation.reset();
  m_Xcursor.reset();
  m_Notes.clear();
  m_ResourceType = 1;
  m_ItemsCount = 0;
}

void IconDocument::SortIDs() {
  if (m_ItemsCount <= 0) return;
  // IDs that compare equal are equal strings, so any correct sort gives the order an exchange
  // sort gives.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(m_ItemsCount), m_IDs->size());
  if (m_Animation != nullptr) {
    // Frame by frame, so that the display order is the frame order however many frames share
    // an ID (an ordinal sort would put "-10" before "-2").
    auto from = m_IDs->begin();
    for (const IconAnimation::Frame& frame : m_Animation->frames) {
      const auto to = from + static_cast<std::ptrdiff_t>(frame.image_ids.size());
      std::sort(from, to);
      from = to;
    }
    return;
  }
  std::sort(m_IDs->begin(), m_IDs->begin() + static_cast<std::ptrdiff_t>(count));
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
