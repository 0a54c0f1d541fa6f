// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The module's resources: the bitmap a host's toolbox shows for the control, and the version.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvane::automation {

// The toolbox bitmap: 16 x 15 pixels at 8 bits per pixel, a list with a scroll bar, its first
// row an image with its caption, its second row selected.
inline constexpr std::int32_t kToolboxBitmapId = 30000;

// The bitmap resource with that identifier as the bytes of a BMP file (file header, 40-byte
// information header, 256-entry colour table, rows bottom-up); empty for an identifier the
// module has no bitmap for.
std::span<const std::uint8_t> BitmapResource(std::int32_t id);

struct VersionResource {
  std::array<std::uint16_t, 4> file_version;
  std::array<std::uint16_t, 4> product_version;
  std::string_view text;  // the version as people read it
  std::uint16_t language;
  std::uint16_t code_page;
  bool self_registering;  // the module registers itself through DllRegisterServer
};

inline constexpr VersionResource kModuleVersion{{2, 1, 0, 0}, {2, 1, 0, 0}, "2.01",
                                                0x0409,       1200,         true};

}  // namespace morvane::automation
