// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "thumbnailer/thumbnail.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <morvane/document/functions.h>
#include <morvane/document/icon_document.h>
#include <morvane/document/image_choice.h>
#include <morvane/formats/stored_png.h>

namespace morvane::thumbnailer {
namespace {

// Each pixel repeated factor times across and down.
RgbaPicture Enlarged(const RgbaPicture& picture, std::int32_t factor) {
  if (factor == 1) return picture;
  const std::int32_t width = picture.width * factor, height = picture.height * factor;
  RgbaPicture out{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::int32_t y = 0; y < height; ++y) {
    // Integer division repeats the source rows: with a factor of 3, rows 0 to 2 read source row 0
    // and row 3 reads row 1. Columns work the same way below.
    const std::uint8_t* src =
        picture.pixels.data() + static_cast<std::ptrdiff_t>(y / factor) * picture.width * 4;
    std::uint8_t* dest = out.pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (std::int32_t x = 0; x < width; ++x, dest += 4) {
      std::copy_n(src + static_cast<std::ptrdiff_t>(x / factor) * 4, 4, dest);
    }
  }
  return out;
}

// The images the thumbnail is chosen among: those of the first step's frame of an animated
// cursor, which is what a desktop shows of it first; every image of an icon or cursor file.
std::vector<std::shared_ptr<cImage>> Candidates(IconDocument& document) {
  const cImages& images = *document.Images();
  std::vector<std::shared_ptr<cImage>> candidates;
  if (const std::shared_ptr<const IconAnimation> animation = document.Animation()) {
    // The frame is looked up through the first step, which need not name frame 0.
    const IconAnimation::Frame& frame =
        animation->frames[static_cast<std::size_t>(animation->steps.front().frame)];
    for (const std::string& id : frame.image_ids) candidates.push_back(images.ItemByKey(id));
  } else {
    // The collection counts from 1, so the last index is Count() itself.
    for (std::int32_t i = 1; i <= images.Count(); ++i) candidates.push_back(images.ItemAt(i));
  }
  return candidates;
}

}  // namespace

Extent ThumbnailExtent(std::int32_t width, std::int32_t height, std::int32_t size) {
  const std::int32_t longer = std::max(width, height);
  if (longer <= 0 || size <= 0) return {0, 0};
  if (longer <= size) {
    // Rounded down, so the longer side cannot pass size: 20 x 20 in 48 gives 48 / 20 = 2, hence 40
    // x 40.
    const std::int32_t factor = size / longer;
    return {width * factor, height * factor};
  }
  const auto fit = [&](std::int32_t side) {
    // 256 x 64 in 48 becomes 48 x 12. A side of 1 beside 256 would come to about 0.19 and round to
    // 0, which the minimum of 1 prevents.
    return std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(static_cast<double>(side) * size / longer)));
  };
  return {fit(width), fit(height)};
}

Thumbnail MakeThumbnail(const std::string& path, std::int32_t size, std::string& why) {
  // No container shows the reader's messages: a thumbnail has no one to show them to.
  IconDocument document{std::weak_ptr<host::MessageBoxService>()};
  // A PNG named .ico (many favicons) is thumbnailed as the icon of its one image.
  if (!document.LoadIconFile(path, PngDecoding::OnFirstUse, PngFiles::AsIcon)) {
    why = mFunctions::WhyNotLoaded(path, document);
    return {};
  }
  const std::vector<std::shared_ptr<cImage>> candidates = Candidates(document);
  std::vector<ImageShape> shapes;
  for (const std::shared_ptr<cImage>& image : candidates) {
    shapes.push_back({image->Width(), image->Height(), image->BPP()});
  }
  size = std::min(size, kMaxThumbnailSide);
  const cImage* best = nullptr;
  for (const std::size_t ranked : RankImagesForSize(shapes, size)) {
    const ImageShape& shape = shapes[ranked];
    if (std::int64_t{shape.width} * shape.height <= kMaxSourcePixels) {
      best = candidates[ranked].get();
      break;
    }
  }
  if (best == nullptr) {
    why = "every image has more than the 2048 x 2048 pixels a thumbnail is made from";
    return {};
  }
  const cImage& chosen = *best;
  const Extent extent = ThumbnailExtent(chosen.Width(), chosen.Height(), size);
  const ImageStorage& storage = chosen.Storage();
  Thumbnail thumbnail;
  if (extent.width == chosen.Width() && extent.height == chosen.Height() && storage.png &&
      storage.png_color_type == 6 && storage.png_bit_depth == 8 && !storage.png_interlaced) {
    thumbnail.stored_png = StoredPngs(path).Copy(storage);
    if (thumbnail.stored_png != nullptr) return thumbnail;
  }
  if (extent.width == 0) {
    // nothing to draw: reported below
  } else if (extent.width >= chosen.Width()) {
    thumbnail.picture = Enlarged(PictureOf(chosen), extent.width / chosen.Width());
  } else {
    thumbnail.picture = ScaledPictureOf(chosen, extent.width, extent.height);
  }
  if (thumbnail.empty()) {
    why = "image " + chosen.ID() +
          (chosen.DecodePixels() ? " cannot be drawn" : " holds PNG data that does not decode");
  }
  return thumbnail;
}

}  // namespace morvane::thumbnailer
