// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "themes/cursor_convert.h"

#include <algorithm>
#include <map>
#include <optional>

#include "document/image_choice.h"
#include "document/rgba_picture.h"
#include "formats/animated_cursor_writer.h"
#include "formats/icon_writer.h"

namespace morvane::themes {
namespace {

using formats::XcursorImage;

// The best of the images for the size, by the pick rule.
std::shared_ptr<cImage> Pick(const std::vector<std::shared_ptr<cImage>>& images,
                             std::int32_t size) {
  // The shapes keep the order of images, so an index from the ranking selects the image itself.
  // The list must hold at least one image, because front() needs a ranked entry.
  std::vector<ImageShape> shapes;
  for (const auto& image : images)
    shapes.push_back({image->Width(), image->Height(), image->BPP()});
  return images[RankImagesForSize(shapes, size).front()];
}

// The image drawn at the nominal size (its own when size is 0), premultiplied.
std::optional<XcursorImage> ImageAtSize(const cImage& image, std::int32_t size, std::int32_t filter,
                                        std::uint32_t delay) {
  const std::int32_t width = image.Width(), height = image.Height();
  const std::int32_t target_width = size > 0 ? size : width;
  // Keeps the aspect ratio, with half the width added to round to the nearest: 32 x 15 at size 48
  // gives (720 + 16) / 32 = 23. A very flat image would round to 0, as 256 x 1 at size 24 does, so
  // the height is held to at least 1.
  const std::int32_t target_height =
      size > 0
          ? std::max<std::int32_t>(
                1, static_cast<std::int32_t>((std::int64_t{height} * size + width / 2) / width))
          : height;
  // An image that already has the target size is taken without resampling, so the filter has no
  // effect on it.
  const RgbaPicture picture = target_width == width && target_height == height
                                  ? PictureOf(image)
                                  : ScaledPictureOf(image, target_width, target_height, filter);
  if (picture.pixels.empty()) return std::nullopt;
  // Each hot spot coordinate is scaled with the sides of its own axis, since rounding the height
  // can make the two ratios differ slightly.
  XcursorImage out{static_cast<std::uint32_t>(target_width),
                   target_width,
                   target_height,
                   ScaledHotSpot(image.HotSpotX(), width, target_width),
                   ScaledHotSpot(image.HotSpotY(), height, target_height),
                   delay,
                   {}};
  out.pixels.reserve(picture.pixels.size() / 4);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
    out.pixels.push_back(formats::PremultipliedArgb(picture.pixels[i], picture.pixels[i + 1],
                                                    picture.pixels[i + 2], picture.pixels[i + 3]));
  }
  return out;
}

std::string Describe(const cImage& image) {
  return "its image " + image.ID() + " (" + std::to_string(image.Width()) + " x " +
         std::to_string(image.Height()) + ") cannot be drawn";
}

}  // namespace

std::int32_t ScaledHotSpot(std::int32_t hot_spot, std::int32_t source_side,
                           std::int32_t target_side) {
  // Even an unscaled hot spot is brought inside the image: 40 on a side of 32 becomes 31.
  if (source_side == target_side) return std::clamp(hot_spot, 0, target_side - 1);
  // Doubling keeps the half pixel of the centre in whole numbers. Hot spot 5 going from 32 to 48
  // gives 11 * 48 / 64 = 8, the pixel that holds the scaled centre 8.25. The 64-bit product cannot
  // overflow for 32-bit inputs of ordinary image size.
  const std::int64_t scaled =
      (2 * std::int64_t{hot_spot} + 1) * target_side / (2 * std::int64_t{source_side});
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, 0, target_side - 1));
}

