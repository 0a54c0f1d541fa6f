// Why a file did not load, in the words a person wants: what the file is when it is no icon or
// cursor file (a PNG, an animated cursor, text, a file cut short), else the reader's reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "document/icon_document.h"

namespace morvane::cli {

// For a file read from path.
std::string LoadFailureText(const std::string& path, const LoadFailure& failure);
// For bytes read from standard input.
std::string LoadFailureText(std::span<const std::uint8_t> bytes, const LoadFailure& failure);

}  // namespace morvane::cli
