// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace morvane::host {
namespace {

// A name beside target that no one can predict, so a planted file or link cannot be in its way.
// The target's own name is shortened so that the temporary's fits where the target's does.
std::string TemporaryBeside(const std::string& target) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // The kernel's randomness: no generator to seed, and no processor probe at start-up.
  std::array<std::uint8_t, 12> random{};
  if (::getentropy(random.data(), random.size()) != 0) {
    random.fill(0);  // the exclusive open still refuses a name that is taken
  }
  constexpr std::size_t kNameKept = 200;
  const std::size_t slash = target.rfind('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target.substr(0, name_at) + ".";
  name += target.substr(name_at, kNameKept);
  name += ".tmp-";
  for (const std::uint8_t byte : random) name += kDigits[byte % (sizeof kDigits - 1)];
  return name;
}

// The program's standard output or error when path leads to it (as /dev/stdout does): the
// descriptor, else -1. Writing there goes where the program's output goes already, so a link
// that leads there is written through; any other link is replaced.
int StandardStreamAt(const std::string& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return -1;
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open {};
    if (::fstat(stream, &open) == 0 && open.st_dev == target.st_dev &&
        open.st_ino == target.st_ino) {
      return stream;
    }
  }
  return -1;
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

}  // namespace

OutputFile::OutputFile(std::string path, Existing existing)
    : path_(std::move(path)), existing_(existing) {}

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Fail(int code) {
  error_ = "cannot write " + path_ + ": " + std::strerror(code);
  Discard();
  return false;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    if (in_place_regular_) (void)::ftruncate(fd_, 0);
    ::close(fd_);
  }
  fd_ = -1;
  in_place_regular_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

// Opens the existing target itself, never through a link; without blocking, so a pipe with no
// reader or a planted one fails at once rather than hanging. A regular file must still be empty.
bool OutputFile::OpenInPlace(bool regular) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return Fail(errno);
  struct stat opened {};
  if (::fstat(fd_, &opened) != 0) return Fail(errno);
  if (S_ISREG(opened.st_mode) != regular || (regular && opened.st_size != 0)) return Fail(EEXIST);
  in_place_regular_ = regular;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return Fail(errno);
  return true;
}

bool OutputFile::Open() {
  Discard();
  error_.clear();
  if (path_.empty()) return Fail(ENOENT);
  struct stat existing {};
  const bool exists = ::lstat(path_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Fail(EISDIR);
  if (exists && S_ISLNK(existing.st_mode)) {
    if (const int stream = StandardStreamAt(path_); stream >= 0) {
      fd_ = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
      return fd_ >= 0 || Fail(errno);
    }
  }
  if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    return OpenInPlace(false);
  }
  // Only a file of one name: an empty file linked in from elsewhere is replaced, not filled.
  if (exists && S_ISREG(existing.st_mode) && existing.st_size == 0 && existing.st_nlink == 1 &&
      existing_ == Existing::kFillIfEmpty) {
    return OpenInPlace(true);
  }
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ = TemporaryBeside(path_);
    fd_ = ::open(temporary_.c_str(), kCreateFlags, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt == 16)) {
      const int code = errno;
      temporary_.clear();
      return Fail(code);
    }
  }
  // A replaced regular file's permissions are kept, whatever the umask; not its set-ID bits.
  if (exists && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 0777);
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
  // Devices and pipes cannot be flushed (EINVAL), and need not be.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return Fail(errno);
  if (temporary_.empty()) {
    in_place_regular_ = false;
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 || Fail(errno);
  }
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

void IgnoreFileSizeLimitSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace morvane::host
