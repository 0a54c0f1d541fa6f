// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Why a load of an icon or cursor file failed, for hosts that explain it to a person.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

enum class LoadError {
  None,
  NotFound,        // no such file
  NotRegularFile,  // a directory, a FIFO, a device
  CannotOpen,      // the file exists but cannot be opened
  ReadFailed,      // an I/O error while reading
  NoImages,        // the directory lists no images
  BadImage,        // an image whose header the platform refuses, or PNG data that does not decode
  OverLimit,       // an image, or all of them together, beyond the surface or PNG data limits
};

struct LoadFailure {
  LoadError error = LoadError::None;
  std::int32_t image = -1;  // file-order index of the image concerned, -1 for the file itself
  std::string detail;       // one line for a person: what was wrong
  // What the file is instead, from the bytes the load read, when they are no icon or cursor file
  // or one cut short ("a PNG image, not an icon or cursor file"); empty otherwise.
  std::string file_kind;
};

}  // namespace morvane
