// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "viewer/image_facts.h"

#include <QByteArray>
#include <array>

namespace morvane::viewer {
namespace {

std::uint32_t Little32(const QByteArray& bytes, int at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t Big32(const QByteArray& bytes, int at) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

QByteArray ReadAt(QIODevice& file, std::int64_t offset, int count) {
  if (offset < 0 || !file.seek(offset)) return {};
  return file.read(count);
}

QString PngColorTypeName(std::uint8_t type) {
  switch (type) {
    case 0:
      return QStringLiteral("gray");
    case 2:
      return QStringLiteral("RGB");
    case 3:
      return QStringLiteral("palette");
    case 4:
      return QStringLiteral("gray + alpha");
    case 6:
      return QStringLiteral("RGBA");
    default:
      return QStringLiteral("unknown colour type %1").arg(type);
  }
}

// The PLTE chunk's entries, found among the chunks before the image data; a chunk chain that
// goes wrong, or runs past a few dozen chunks, gives 0.
int PngPaletteEntries(QIODevice& file, std::int64_t stream) {
  std::int64_t at = stream + 8;
  for (int chunk = 0; chunk < 64; ++chunk) {
    const QByteArray head = ReadAt(file, at, 8);
    if (head.size() < 8) return 0;
    const std::uint32_t length = Big32(head, 0);
    const QByteArray type = head.mid(4, 4);
    if (type == "PLTE") return static_cast<int>(length / 3);
    if (type == "IDAT" || type == "IEND") return 0;
    at += 12 + std::int64_t{length};
  }
  return 0;
}

}  // namespace

ImageFacts FactsOf(QIODevice& file, int index, int bpp) {
  ImageFacts facts;
  const QByteArray entry = ReadAt(file, 6 + std::int64_t{16} * index + 12, 4);
  if (entry.size() < 4) return facts;
  facts.read = true;
  facts.offset = Little32(entry, 0);
  // The signature, the IHDR chunk's length and type, width, height, depth and colour type.
  const QByteArray head = ReadAt(file, facts.offset, 26);
  constexpr std::array<char, 8> kSignature = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  facts.png = head.size() >= 8 && std::equal(kSignature.begin(), kSignature.end(), head.begin());
  if (!facts.png) {
    facts.palette_entries = bpp >= 1 && bpp <= 8 ? 1 << bpp : 0;
    return facts;
  }
  if (head.size() >= 26) {
    const auto color_type = static_cast<std::uint8_t>(head[25]);
    facts.png_color_type = PngColorTypeName(color_type);
    facts.png_bit_depth = static_cast<std::uint8_t>(head[24]);
    if (color_type == 3) facts.palette_entries = PngPaletteEntries(file, facts.offset);
  }
  return facts;
}

}  // namespace morvane::viewer
