#include "cli/bag_file.h"

#include <fstream>
#include <sstream>

namespace morvane::cli {

std::optional<host::MemoryPropertyBag> ReadBagFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return host::MemoryPropertyBag::FromText(text.str(), error);
}

}  // namespace morvane::cli
