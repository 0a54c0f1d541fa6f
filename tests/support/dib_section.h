// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A DIB section selected into a memory device context of its own, as the control's surfaces
// are, for tests and benchmarks that draw through the platform. Rows are bottom-up, each padded
// to four bytes. Header only, so that builds of the graphics cores alone can use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"

namespace morvane::test_support {

class DibSection {
 public:
  DibSection(std::int32_t width, std::int32_t height, std::int32_t bpp)
      : stride_((width * bpp + 31) / 32 * 4), height_(height) {
    dc_ = platform::CreateCompatibleDC(0);
    platform::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<std::uint16_t>(bpp);
    void* memory = nullptr;
    bitmap_ = platform::CreateDIBSection(dc_, &info, platform::DIB_RGB_COLORS, &memory, 0, 0);
    bits_ = static_cast<std::uint8_t*>(memory);
    platform::SelectObject(dc_, bitmap_);
  }
  ~DibSection() {
    platform::DeleteDC(dc_);
    platform::DeleteObject(bitmap_);
  }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  platform::HDC dc() const { return dc_; }
  std::uint8_t* bits() const { return bits_; }
  std::int32_t stride() const { return stride_; }
  // Bytes of all rows.
  std::size_t size() const { return static_cast<std::size_t>(stride_) * height_; }

 private:
  std::int32_t stride_, height_;
  platform::HDC dc_ = 0;
  platform::HBITMAP bitmap_ = 0;
  std::uint8_t* bits_ = nullptr;
};

}  // namespace morvane::test_support
