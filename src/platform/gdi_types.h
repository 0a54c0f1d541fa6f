// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Types and constants of the graphics platform: handles, bitmap headers, colour-table entries.
#pragma once

#include <cstdint>

namespace morvane::platform {

// Handles are 32-bit values issued by the handle table, so they fit a Long. 0 is never a handle.
using HANDLE = std::int32_t;
using HGDIOBJ = HANDLE;
using HDC = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HFONT = HANDLE;
using BOOL = std::int32_t;       // 0 is False; any other value True
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

inline constexpr BOOL kFalse = 0;
inline constexpr BOOL kTrue = 1;

// Colour-table usage of CreateDIBSection.
inline constexpr std::uint32_t DIB_RGB_COLORS = 0;
// Compression of an uncompressed bitmap.
inline constexpr std::uint32_t BI_RGB = 0;

// Error codes reported through GetLastError.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;

// A rectangle whose right and bottom edges are excluded.
struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  friend bool operator==(const RECT&, const RECT&) = default;
};

struct SIZE {
  std::int32_t cx;
  std::int32_t cy;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return COLORREF{r} | COLORREF{g} << 8 | COLORREF{b} << 16;
}

struct RGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// The 40-byte bitmap information header, in the byte layout of icon files and DIBs.
struct BITMAPINFOHEADER {
  std::int32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// A header followed by a colour table with room for the largest table (8 bpp).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};

}  // namespace morvane::platform
