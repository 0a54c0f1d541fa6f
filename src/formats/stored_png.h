// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The PNG streams a loaded file stores, copied as the file holds them, for a tool that writes an
// image's PNG data unchanged rather than decoding and encoding it again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "morvane/formats/image_storage.h"
#include "morvane/platform/export.h"

namespace morvane {

class ByteSource;

class MORVANE_EXPORT StoredPngs {
 public:
  // Of the file at path, opened on the first copy; or of bytes in memory, which must outlive
  // this.
  explicit StoredPngs(std::string path);
  explicit StoredPngs(std::span<const std::uint8_t> bytes);
  ~StoredPngs();
  StoredPngs(const StoredPngs&) = delete;
  StoredPngs& operator=(const StoredPngs&) = delete;

  // Chunks a copied stream may hold, its signature's IHDR and IEND included.
  static constexpr std::int64_t kMaxChunks = 1 << 16;

  // The stream of the image stored as PNG, from its signature through its IEND chunk, when it
  // is whole where the image may have its bytes (storage.end), no longer than the image's
  // allowance (what the reader itself goes through for it), of at most kMaxChunks chunks, and
  // each chunk has the CRC it claims; null otherwise. The chunks are walked through a buffer, and
  // a stream that several images point at is walked and copied once, the copy shared.
  std::shared_ptr<const std::vector<std::uint8_t>> Copy(const ImageStorage& storage);

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> Walk(const ImageStorage& storage);

  std::string path_;
  std::unique_ptr<ByteSource> source_;
  bool opened_ = false;
  // Each stream walked, by its offset and end: its copy, or null when it is not copied.
  std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<const std::vector<std::uint8_t>>>
      walked_;
};

}  // namespace morvane
