// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

namespace morvane::host {
namespace {

// A name beside target that no one can predict, so a planted file or link cannot be in its way.
std::string TemporaryBeside(const std::string& target) {
  // On the heap: the library's thread-local block stays small enough for a program to load
  // it late (dlopen), as plugin hosts do.
  static thread_local const std::unique_ptr<std::mt19937_64> random =
      std::make_unique<std::mt19937_64>(std::random_device{}());
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  const std::size_t slash = target.rfind('/');
  std::string name = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".";
  name += target.substr(slash == std::string::npos ? 0 : slash + 1);
  name += ".tmp-";
  for (int i = 0; i < 12; ++i) name += kDigits[(*random)() % (sizeof kDigits - 1)];
  return name;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Fail(int code) {
  error_ = "cannot write " + path_ + ": " + std::strerror(code);
  Discard();
  return false;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Open() {
  Discard();
  error_.clear();
  if (path_.empty()) return Fail(ENOENT);
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ = TemporaryBeside(path_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt == 16)) {
      const int code = errno;
      temporary_.clear();
      return Fail(code);
    }
  }
  // An existing regular file keeps its permissions, whatever the umask.
  struct stat existing {};
  if (::lstat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd_, existing.st_mode & 07777);
  }
  return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return error_.empty() ? Fail(EBADF) : false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail(written < 0 ? errno : ENOSPC);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::Commit() {
  if (fd_ < 0) return error_.empty() ? Fail(EBADF) : false;
  if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  return true;
}

std::string WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  OutputFile file(path);
  if (file.Open() && file.Write(bytes) && file.Commit()) return {};
  return file.Error();
}

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace morvane::host
