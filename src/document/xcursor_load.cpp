// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// XCursor files into the document, as a cursor file's images are: 32-bpp records with their hot
// spots and a mask from alpha, IDs by the distinct-ID rule, and for an animated XCursor (a
// nominal size of several images) the frames and steps of an animated cursor.
#include <algorithm>
#include <map>

#include "document/icon_load_p.h"
#include "formats/refusals.h"
#include "formats/xcursor.h"

namespace morvane {
namespace {

// The whole file is read before its images: the pixel memory the reader takes, with room for
// its table and comments.
constexpr std::int64_t kMaxXcursorLoadBytes =
    formats::kMaxXcursorPixelBytes + (std::int64_t{64} << 20);

// The straight BGRA rows of the colour surface, bottom-up, and the mask set where alpha is 0.
void FillSurfaces(const formats::XcursorImage& image, cDIB& color, cDIB& mask) {
  for (std::int32_t y = 0; y < image.height; ++y) {
    std::uint8_t* const color_row =
        color.lpBits() + std::ptrdiff_t{image.height - 1 - y} * color.BytesPerScanline();
    std::uint8_t* const mask_row =
        mask.lpBits() + std::ptrdiff_t{image.height - 1 - y} * mask.BytesPerScanline();
    std::fill_n(mask_row, mask.BytesPerScanline(), 0);
    const std::uint32_t* const pixels =
        image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (std::int32_t x = 0; x < image.width; ++x) {
      const formats::StraightRgba pixel = formats::UnpremultipliedRgba(pixels[x]);
      std::uint8_t* const out = color_row + std::ptrdiff_t{x} * 4;
      out[0] = pixel.blue;
      out[1] = pixel.green;
      out[2] = pixel.red;
      out[3] = pixel.alpha;
      if (pixel.alpha == 0) mask_row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
}

LoadFailure Refused(LoadError error, std::string why) {
  LoadFailure failure;
  failure.error = error;
  failure.detail = std::move(why);
  return failure;
}

LoadError ErrorOf(formats::XcursorResult result) {
  switch (result) {
    case formats::XcursorResult::Read:
      return LoadError::None;
    case formats::XcursorResult::NoImages:
      return LoadError::NoImages;
    case formats::XcursorResult::OverLimit:
      return LoadError::OverLimit;
    case formats::XcursorResult::NotXcursor:
    case formats::XcursorResult::Malformed:
      break;
  }
  return LoadError::BadImage;
}

}  // namespace

bool IconLoad::ReadXcursor() {
  if (file_.size() > kMaxXcursorLoadBytes) {
    return Fail(Refused(LoadError::OverLimit,
                        "over a limit: the XCursor file is " + std::to_string(file_.size() >> 20) +
                            " MiB, more than the " + std::to_string(kMaxXcursorLoadBytes >> 20) +
                            " MiB the reader takes"));
  }
  formats::XcursorRead read;
  {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file_.size()));
    if (!file_.ReadAt(0, bytes)) return Fail(Refuse(Refusal::CannotRead));
    read = formats::ReadXcursor(bytes);
  }
  if (!read.ok()) return Fail(Refused(ErrorOf(read.result), read.error));
  const std::vector<formats::XcursorImage>& images = read.content.images;
  if (images.size() > static_cast<std::size_t>(kMaxAnimationImages)) {
    return Fail(Refused(LoadError::OverLimit,
                        "over a limit: the XCursor file holds " + std::to_string(images.size()) +
                            " images, more than the " + std::to_string(kMaxAnimationImages) +
                            " one file may hold"));
  }
  // The images of each nominal size in table order, sizes as they first appear. Frame k of an
  // animation is the k-th image of every size that has one, shown for the delay of the k-th
  // image of the size with the most.
  std::vector<std::vector<std::size_t>> sizes;
  std::map<std::uint32_t, std::size_t> size_of;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto [at, added] = size_of.emplace(images[i].nominal_size, sizes.size());
    if (added) sizes.emplace_back();
    sizes[at->second].push_back(i);
  }
  const auto longest = std::max_element(
      sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  std::vector<std::vector<std::size_t>> frames(longest->size());
  for (const auto& size : sizes) {
    for (std::size_t k = 0; k < size.size(); ++k) frames[k].push_back(size[k]);
  }
  const bool animated = frames.size() > 1;

  document_.m_ResourceType = 2;
  document_.m_ItemsCount = static_cast<std::int32_t>(images.size());
  document_.m_IDs = ids_;
  auto animation = std::make_shared<IconAnimation>();
  auto facts = std::make_shared<XcursorFacts>();
  // The document lists the images frame by frame: where each image of the table goes.
  std::vector<std::int32_t> listed_at(images.size(), -1);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    IconAnimation::Frame& frame = animation->frames.emplace_back(IconAnimation::Frame{2, {}, 0, 0});
    for (const std::size_t i : frames[k]) {
      const formats::XcursorImage& source = images[i];
      const auto index = static_cast<std::int32_t>(ids_->size());
      listed_at[i] = index;
      auto image = std::make_shared<cImage>();
      const std::string id = IconDocument::MakeImageID(source.width, source.height, 32);
      image->setID(IconDocument::MakeUniqueImageID(id, ++occurrences_[id]));
      image->setWidth(source.width);
      image->setHeight(source.height);
      image->setBPP(32);
      image->setSize(static_cast<std::int32_t>(36 + source.pixels.size() * 4));
      image->setHotSpotX(source.hot_spot_x);
      image->setHotSpotY(source.hot_spot_y);
      image->setText(IconDocument::MakeImageText(source.width, source.height, 32));
      ImageStorage& storage = image->m_Storage;
      storage.offset = source.position;
      storage.size = image->Size();
      storage.end = file_.size();
      storage.xcursor = true;
      storage.frame = animated ? static_cast<std::int32_t>(k) : -1;
      if (reading_ == Reading::Whole) {
        const Directory directory{file_, 0, 2, document_.m_ItemsCount, 0, 0};
        const ImageHeader header{
            source.width, source.height, 32, false, -1, 0, false, 0, 0, 0, 1, 0};
        if (!MakeSurfaces(directory, index, header, *image)) return false;
        FillSurfaces(source, *image->ColorDIB(), *image->MaskDIB());
      }
      ids_->push_back(image->ID());
      frame.image_ids.push_back(image->ID());
      facts->nominal_sizes.push_back(source.nominal_size);
      images_->AddOwn(std::move(image), ids_->back());
    }
    const std::uint32_t delay = images[(*longest)[k]].delay;
    animation->steps.push_back({static_cast<std::int32_t>(k),
                                static_cast<std::uint32_t>((std::uint64_t{delay} * 3 + 25) / 50),
                                std::int64_t{delay}});
  }
  for (LoadNote note : read.notes) {
    if (note.image >= 0) note.image = listed_at[static_cast<std::size_t>(note.image)];
    document_.m_Notes.push_back(std::move(note));
  }
  document_.m_Notes.CountLeftOut(read.notes.left_out());
  if (animated) document_.m_Animation = std::move(animation);
  facts->comments = std::move(read.content.comments);
  document_.m_Xcursor = std::move(facts);
  return true;
}

}  // namespace morvane