CursorImages XcursorOfDocument(IconDocument& document, std::span<const std::int32_t> sizes,
                               std::int32_t filter) {
  CursorImages result;
  const auto& records = document.Images();
  // Drops whatever images were already collected, so a failure part way through never returns half
  // a cursor.
  const auto fail = [&](std::string why) {
    result.content.images.clear();
    result.error = std::move(why);
    return result;
  };
  // The images of each frame; a file that does not animate is one frame shown once.
  std::vector<std::vector<std::shared_ptr<cImage>>> frames;
  std::vector<std::pair<std::size_t, std::uint32_t>> steps;  // frame, milliseconds
  if (const auto animation = document.Animation()) {
    for (const auto& frame : animation->frames) {
      auto& images = frames.emplace_back();
      for (const std::string& id : frame.image_ids) images.push_back(records->ItemByKey(id));
    }
    for (const auto& step : animation->steps) {
      // The duration is capped before it is narrowed, otherwise a very long step would wrap round
      // to a short one. The frame number is used below as a direct index into frames, so it must
      // be in range.
      steps.emplace_back(
          static_cast<std::size_t>(step.frame),
          static_cast<std::uint32_t>(std::min<std::int64_t>(step.Milliseconds(), UINT32_MAX)));
    }
  } else {
    auto& images = frames.emplace_back();
    // ItemAt counts from 1, unlike the vectors here.
    for (std::int32_t i = 1; i <= records->Count(); ++i) images.push_back(records->ItemAt(i));
    steps.emplace_back(0, 0);
  }
  if (frames.empty() || frames.front().empty()) return fail("the file holds no image");
  // What the images will take, before any is drawn: a step repeats its frame's images.
  std::int64_t planned = 0;
  for (const auto& [frame, delay] : steps) {
    if (sizes.empty()) {
      for (const auto& image : frames[frame])
        planned += std::int64_t{image->Width()} * image->Height() * 4;
    } else {
      const auto& first = *frames[frame].front();
      for (const std::int32_t size : sizes) {
        // Estimates each drawing from the proportions of the frame's first image: a 64 x 32 image
        // at size 48 counts 48 * 48 * 4 * 32 / 64 = 4608 bytes, the same as 48 x 24 pixels. The
        // lower bound of 1 on the width avoids dividing by zero.
        planned += std::int64_t{size} * size * 4 * std::max(1, first.Height()) /
                   std::max(1, first.Width());
      }
    }
    // Tested after every step, so a long sequence is refused as soon as the sum passes the limit.
    if (planned > formats::kMaxXcursorPixelBytes) {
      return fail("its " + std::to_string(steps.size()) +
                  " steps at these sizes need more than the " +
                  std::to_string(formats::kMaxXcursorPixelBytes >> 20) +
                  " MiB of pixels an XCursor file may hold");
    }
  }

  if (sizes.empty()) {
    // Each image of each step at its own size: a size is then the images of one width.
    std::map<std::int32_t, std::vector<XcursorImage>> by_width;
    for (const auto& [frame, delay] : steps) {
      for (const auto& image : frames[frame]) {
        std::optional<XcursorImage> drawn = ImageAtSize(*image, 0, filter, delay);
        if (!drawn) return fail(Describe(*image));
        by_width[drawn->width].push_back(std::move(*drawn));
      }
    }
    // The map yields the widths in ascending order, and within one width the images keep the order
    // of the steps.
    for (auto& [width, images] : by_width) {
      for (auto& image : images) result.content.images.push_back(std::move(image));
    }
    return result;
  }
  for (const std::int32_t size : sizes) {
    // Holds each frame's drawing at this size, so a sequence that returns to a frame does not
    // render it again: steps 0, 1, 0 draw two images and emit three. It starts afresh for each
    // size because the pixels differ.
    std::map<std::size_t, XcursorImage> drawn_frames;
    for (const auto& [frame, delay] : steps) {
      auto found = drawn_frames.find(frame);
      if (found == drawn_frames.end()) {
        const auto image = Pick(frames[frame], size);
        // The delay is 0 for now, because steps that share this drawing may last for different
        // times; each copy gets its own below.
        std::optional<XcursorImage> drawn = ImageAtSize(*image, size, filter, 0);
        if (!drawn) return fail(Describe(*image));
        found = drawn_frames.emplace(frame, std::move(*drawn)).first;
      }
      // Copied rather than moved, since a later step may need the same drawing.
      XcursorImage image = found->second;
      image.nominal_size = static_cast<std::uint32_t>(size);
      image.delay = delay;
      result.content.images.push_back(std::move(image));
    }
  }
  return result;
}

