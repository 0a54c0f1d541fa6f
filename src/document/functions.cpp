// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/functions.h"

#include <sys/stat.h>

namespace morvane::mFunctions {

bool FileExists(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a dangling link gives false, as does a path whose directory
  // may not be searched.
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::string WhyNotLoaded(const std::string& path, const IconDocument& document) {
  if (!FileExists(path)) return std::string(kNoSuchFile);
  // The empty span only picks the overload, which ignores its bytes: the answer comes from the
  // document's last failure, so call this before it loads anything else.
  return WhyNotLoaded(std::span<const std::uint8_t>(), document);
}

std::string WhyNotLoaded(std::span<const std::uint8_t> /*bytes*/, const IconDocument& document) {
  const LoadFailure& failure = document.LastFailure();
  return failure.file_kind.empty() ? failure.detail : failure.file_kind;
}

}  // namespace morvane::mFunctions
