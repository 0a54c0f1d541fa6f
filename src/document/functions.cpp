// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "document/file_kind.h"

namespace morvane::mFunctions {
namespace {

// Only bytes the reader read and found wanting are worth a look at what they are.
bool ReaderRejected(const LoadFailure& failure) {
  return failure.error == LoadError::NoImages || failure.error == LoadError::BadImage;
}

// The first bytes of a regular file, opened as the reader opens it (never blocking), and its size.
bool ReadHead(const std::string& path, std::vector<std::uint8_t>& head, std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool read = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size = static_cast<std::uint64_t>(info.st_size);
    head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kFileKindHeadBytes)));
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    read = got >= 0;
  }
  ::close(fd);
  return read;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::string WhyNotLoaded(const std::string& path, const IconDocument& document) {
  if (!FileExists(path)) return std::string(kNoSuchFile);
  const LoadFailure& failure = document.LastFailure();
  std::vector<std::uint8_t> head;
  std::uint64_t size = 0;
  if (!ReaderRejected(failure) || !ReadHead(path, head, size)) return failure.detail;
  return DescribeFileKind(head, size).value_or(failure.detail);
}

std::string WhyNotLoaded(std::span<const std::uint8_t> bytes, const IconDocument& document) {
  const LoadFailure& failure = document.LastFailure();
  if (!ReaderRejected(failure)) return failure.detail;
  return DescribeFileKind(bytes.first(std::min(bytes.size(), kFileKindHeadBytes)), bytes.size())
      .value_or(failure.detail);
}

}  // namespace morvane::mFunctions
