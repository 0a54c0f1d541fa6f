// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Prints one line per drawing case: what was drawn and a digest of the destination's bytes.
// Built for two processors, the two outputs must be equal: scripts/cross-test-arm64 compares
// the x86-64 run with the arm64 one. Pixels come from std::mt19937, which gives the same
// numbers everywhere.
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/blit.h"
#include "platform/gdi.h"
#include "platform/resample_p.h"
#include "support/dib_section.h"

namespace {

namespace platform = morvane::platform;

// The product wraps modulo 2^64, which unsigned arithmetic defines, so equal bytes give equal
// digests on both processors.
std::uint64_t Digest(const std::uint8_t* bytes, std::size_t n) {
  std::uint64_t h = 14695981039346656037u;  // FNV-1a
  for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211u;
  return h;
}

// Advances the generator once per byte, so adding, resizing or reordering a case changes the
// pixels, and with them the digests, of the cases after it.
std::vector<std::uint8_t> RandomBytes(std::size_t n, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() >> 24);
  return bytes;
}

// Sizes of both images, then the rectangle drawn and the one read. Rectangles may reach outside
// their image, and extents may be negative.
struct Geometry {
  std::int32_t src_width, src_height, dest_width, dest_height;
  std::int32_t dest_x, dest_y, dest_w, dest_h, src_x, src_y, src_w, src_h;
};

// In the mirrored row both widths are negative, so the reversals cancel across; only the
// destination height is negative, so the picture is flipped top to bottom.
constexpr Geometry kGeometries[] = {
    {256, 256, 58, 58, 0, 0, 58, 58, 0, 0, 256, 256},   // the thumbnail box
    {16, 16, 58, 58, 0, 0, 58, 58, 0, 0, 16, 16},       // enlarged
    {37, 23, 41, 29, 3, 2, 35, 25, 1, 1, 33, 21},       // odd sizes
    {48, 48, 30, 30, -7, 5, 33, 31, 5, -3, 40, 50},     // partly outside both
    {24, 20, 30, 30, 28, 27, -25, -23, 22, 0, -20, 18}, // mirrored
    {9, 7, 40, 40, 1, 1, 38, 38, 0, 0, 9, 7},           // a large enlargement
    {200, 60, 17, 40, 0, 0, 17, 40, 0, 0, 200, 60},     // shrunk one way, grown the other
};

void ResampledCases(std::mt19937& random) {
  constexpr platform::Filter kFilters[] = {platform::Filter::Nearest, platform::Filter::Bilinear,
                                           platform::Filter::Bicubic, platform::Filter::WideBilinear,
                                           platform::Filter::WideBicubic};
  for (std::size_t g = 0; g < std::size(kGeometries); ++g) {
    const Geometry& c = kGeometries[g];
    // Widening the first factor makes the whole product std::size_t, so it cannot overflow 32
    // bits.
    const auto source = RandomBytes(4 * std::size_t(c.src_width) * c.src_height, random);
    for (const platform::Filter filter : kFilters) {
      for (const bool half : {false, true}) {
        for (const std::int32_t bpp : {3, 4}) {
          // The destination starts random and is digested whole, so a write outside the drawn
          // rectangle changes the result as well. Rows are packed: 41 pixels of 3 bytes give a
          // stride of 123, not a multiple of four.
          auto dest = RandomBytes(std::size_t(bpp) * c.dest_width * c.dest_height, random);
          platform::DrawScaled({source.data(), 4 * c.src_width, c.src_width, c.src_height},
                               {dest.data(), bpp * c.dest_width, c.dest_width, c.dest_height, bpp},
                               {c.dest_x, c.dest_y, c.dest_w, c.dest_h, c.src_x, c.src_y, c.src_w,
                                c.src_h, half},
                               filter);
          std::printf("resample geometry %zu filter %d half %d bpp %d: %016llx\n", g,
                      static_cast<int>(filter), half, 8 * bpp,
                      static_cast<unsigned long long>(Digest(dest.data(), dest.size())));
        }
      }
    }
  }
}

// A DIB section of the given depth in a device context of its own, random pixels and colours.
struct Section : morvane::test_support::DibSection {
  Section(std::int32_t width, std::int32_t height, std::int32_t bpp, std::mt19937& random)
      : DibSection(width, height, bpp) {
    const auto pixels = RandomBytes(size(), random);
    std::copy(pixels.begin(), pixels.end(), bits());
    // Depths up to 8 hold indices, so the section needs 2, 16 or 256 colours before it can serve
    // as a source.
    if (bpp <= 8) {
      std::vector<platform::RGBQUAD> colours(1u << bpp);
      // Calls inside braces run left to right by the rules of the language, so each channel gets
      // the same random number whatever the compiler; as function arguments their order could
      // vary.
      for (auto& q : colours) q = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                   static_cast<std::uint8_t>(random()), 0};
      platform::SetDIBColorTable(dc(), 0, static_cast<std::uint32_t>(colours.size()), colours.data());
    }
  }
};

void BlitCases(std::mt19937& random) {
  constexpr std::uint32_t kRops[] = {platform::SRCCOPY, platform::SRCAND, platform::SRCPAINT,
                                     platform::SRCINVERT};
  for (std::size_t g = 0; g < std::size(kGeometries); ++g) {
    const Geometry& c = kGeometries[g];
    for (const std::int32_t src_bpp : {1, 4, 8, 16, 24, 32}) {
      const Section source(c.src_width, c.src_height, src_bpp, random);
      for (const std::int32_t dest_bpp : {24, 32}) {
        for (const std::uint32_t rop : kRops) {
          // A fresh destination for each operation, because AND, OR and XOR combine the source
          // with the pixels already there. The const covers the object, not the pixel memory that
          // the blit writes.
          const Section dest(c.dest_width, c.dest_height, dest_bpp, random);
          platform::StretchBlt(dest.dc(), c.dest_x, c.dest_y, c.dest_w, c.dest_h, source.dc(), c.src_x,
                               c.src_y, c.src_w, c.src_h, rop);
          std::printf("blit geometry %zu from %d bpp to %d bpp rop %08x: %016llx\n", g, src_bpp,
                      dest_bpp, rop, static_cast<unsigned long long>(Digest(dest.bits(), dest.size())));
        }
      }
    }
  }
}

}  // namespace

int main() {
  // One generator with a fixed seed runs through both groups, so the order of the two calls is
  // part of the output.
  std::mt19937 random(18);
  ResampledCases(random);
  BlitCases(random);
  return 0;
}
