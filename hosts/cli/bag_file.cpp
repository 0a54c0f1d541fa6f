// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/bag_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace morvane::cli {
namespace {

// Closes the descriptor it holds when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  // The close's own result, for a file that was written.
  bool Close() { return ::close(std::exchange(fd, -1)) == 0; }
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string Why(int error) {
  return std::strerror(error);
}

}  // namespace

std::optional<host::MemoryPropertyBag> ReadBagFile(const std::string& path, std::string* error) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    *error = errno == ENOENT || errno == ENOTDIR ? "no such file"
             : errno == EISDIR                   ? "not a regular file"
                                                 : "cannot be read: " + Why(errno);
    return std::nullopt;
  }
  struct stat info {};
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
  text.resize(got);
  return host::MemoryPropertyBag::FromText(text, error);
}

bool WriteBagFile(const std::string& path, std::string_view text, std::string* error) {
  const auto failed = [&](int code) {
    *error = "cannot write " + path + ": " + Why(code);
    return false;
  };
  // A link is followed, so the file it names is the one replaced.
  char resolved[PATH_MAX];
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    Descriptor device{::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)};
    if (device.fd < 0) return failed(errno);
    if (!WriteAll(device.fd, text)) return failed(errno);
    if (!device.Close()) return failed(errno);
    return true;
  }
  const std::string target = exists && ::realpath(path.c_str(), resolved) != nullptr
                                 ? std::string(resolved)
                                 : path;
  std::string temporary;
  Descriptor file{-1};
  for (int attempt = 0; file.fd < 0; ++attempt) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (file.fd < 0 && (errno != EEXIST || attempt == 100)) return failed(errno);
  }
  if (exists) ::fchmod(file.fd, info.st_mode & 07777);  // the replaced file's, whatever the umask
  const bool written = WriteAll(file.fd, text) && ::fsync(file.fd) == 0;
  const int write_error = errno;
  if (!file.Close() || !written) {
    const int code = written ? errno : write_error;
    ::unlink(temporary.c_str());
    return failed(code);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return failed(code);
  }
  return true;
}

}  // namespace morvane::cli
