// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/bag_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvane::cli {
namespace {

// Closes the descriptor it holds when it goes out of scope.
struct Descriptor {
  int fd;
  // A copy would close the same descriptor a second time, so ReadBagFile builds its one instance
  // in place.
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Why(int error) {
  return std::strerror(error);
}

}  // namespace

std::optional<host::MemoryPropertyBag> ReadBagFile(const std::string& path, std::string* error) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat could reject it.
  // O_NOCTTY keeps a terminal path from becoming the controlling terminal.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    *error = errno == ENOENT || errno == ENOTDIR ? "no such file"
             : errno == EISDIR                   ? "not a regular file"
                                                 : "cannot be read: " + Why(errno);
    return std::nullopt;
  }
  struct stat info {};
  // A directory opens read-only without an error, so it is caught here. Asking the descriptor, not
  // the path, checks the very file that is read below.
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = "not a regular file";
    return std::nullopt;
  }
  const std::string too_large =
      "larger than the " + std::to_string(kMaxBagFileBytes >> 10) + " KiB a bag file may hold";
  if (static_cast<std::uint64_t>(info.st_size) > kMaxBagFileBytes) {
    *error = too_large;
    return std::nullopt;
  }
  // One byte more than the limit tells a file that grew since the fstat.
  std::string text(kMaxBagFileBytes + 1, '\0');
  std::size_t got = 0;
  // A read may return less than asked, so the loop runs until end of file or a full buffer. A full
  // buffer means 1048577 bytes, one over the limit.
  while (got < text.size()) {
    const ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot be read: " + Why(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kMaxBagFileBytes) {
    *error = too_large;
    return std::nullopt;
  }
  // Cuts the unused zero fill, so the parser sees only the file's own bytes.
  text.resize(got);
  return host::MemoryPropertyBag::FromText(text, error);
}

}  // namespace morvane::cli
