// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// What the gdk-pixbuf loader makes of an icon, cursor or animated-cursor file, free of GLib: the
// picture of each frame for a requested size, with the facts the pixbuf options carry, and the
// steps of an animation. An icon or cursor file is one frame and no steps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <morvane/document/icon_document.h>
#include <morvane/document/rgba_picture.h>

namespace morvane::pixbuf {

struct Extent {
  std::int32_t width;
  std::int32_t height;
  bool operator==(const Extent&) const = default;
};

struct FramePicture {
  RgbaPicture picture;  // at the extent asked for
  std::string id;       // of the image shown
  std::int32_t depth;   // its bits per pixel
  bool stored_as_png;
  bool cursor;
  // The hot spot of a cursor's image, moved with the picture when it is scaled.
  std::int32_t x_hot = 0;
  std::int32_t y_hot = 0;
};

struct AnimationStep {
  std::size_t frame;  // index into the frames
  std::int32_t milliseconds;
};

struct FilePictures {
  std::vector<FramePicture> frames;
  std::vector<AnimationStep> steps;  // empty for an icon or cursor file
};

// Bytes beyond this cannot be an icon or cursor file that loads: more than all the surfaces of
// one load may take.
inline constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;

class IconFile {
 public:
  IconFile();

  // Reads the file's images (their PNG data decoded when drawn). False with one line for a
  // person in why when the file does not load.
  [[nodiscard]] bool Load(std::span<const std::uint8_t> bytes, std::string& why);
  // The extent shown when no size is asked for: the largest and deepest image of the file, or of
  // the frame an animated cursor shows first.
  Extent NaturalExtent() const;
  // Each frame's picture at extent: the image the size-choice rule picks for it (the largest and
  // deepest when extent is the natural one), scaled when its own size differs. False with why
  // when an image's PNG data does not decode.
  [[nodiscard]] bool Draw(Extent extent, FilePictures& out, std::string& why) const;

 private:
  struct Frame {
    std::vector<const cImage*> images;  // in the frame's file order
    bool cursor;
  };

  std::size_t Chosen(const Frame& frame, std::optional<std::int32_t> target) const;

  IconDocument document_;
  std::vector<Frame> frames_;
  std::vector<AnimationStep> steps_;
};

}  // namespace morvane::pixbuf
