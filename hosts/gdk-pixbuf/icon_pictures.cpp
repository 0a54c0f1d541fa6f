// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "gdk-pixbuf/icon_pictures.h"

#include <algorithm>
#include <limits>

#include <morvane/document/functions.h>
#include <morvane/document/image_choice.h>

namespace morvane::pixbuf {

// Turns the bytes of an icon, cursor or animated cursor into one picture per frame at a requested
// extent. Load fills document_, frames_ and steps_; NaturalExtent and Draw only read them, and
// both pick an image of a frame through Chosen. The frames hold raw pointers to the document's
// images, so Load empties both before it reads anew.
IconFile::IconFile() : document_(std::weak_ptr<host::MessageBoxService>()) {}

bool IconFile::Load(std::span<const std::uint8_t> bytes, std::string& why) {
  document_.Clear();
  frames_.clear();
  steps_.clear();
  if (!document_.LoadIconData(bytes, PngDecoding::OnFirstUse)) {
    // The reason is worked out from the document, so this comes before the document is cleared.
    why = mFunctions::WhyNotLoaded(bytes, document_);
    document_.Clear();
    return false;
  }
  const cImages& images = *document_.Images();
  const auto add_frame = [&](std::int32_t first, std::int32_t count, bool cursor) {
    Frame frame{.images = {}, .cursor = cursor};
    // ItemAt counts from 1 while first counts from 0: after a frame of 3 images, the next has
    // first = 3 and begins at item 4.
    for (std::int32_t i = 0; i < count; ++i)
      frame.images.push_back(images.ItemAt(first + i + 1).get());
    frames_.push_back(std::move(frame));
  };
  if (const std::shared_ptr<const IconAnimation> animation = document_.Animation()) {
    // The document holds the frames' images one frame after another.
    std::int32_t first = 0;
    for (const IconAnimation::Frame& frame : animation->frames) {
      const auto count = static_cast<std::int32_t>(frame.image_ids.size());
      add_frame(first, count, frame.resource_type == 2);
      first += count;
    }
    for (const IconAnimation::Step& step : animation->steps) {
      // A step of 0 shows for a jiffy, so that a player does not spin.
      steps_.push_back({static_cast<std::size_t>(step.frame),
                        static_cast<std::int32_t>(std::min<std::int64_t>(
                            step.PlayedMilliseconds(), std::numeric_limits<std::int32_t>::max()))});
    }
  } else {
    // A still file is one frame of all its images; steps_ stays empty, which marks it as still.
    add_frame(0, images.Count(), document_.ResourceType() == 2);
  }
  return true;
}

// Returns an index into frame.images. No target is ranked as the largest possible size. The
// ranking must not be empty, as its first entry is taken.
std::size_t IconFile::Chosen(const Frame& frame, std::optional<std::int32_t> target) const {
  std::vector<ImageShape> shapes;
  for (const cImage* image : frame.images) {
    shapes.push_back({image->Width(), image->Height(), image->BPP()});
  }
  return RankImagesForSize(shapes, target.value_or(std::numeric_limits<std::int32_t>::max()))
      .front();
}

Extent IconFile::NaturalExtent() const {
  // Nothing is loaded, or the last load failed.
  if (frames_.empty()) return {0, 0};
  const Frame& shown = frames_[steps_.empty() ? 0 : steps_.front().frame];
  const cImage& image = *shown.images[Chosen(shown, std::nullopt)];
  return {image.Width(), image.Height()};
}

bool IconFile::Draw(Extent extent, FilePictures& out, std::string& why) const {
  out = {};
  // The natural extent goes in as no target, so that the image picked is the one NaturalExtent
  // measured. Otherwise the longer side counts: 48x32 ranks for 48.
  const std::optional<std::int32_t> target =
      extent == NaturalExtent() ? std::nullopt
                                : std::optional(std::max(extent.width, extent.height));
  for (const Frame& frame : frames_) {
    const std::size_t index = Chosen(frame, target);
    const cImage& image = *frame.images[index];
    const bool own_size = image.Width() == extent.width && image.Height() == extent.height;
    // The hot spot is scaled in 64 bits, so the product cannot overflow, and rounded down: x 5 of
    // a 32-wide image drawn 48 wide becomes 240 / 32 = 7.
    FramePicture picture{
        .picture =
            own_size ? PictureOf(image) : ScaledPictureOf(image, extent.width, extent.height),
        .id = image.ID(),
        .depth = image.BPP(),
        .stored_as_png = image.Storage().png,
        .cursor = frame.cursor,
        .x_hot = static_cast<std::int32_t>(std::int64_t{image.HotSpotX()} * extent.width /
                                           std::max(image.Width(), 1)),
        .y_hot = static_cast<std::int32_t>(std::int64_t{image.HotSpotY()} * extent.height /
                                           std::max(image.Height(), 1)),
    };
    if (picture.picture.pixels.empty()) {
      why = "image " + image.ID() +
            (image.DecodePixels() ? " cannot be drawn" : " holds PNG data that does not decode");
      // One failed frame fails the whole call, and the frames already drawn are dropped.
      out = {};
      return false;
    }
    out.frames.push_back(std::move(picture));
  }
  out.steps = steps_;
  return true;
}

}  // namespace morvane::pixbuf
