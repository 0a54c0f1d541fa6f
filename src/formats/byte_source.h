// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Positioned reads from a file or from memory, the way the icon reader takes its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace morvane {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills out with the bytes from offset on; what lies beyond the end is zero. False only on an
  // I/O error.
  [[nodiscard]] virtual bool ReadAt(std::int64_t offset, std::span<std::uint8_t> out) = 0;
  virtual std::int64_t size() const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ReadAt(std::int64_t offset, std::span<std::uint8_t> out) override;
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The bytes [offset, offset + size) of another source, as a source of their own: what lies
// beyond its end is zero even where the other source goes on.
class SliceSource final : public ByteSource {
 public:
  SliceSource(ByteSource& whole, std::int64_t offset, std::int64_t size)
      : whole_(whole), offset_(offset), size_(size) {}
  bool ReadAt(std::int64_t offset, std::span<std::uint8_t> out) override;
  std::int64_t size() const override { return size_; }

 private:
  ByteSource& whole_;
  std::int64_t offset_;
  std::int64_t size_;
};

// A regular file opened for reading. Small reads are served from a window of the file; large
// ones go from the file straight into the caller's memory, so every byte is copied once.
class FileSource final : public ByteSource {
 public:
  enum class OpenError { None, NotFound, NotRegularFile, CannotOpen };

  // Opening never blocks: a FIFO or a device is refused as not a regular file.
  static std::unique_ptr<FileSource> Open(const std::string& path, OpenError& error);
  ~FileSource() override;

  bool ReadAt(std::int64_t offset, std::span<std::uint8_t> out) override;
  std::int64_t size() const override { return size_; }

 private:
  FileSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  [[nodiscard]] bool ReadFully(std::int64_t offset, std::uint8_t* out, std::size_t bytes,
                               std::size_t& got);

  static constexpr std::size_t kWindowBytes = 64 << 10;
  int fd_;
  std::int64_t size_;
  // kWindowBytes, or the whole file when it is smaller, once first used; never zeroed, as reads
  // fill what is used of it.
  std::unique_ptr<std::uint8_t[]> window_;
  std::size_t window_capacity_ = 0;
  std::size_t window_size_ = 0;  // of which this many hold the file from window_offset_
  std::int64_t window_offset_ = 0;
};

}  // namespace morvane
