// Types and constants of the graphics platform: handles, bitmap headers, colour-table entries.
#pragma once

#include <cstdint>

namespace morvane::platform {

// Handles are 32-bit values issued by the handle table, so they fit a Long. 0 is never a handle.
using HANDLE = std::int32_t;
using HGDIOBJ = HANDLE;
using HDC = HANDLE;
using HBITMAP = HANDLE;
using BOOL = std::int32_t;  // 0 is False; any other value True

inline constexpr BOOL kFalse = 0;
inline constexpr BOOL kTrue = 1;

// Colour-table usage of CreateDIBSection.
inline constexpr std::uint32_t DIB_RGB_COLORS = 0;
// Compression of an uncompressed bitmap.
inline constexpr std::uint32_t BI_RGB = 0;

// Error codes reported through GetLastError.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;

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
