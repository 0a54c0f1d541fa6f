// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvane {

bool MemorySource::ReadAt(std::int64_t offset, std::span<std::uint8_t> out) {
  std::size_t copied = 0;
  // Tested before the offset is cast to unsigned. A negative offset, or one at or past the end,
  // copies nothing and leaves the whole span to be zeroed.
  if (offset >= 0 && offset < size()) {
    copied = std::min(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
    // An empty span may have no memory at all, which memcpy must not be given.
    if (copied > 0) std::memcpy(out.data(), bytes_.data() + offset, copied);
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::uint8_t{0});
  return true;
}

// Cuts the read to the slice, then shifts it into the other source. For a slice of 10 bytes at
// 100, reading 8 at 6 takes the bytes 106 to 109 and adds four zeros.
bool SliceSource::ReadAt(std::int64_t offset, std::span<std::uint8_t> out) {
  std::size_t inside = 0;
  if (offset >= 0 && offset < size_) {
    inside = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), size_ - offset));
    if (inside > 0 && !whole_.ReadAt(offset_ + offset, out.first(inside))) return false;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(inside), out.end(), std::uint8_t{0});
  return true;
}

namespace {

// procfs and sysfs make a file's text as it is read and give it the size 0: such a file is no
// file of bytes to load, as a pipe is not.
bool IsGeneratedFile(int fd, const struct stat& info) {
  constexpr decltype(statfs::f_type) kProcfs = 0x9fa0, kSysfs = 0x62656572;
  struct statfs system {};
  // The file system is asked only about files of size 0, so an ordinary empty file still opens.
  return info.st_size == 0 && ::fstatfs(fd, &system) == 0 &&
         (system.f_type == kProcfs || system.f_type == kSysfs);
}

}  // namespace

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, OpenError& error) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The kind of file is checked afterwards on the
  // descriptor, so the check and the reads concern the same file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT || errno == ENOTDIR ? OpenError::NotFound
            : errno == EISDIR                   ? OpenError::NotRegularFile
                                                : OpenError::CannotOpen;
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || IsGeneratedFile(fd, info)) {
    error = OpenError::NotRegularFile;
    ::close(fd);
    return nullptr;
  }
  error = OpenError::None;
  // The size is fixed here; reads are cut to it even if the file grows later.
  return std::unique_ptr<FileSource>(new FileSource(fd, info.st_size));
}

FileSource::~FileSource() {
  ::close(fd_);
}

// One pread may give less than asked, so it repeats until all is read or the file ends. An early
// end still returns true, and got tells how much came.
bool FileSource::ReadFully(std::int64_t offset, std::uint8_t* out, std::size_t bytes,
                           std::size_t& got) {
  got = 0;
  while (got < bytes) {
    const ssize_t n = ::pread(fd_, out + got, bytes - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // the file became shorter than it was when opened
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool FileSource::ReadAt(std::int64_t offset, std::span<std::uint8_t> out) {
  if (out.empty()) return true;  // an empty span may have no memory, which memcpy must not get
  std::size_t copied = 0;
  if (offset >= 0 && offset < size_) {
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), size_ - offset));
    const std::int64_t window_end = window_offset_ + static_cast<std::int64_t>(window_size_);
    // The window serves a read only when it holds all of it. With a window of 0 to 65536, 100
    // bytes at 65500 would end at 65600, so the window is filled anew from 65500.
    if (offset >= window_offset_ && offset + static_cast<std::int64_t>(wanted) <= window_end) {
      std::memcpy(out.data(), window_.get() + (offset - window_offset_), wanted);
      copied = wanted;
    } else if (wanted >= kWindowBytes) {
      if (!ReadFully(offset, out.data(), wanted, copied)) return false;
    } else {
      if (window_ == nullptr) {
        // A read that gets here is shorter than kWindowBytes and ends within the file, so it fits
        // this capacity in either case.
        window_capacity_ = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kWindowBytes), size_));
        window_ = std::make_unique_for_overwrite<std::uint8_t[]>(window_capacity_);
      }
      // The fill overwrites the old bytes, so the window must stop claiming them before it starts.
      window_size_ = 0;
      if (!ReadFully(offset, window_.get(), window_capacity_, window_size_)) {
        // ReadFully may have counted some bytes before the error, while window_offset_ still names
        // the old place; without this a later read could take them for the old ones.
        window_size_ = 0;
        return false;
      }
      window_offset_ = offset;
      // Less than wanted when the file has shrunk; the fill below zeroes the rest.
      copied = std::min(wanted, window_size_);
      std::memcpy(out.data(), window_.get(), copied);
    }
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::uint8_t{0});
  return true;
}

}  // namespace morvane
