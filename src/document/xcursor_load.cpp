// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// XCursor files into the document, as a cursor file's images are: 32-bpp records with their hot
// spots and a mask from alpha, IDs by the distinct-ID rule, and for an animated XCursor (a
// nominal size of several images) the frames and steps of an animated cursor.
#include <algorithm>
#include <map>

#include "document/animated_cursor_p.h"
#include "document/byte_source_p.h"
#include "document/icon_document.h"
#include "document/mask_palette_p.h"
#include "formats/xcursor.h"
#include "platform/gdi.h"
#include "platform/limits.h"
#include "platform/pixel_memory_p.h"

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
    for (std::int32_t x = 0; x < image.width; ++x) {
      const formats::StraightRgba pixel = formats::UnpremultipliedRgba(
          image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)]);
      std::uint8_t* const out = color_row + std::ptrdiff_t{x} * 4;
      out[0] = pixel.blue;
      out[1] = pixel.green;
      out[2] = pixel.red;
      out[3] = pixel.alpha;
      if (pixel.alpha == 0) mask_row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
}

}  // namespace

bool IconDocument::LoadXcursor(ByteSource& file, const platform::SurfaceLoadScope& surfaces) {
  if (file.size() > kMaxXcursorLoadBytes) {
    return Fail(LoadError::OverLimit, -1,
                "over a limit: the XCursor file is " + std::to_string(file.size() >> 20) +
                    " MiB, more than the " + std::to_string(kMaxXcursorLoadBytes >> 20) +
                    " MiB the reader takes");
  }
  formats::XcursorRead read;
  {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    if (!file.ReadAt(0, bytes)) return Fail(LoadError::ReadFailed, -1, "the file cannot be read");
    read = formats::ReadXcursor(bytes);
  }
  switch (read.result) {
    case formats::XcursorResult::Read:
      break;
    case formats::XcursorResult::NoImages:
      return Fail(LoadError::NoImages, -1, read.error);
    case formats::XcursorResult::OverLimit:
      return Fail(LoadError::OverLimit, -1, read.error);
    case formats::XcursorResult::NotXcursor:
    case formats::XcursorResult::Malformed:
      return Fail(LoadError::BadImage, -1, read.error);
  }
  const std::vector<formats::XcursorImage>& images = read.content.images;
  if (images.size() > static_cast<std::size_t>(kMaxAnimationImages)) {
    return Fail(LoadError::OverLimit, -1,
                "over a limit: the XCursor file holds " + std::to_string(images.size()) +
                    " images, more than the " + std::to_string(kMaxAnimationImages) +
                    " one file may hold");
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

  m_ResourceType = 2;
  m_ItemsCount = static_cast<std::int32_t>(images.size());
  const auto ids = std::make_shared<std::vector<std::string>>();
  m_IDs = ids;
  const std::shared_ptr<cImages> records = Images();
  std::map<std::string, std::int32_t> occurrences;
  auto animation = std::make_shared<IconAnimation>();
  auto facts = std::make_shared<XcursorFacts>();
  for (std::size_t k = 0; k < frames.size(); ++k) {
    IconAnimation::Frame& frame = animation->frames.emplace_back(IconAnimation::Frame{2, {}, 0, 0});
    for (const std::size_t i : frames[k]) {
      const formats::XcursorImage& source = images[i];
      const std::int32_t index = static_cast<std::int32_t>(ids->size());
      const auto image = std::make_shared<cImage>();
      const std::string id = MakeImageID(source.width, source.height, 32);
      image->setID(MakeUniqueImageID(id, ++occurrences[id]));
      image->setWidth(source.width);
      image->setHeight(source.height);
      image->setBPP(32);
      image->setSize(static_cast<std::int32_t>(36 + source.pixels.size() * 4));
      image->setHotSpotX(source.hot_spot_x);
      image->setHotSpotY(source.hot_spot_y);
      image->setText(MakeImageText(source.width, source.height, 32));
      cDIB& color = *image->ColorDIB();
      cDIB& mask = *image->MaskDIB();
      if (!color.Create(source.width, source.height, 32) ||
          !mask.Create(source.width, source.height, 1)) {
        const std::string which = "image " + std::to_string(index + 1);
        return Fail(LoadError::OverLimit, index,
                    surfaces.budget_exceeded()
                        ? "over a limit: with " + which + " the images need more than the " +
                              std::to_string(platform::kLoadSurfaceBudget >> 20) +
                              " MiB of surfaces one file may take"
                        : "over a limit: " + which + " is " + std::to_string(source.width) + " x " +
                              std::to_string(source.height) + ", beyond the " +
                              std::to_string(platform::kMaxSurfaceBytes >> 20) +
                              " MiB a bitmap's surface may take");
      }
      mask.SetPalette(kMaskPalette);
      FillSurfaces(source, color, mask);
      ids->push_back(image->ID());
      facts->nominal_sizes.push_back(source.nominal_size);
      frame.image_ids.push_back(image->ID());
      records->Add(image, image->ID());
    }
    const std::uint32_t delay = images[(*longest)[k]].delay;
    animation->steps.push_back({static_cast<std::int32_t>(k),
                                static_cast<std::uint32_t>((std::uint64_t{delay} * 3 + 25) / 50),
                                std::int64_t{delay}});
  }
  if (frames.size() > 1) m_Animation = std::move(animation);
  facts->comments = std::move(read.content.comments);
  m_Xcursor = std::move(facts);
  return true;
}

}  // namespace morvane
