// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "viewer/image_facts.h"

namespace morvane::viewer {
namespace {

// Turns what the reader recorded about an image's storage into the facts the viewer shows: FactsOf
// copies the numbers and takes the words for a PNG's colour type from PngColorTypeName.
QString PngColorTypeName(std::int32_t type) {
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

}  // namespace

ImageFacts FactsOf(const cImage& image) {
  const ImageStorage& storage = image.Storage();
  ImageFacts facts{storage.offset, storage.png, {}, storage.png_bit_depth, storage.palette_entries};
  // A bitmap, or a PNG whose colour type is negative, keeps an empty name; type 3 gives "palette".
  if (storage.png && storage.png_color_type >= 0) {
    facts.png_color_type = PngColorTypeName(storage.png_color_type);
  }
  return facts;
}

}  // namespace morvane::viewer
