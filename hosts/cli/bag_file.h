// Property bags kept in files, in the bag's text form.
#pragma once

#include <optional>
#include <string>

#include <morvane/host/property_bag.h>

namespace morvane::cli {

// The bag in the file, or nothing with why in error (the file cannot be read, or which line
// is bad).
std::optional<host::MemoryPropertyBag> ReadBagFile(const std::string& path, std::string* error);

}  // namespace morvane::cli
