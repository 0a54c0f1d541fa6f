// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/stored_png.h"

#include <algorithm>
#include <array>

#include "formats/byte_source.h"
#include "formats/png_stream.h"

namespace morvane {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The CRC-32 of PNG chunks (ISO 3309), a byte at a time through a table.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Whether every chunk of the stream, after its signature, has the CRC it claims.
bool ChunkCrcsHold(std::span<const std::uint8_t> png) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = BigEndian32(&png[at]);
    if (length > png.size() - at - 12) return false;
    if (Crc32(png.subspan(at + 4, 4 + length)) != BigEndian32(&png[at + 8 + length])) return false;
    at += 12 + length;
  }
  return true;
}

}  // namespace

StoredPngs::StoredPngs(std::string path) : path_(std::move(path)) {}

StoredPngs::StoredPngs(std::span<const std::uint8_t> bytes)
    : source_(std::make_unique<MemorySource>(bytes)), opened_(true) {}

StoredPngs::~StoredPngs() = default;

std::shared_ptr<const std::vector<std::uint8_t>> StoredPngs::Copy(const ImageStorage& storage) {
  if (!storage.png) return nullptr;
  if (!opened_) {
    opened_ = true;
    FileSource::OpenError error = FileSource::OpenError::None;
    source_ = FileSource::Open(path_, error);
  }
  if (source_ == nullptr) return nullptr;
  const auto [slot, fresh] = walked_.try_emplace({storage.offset, storage.end});
  if (fresh) slot->second = Walk(storage);
  return slot->second;
}

std::shared_ptr<const std::vector<std::uint8_t>> StoredPngs::Walk(const ImageStorage& storage) {
  ByteSource& source = *source_;
  const std::int64_t end = std::min(storage.end, source.size());
  std::array<std::uint8_t, 8 + 8 + 13> head{};
  if (storage.offset < 0 || storage.offset + std::int64_t{head.size()} > end ||
      !source.ReadAt(storage.offset, head) || !PeekPng(head) || BigEndian32(&head[8]) != 13) {
    return nullptr;
  }
  const std::int64_t allowance =
      PngAllowance(std::span<const std::uint8_t, 13>(head.data() + 16, 13));
  // The chunks' headers, read through the source's window, up to IEND.
  std::int64_t at = storage.offset + 8;
  for (std::int64_t chunks = 1;; ++chunks) {
    std::array<std::uint8_t, 8> chunk{};
    if (chunks > kMaxChunks || at + 12 > end || !source.ReadAt(at, chunk)) return nullptr;
    const std::int64_t length = BigEndian32(chunk.data());
    at += 12 + length;
    if (at > end || at - storage.offset > allowance) return nullptr;
    // IEND is empty; one that claims data is no stream to copy, however much it claims.
    if (std::equal(chunk.begin() + 4, chunk.end(), "IEND")) {
      if (length != 0) return nullptr;
      break;
    }
  }
  auto png =
      std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(at - storage.offset));
  if (!source.ReadAt(storage.offset, *png) || !ChunkCrcsHold(*png)) return nullptr;
  return png;
}

}  // namespace morvane
