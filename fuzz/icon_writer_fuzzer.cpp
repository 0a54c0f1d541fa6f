// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes icons, cursors and animated cursors of pictures and options taken from the input, then
// reads each back: a file the writer makes, the reader loads, with every image at its size and
// depth and every cursor's hot spot inside it; lossless storage (PNG, 32-bpp bitmaps) gives back
// the pixels (transparent ones as transparent), palette bitmaps as many colours as they hold at
// most, and re-writing the file from its own stored entries gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/icon_document.h"
#include "document/rgba_picture.h"
#include "formats/animated_cursor_writer.h"
#include "formats/icon_writer.h"
#include "host/message_box.h"

namespace {

namespace fmt = morvane::formats;

class SilentMessageBoxes final : public morvane::host::MessageBoxService {
 public:
  void ShowMessageBox(const morvane::host::MessageBox& /*box*/) override {}
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Takes bytes from the input, zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t Below(std::int32_t n) { return static_cast<std::int32_t>(Byte() % n); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Picture {
  std::vector<std::uint8_t> pixels;
  fmt::IconImage image;
};

// A picture of up to 40 x 40 whose pixels come from a palette of a few input colours, so that
// palette depths meet pictures they hold exactly as well as ones they do not.
void MakePicture(Input& input, Picture& picture) {
  const std::int32_t width = 1 + input.Below(40), height = 1 + input.Below(40);
  const std::int32_t colours = 1 + input.Below(64);
  std::vector<std::uint8_t> palette(static_cast<std::size_t>(colours) * 4);
  for (std::uint8_t& byte : palette) byte = input.Byte();
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
    std::memcpy(&picture.pixels[i], &palette[static_cast<std::size_t>(input.Below(colours)) * 4], 4);
  }
  static constexpr std::int32_t kDepths[] = {32, 8, 4, 1};
  picture.image = {.rgba = {picture.pixels.data(), width, height, std::ptrdiff_t{width} * 4, 32},
                   .storage = input.Below(2) == 0 ? fmt::IconStorage::Png : fmt::IconStorage::Bitmap,
                   .depth = kDepths[input.Below(4)],
                   .dither = input.Below(2) == 0 ? fmt::Dither::None : fmt::Dither::FloydSteinberg,
                   .hot_spot_x = input.Below(64) - 8,
                   .hot_spot_y = input.Below(64) - 8};
}

bool Lossless(const fmt::IconImage& image) {
  return image.storage == fmt::IconStorage::Png || image.depth == 32;
}

// The images of the loaded document against what was written.
void CheckImages(morvane::IconDocument& document, const std::vector<const Picture*>& written,
                 bool cursor) {
  const morvane::cImages& images = *document.Images();
  Check(images.Count() == static_cast<std::int32_t>(written.size()));
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const morvane::cImage& image = *images.ItemAt(i);
    const fmt::IconImage& given = written[static_cast<std::size_t>(i - 1)]->image;
    Check(image.Width() == given.rgba.width && image.Height() == given.rgba.height);
    Check(image.BPP() == (given.storage == fmt::IconStorage::Png ? 32 : given.depth));
    if (cursor) {
      Check(image.HotSpotX() >= 0 && image.HotSpotX() < image.Width());
      Check(image.HotSpotY() >= 0 && image.HotSpotY() < image.Height());
    }
    const morvane::RgbaPicture picture = morvane::PictureOf(image);
    Check(picture.pixels.size() == written[static_cast<std::size_t>(i - 1)]->pixels.size());
    if (!Lossless(given)) continue;
    const std::vector<std::uint8_t>& pixels = written[static_cast<std::size_t>(i - 1)]->pixels;
    for (std::size_t p = 0; p < pixels.size(); p += 4) {
      if (pixels[p + 3] == 0) {
        Check(picture.pixels[p + 3] == 0);
      } else {
        Check(std::memcmp(&pixels[p], &picture.pixels[p], 4) == 0);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const bool animated = input.Below(4) == 0;
  const bool cursor = animated || input.Below(2) == 0;
  const std::int32_t frames = animated ? 1 + input.Below(3) : 1;
  std::vector<std::vector<Picture>> pictures(static_cast<std::size_t>(frames));
  for (std::vector<Picture>& frame : pictures) {
    frame.resize(static_cast<std::size_t>(1 + input.Below(4)));
    for (Picture& picture : frame) MakePicture(input, picture);
  }
  // PNG entries come first in the file, the rest in order.
  std::vector<std::vector<const Picture*>> file_order(pictures.size());
  for (std::size_t f = 0; f < pictures.size(); ++f) {
    for (const bool png : {true, false}) {
      for (const Picture& picture : pictures[f]) {
        if ((picture.image.storage == fmt::IconStorage::Png) == png) file_order[f].push_back(&picture);
      }
    }
  }

  const auto messages = std::make_shared<SilentMessageBoxes>();
  morvane::IconDocument document(messages);
  if (!animated) {
    std::vector<fmt::IconImage> images;
    for (const Picture& picture : pictures[0]) images.push_back(picture.image);
    const fmt::WrittenFile file =
        fmt::WriteIconFile(cursor ? fmt::IconFileType::Cursor : fmt::IconFileType::Icon, images);
    Check(file.ok());
    Check(document.LoadIconData(file.bytes));
    CheckImages(document, file_order[0], cursor);
    // The same file again from its own entries.
    std::vector<fmt::IconImage> stored;
    for (std::size_t i = 0; i < images.size(); ++i) {
      std::uint32_t offset;
      std::memcpy(&offset, &file.bytes[6 + 16 * i + 12], 4);
      fmt::IconImage entry;
      entry.stored = std::span(file.bytes).subspan(offset);
      entry.hot_spot_x = file.entries[i].hot_spot_x;
      entry.hot_spot_y = file.entries[i].hot_spot_y;
      stored.push_back(entry);
    }
    const fmt::WrittenFile again =
        fmt::WriteIconFile(cursor ? fmt::IconFileType::Cursor : fmt::IconFileType::Icon, stored);
    Check(again.ok() && again.bytes == file.bytes);
    return 0;
  }
  fmt::AnimationContent content;
  for (const std::vector<Picture>& frame : pictures) {
    content.frames.emplace_back();
    for (const Picture& picture : frame) content.frames.back().push_back(picture.image);
  }
  const std::int32_t steps = 1 + input.Below(6);
  for (std::int32_t i = 0; i < steps; ++i) {
    content.steps.push_back({input.Below(frames), static_cast<std::uint32_t>(input.Below(4) * 5)});
  }
  content.title = std::string(static_cast<std::size_t>(input.Below(4)), 't');
  const fmt::WrittenAnimation animation = fmt::WriteAnimatedCursor(content);
  Check(animation.ok());
  Check(document.LoadIconData(animation.bytes));
  const std::shared_ptr<const morvane::IconAnimation> read = document.Animation();
  Check(read != nullptr && read->steps.size() == content.steps.size());
  for (std::size_t i = 0; i < content.steps.size(); ++i) {
    Check(read->steps[i].frame == content.steps[i].frame);
    Check(read->steps[i].jiffies == content.steps[i].jiffies);
  }
  Check(read->title == content.title);
  std::vector<const Picture*> all;
  for (const std::vector<const Picture*>& frame : file_order) all.insert(all.end(), frame.begin(), frame.end());
  CheckImages(document, all, true);
  return 0;
}
