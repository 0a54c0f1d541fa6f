// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "gdk-pixbuf/icon_pictures.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <morvane/document/functions.h>
#include <morvane/document/image_choice.h>

namespace morvane::pixbuf {
namespace {

// Whether the index-th image of the directory at directory_offset of the file is stored as PNG
// data. The reader's records do not say how an image was stored, so this looks at the first
// bytes the directory entry points at; it is the one place to change once they do.
bool StoredAsPng(std::span<const std::uint8_t> file, std::int64_t directory_offset,
                 std::size_t index) {
  constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr std::int64_t kDirectoryHeader = 6, kEntrySize = 16, kOffsetInEntry = 12;
  const auto size = static_cast<std::int64_t>(file.size());
  const std::int64_t field = directory_offset + kDirectoryHeader +
                             kEntrySize * static_cast<std::int64_t>(index) + kOffsetInEntry;
  if (field < 0 || field + 4 > size) return false;
  const std::uint8_t* p = file.data() + field;
  const std::int64_t offset =
      directory_offset + (std::int64_t{p[0]} | std::int64_t{p[1]} << 8 | std::int64_t{p[2]} << 16 |
                          std::int64_t{p[3]} << 24);
  return offset + 8 <= size && std::memcmp(file.data() + offset, kSignature, 8) == 0;
}

}  // namespace

IconFile::IconFile() : document_(std::weak_ptr<host::MessageBoxService>()) {}

bool IconFile::Load(std::span<const std::uint8_t> bytes, std::string& why) {
  document_.Clear();
  frames_.clear();
  steps_.clear();
  if (!document_.LoadIconData(bytes, PngDecoding::OnFirstUse)) {
    why = mFunctions::WhyNotLoaded(bytes, document_);
    document_.Clear();
    return false;
  }
  const cImages& images = *document_.Images();
  const auto add_frame = [&](std::int32_t first, std::int32_t count, bool cursor,
                             std::int64_t directory) {
    Frame frame{.images = {}, .stored_as_png = {}, .cursor = cursor};
    for (std::int32_t i = 0; i < count; ++i) {
      frame.images.push_back(images.ItemAt(first + i + 1).get());
      frame.stored_as_png.push_back(StoredAsPng(bytes, directory, static_cast<std::size_t>(i)));
    }
    frames_.push_back(std::move(frame));
  };
  if (const std::shared_ptr<const IconAnimation> animation = document_.Animation()) {
    // The document holds the frames' images one frame after another.
    std::int32_t first = 0;
    for (const IconAnimation::Frame& frame : animation->frames) {
      const auto count = static_cast<std::int32_t>(frame.image_ids.size());
      add_frame(first, count, frame.resource_type == 2, frame.offset);
      first += count;
    }
    for (const IconAnimation::Step& step : animation->steps) {
      // A step of 0 shows for a jiffy, so that a player does not spin.
      steps_.push_back({static_cast<std::size_t>(step.frame),
                        static_cast<std::int32_t>(std::min<std::int64_t>(
                            step.PlayedMilliseconds(), std::numeric_limits<std::int32_t>::max()))});
    }
  } else {
    add_frame(0, images.Count(), document_.ResourceType() == 2, 0);
  }
  return true;
}

std::size_t IconFile::Chosen(const Frame& frame, std::optional<std::int32_t> target) const {
  std::vector<ImageShape> shapes;
  for (const cImage* image : frame.images) {
    shapes.push_back({image->Width(), image->Height(), image->BPP()});
  }
  return RankImagesForSize(shapes, target.value_or(std::numeric_limits<std::int32_t>::max()))
      .front();
}

Extent IconFile::NaturalExtent() const {
  if (frames_.empty()) return {0, 0};
  const Frame& shown = frames_[steps_.empty() ? 0 : steps_.front().frame];
  const cImage& image = *shown.images[Chosen(shown, std::nullopt)];
  return {image.Width(), image.Height()};
}

bool IconFile::Draw(Extent extent, FilePictures& out, std::string& why) const {
  out = {};
  const std::optional<std::int32_t> target =
      extent == NaturalExtent() ? std::nullopt
                                : std::optional(std::max(extent.width, extent.height));
  for (const Frame& frame : frames_) {
    const std::size_t index = Chosen(frame, target);
    const cImage& image = *frame.images[index];
    const bool own_size = image.Width() == extent.width && image.Height() == extent.height;
    FramePicture picture{
        .picture =
            own_size ? PictureOf(image) : ScaledPictureOf(image, extent.width, extent.height),
        .id = image.ID(),
        .depth = image.BPP(),
        .stored_as_png = frame.stored_as_png[index],
        .cursor = frame.cursor,
        .x_hot = static_cast<std::int32_t>(std::int64_t{image.HotSpotX()} * extent.width /
                                           std::max(image.Width(), 1)),
        .y_hot = static_cast<std::int32_t>(std::int64_t{image.HotSpotY()} * extent.height /
                                           std::max(image.Height(), 1)),
    };
    if (picture.picture.pixels.empty()) {
      why = "image " + image.ID() +
            (image.DecodePixels() ? " cannot be drawn" : " holds PNG data that does not decode");
      out = {};
      return false;
    }
    out.frames.push_back(std::move(picture));
  }
  out.steps = steps_;
  return true;
}

}  // namespace morvane::pixbuf
