#include "document/functions.h"

#include <sys/stat.h>

namespace morvane::mFunctions {

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::string WhyNotLoaded(const std::string& path, const IconDocument& document) {
  return FileExists(path) ? document.LastFailure().detail : std::string(kNoSuchFile);
}

}  // namespace morvane::mFunctions