CursorFile CursorFileOfXcursor(const formats::XcursorContent& content) {
  CursorFile result;
  // The images of each nominal size, sizes in the order they first appear.
  std::vector<std::vector<const XcursorImage*>> sizes;
  std::map<std::uint32_t, std::size_t> size_index;
  for (const XcursorImage& image : content.images) {
    // The index offered is that of the group about to be added, and emplace ignores it when the
    // size is already known. Nominal sizes 24, 32, 24 therefore give group 0, group 1 and group 0
    // again. The groups hold pointers into content, which has to stay unchanged until the file is
    // written.
    const auto [at, added] = size_index.emplace(image.nominal_size, sizes.size());
    if (added) sizes.emplace_back();
    sizes[at->second].push_back(&image);
  }
  if (sizes.empty()) {
    result.error = "no image to write";
    return result;
  }
  // Straight RGBA rows of every image, kept while the writers read them.
  std::map<const XcursorImage*, std::vector<std::uint8_t>> rows;
  const auto entry = [&](const XcursorImage& image) {
    // A map keeps its elements in place as others are added, so the pointers to pixel data handed
    // out in earlier entries stay valid. An image used in several frames is converted only the
    // first time.
    std::vector<std::uint8_t>& rgba = rows[&image];
    if (rgba.empty()) {
      rgba.reserve(image.pixels.size() * 4);
      for (const std::uint32_t pixel : image.pixels) {
        const formats::StraightRgba straight = formats::UnpremultipliedRgba(pixel);
        rgba.insert(rgba.end(), {straight.red, straight.green, straight.blue, straight.alpha});
      }
    }
    formats::IconImage icon;
    icon.rgba = {rgba.data(), image.width, image.height, std::ptrdiff_t{image.width} * 4, 32};
    // An image with either side above the bitmap limit is stored as PNG instead.
    icon.storage = image.width <= formats::kMaxBitmapSide && image.height <= formats::kMaxBitmapSide
                       ? formats::IconStorage::Bitmap
                       : formats::IconStorage::Png;
    icon.depth = 32;
    // A hot spot beyond the last column or row is moved onto it: 32 in an image 32 wide becomes
    // 31.
    icon.hot_spot_x = std::min(image.hot_spot_x, image.width - 1);
    icon.hot_spot_y = std::min(image.hot_spot_y, image.height - 1);
    return icon;
  };
  // When several sizes have equally many images, max_element returns the first of them, and that
  // size then supplies the delays.
  const auto longest = std::max_element(
      sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  // No group is empty, so a longest group of one means that every size has exactly one image. The
  // result is then a still cursor and the delays are not used.
  if (longest->size() == 1) {
    std::vector<formats::IconImage> images;
    for (const auto& size : sizes) images.push_back(entry(*size.front()));
    formats::WrittenFile written = formats::WriteIconFile(formats::IconFileType::Cursor, images);
    result.bytes = std::move(written.bytes);
    result.error = std::move(written.error);
    return result;
  }
  // An animation: frame k holds the k-th image of every size (a size of fewer images starts
  // again from its first), and lasts as long as the k-th image of the size with the most.
  formats::AnimationContent animation;
  animation.frame_type = formats::IconFileType::Cursor;
  for (std::size_t k = 0; k < longest->size(); ++k) {
    auto& frame = animation.frames.emplace_back();
    // With sizes of 4 and 2 images, frames 2 and 3 take images 0 and 1 of the shorter size again.
    for (const auto& size : sizes) frame.push_back(entry(*size[k % size.size()]));
    // Step k shows frame k, so the sequence is simply the frames in order. A delay of 100 ms
    // becomes (300 + 25) / 50 = 6 jiffies.
    animation.steps.push_back(
        {static_cast<std::int32_t>(k), JiffiesOfMilliseconds((*longest)[k]->delay)});
  }
  formats::WrittenAnimation written = formats::WriteAnimatedCursor(animation);
  result.bytes = std::move(written.bytes);
  result.error = std::move(written.error);
  // Tells which kind of file was attempted, so it is set even when the writer reported an error.
  result.animated = true;
  return result;
}

}  // namespace morvane::themes
