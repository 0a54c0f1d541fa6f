// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Device contexts, DIB sections and colour tables of the graphics platform. Every call returns
// 0 or False on failure and never throws; unknown and stale handles make a call fail.
//
// Threads: any number of threads may call the platform at once, each on objects of its own. An
// object (device context, bitmap, brush, font) is used by one thread at a time; it may be handed
// to another thread, which then uses it alone. The stock bitmap and the stock font are shared by
// all and never change. GetLastError is per thread.
#pragma once

#include <cstdint>

#include "morvane/platform/export.h"
#include "morvane/platform/gdi_types.h"

namespace morvane::platform {

// A memory device context compatible with hdc (0: with the screen). It holds a 1 x 1
// monochrome stock bitmap and the stock font until others are selected into it.
MORVANE_EXPORT HDC CreateCompatibleDC(HDC hdc);
MORVANE_EXPORT BOOL DeleteDC(HDC hdc);

// A bottom-up bitmap of 1, 4, 8, 16, 24 or 32 bpp (positive height, uncompressed, one plane,
// DIB_RGB_COLORS, no section handle) with zero-filled pixel memory, whose address goes to
// *bits. The colour table is taken from info->bmiColors (biClrUsed entries, or all 2^bpp when
// it is 0). Sizes beyond the platform limits fail with ERROR_NOT_ENOUGH_MEMORY before any
// memory is committed; malformed headers fail with ERROR_INVALID_PARAMETER.
MORVANE_EXPORT HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, std::uint32_t usage,
                                        void** bits, HANDLE section, std::uint32_t offset);

// Selects a bitmap or a font into a memory device context and returns the one of that kind it
// held, or 0 when either handle is unknown or the bitmap is already selected into another
// device context. A font may be selected into any number of device contexts at once.
MORVANE_EXPORT HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);

// Deletes a bitmap, a brush or a font. Bitmaps and fonts cannot be deleted while selected into a
// device context (ERROR_INVALID_PARAMETER), so no device context is left holding a stale
// handle; the stock bitmap and the stock font are never deleted (the call succeeds and does
// nothing).
MORVANE_EXPORT BOOL DeleteObject(HGDIOBJ object);

// Colour table of the bitmap selected into hdc: entries first .. first + count - 1, clipped to
// the table. Returns the number of entries copied, 0 on failure.
MORVANE_EXPORT std::uint32_t SetDIBColorTable(HDC hdc, std::uint32_t first, std::uint32_t count,
                                              const RGBQUAD* colors);
MORVANE_EXPORT std::uint32_t GetDIBColorTable(HDC hdc, std::uint32_t first, std::uint32_t count,
                                              RGBQUAD* colors);

// Why the last failing call of this thread failed (ERROR_* codes).
MORVANE_EXPORT std::uint32_t GetLastError();
MORVANE_EXPORT void SetLastError(std::uint32_t error);

}  // namespace morvane::platform
