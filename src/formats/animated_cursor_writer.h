// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writing animated cursors: a RIFF file of form ACON from frames (each an icon or cursor file of
// its images, as WriteIconFile makes it) and steps (a frame and how long it shows, in jiffies of
// 1/60 s). The header comes first, then a rate chunk only when the steps' durations differ, a
// sequence chunk only when the steps are not each frame once in order, the title and artist in
// an INFO list when there are any, and the frames' list last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morvane/formats/icon_writer.h"

namespace morvane::formats {

// What the writer makes of one animation, at most (the reader's own limits).
inline constexpr std::int32_t kMaxWrittenFrames = 32767;
inline constexpr std::int32_t kMaxWrittenSteps = 65536;
inline constexpr std::size_t kMaxWrittenTextBytes = 1024;  // a title, or an artist's name

struct AnimationStep {
  std::int32_t frame = 0;      // index into the frames
  std::uint32_t jiffies = 10;  // 1/60 s
};

struct AnimationContent {
  IconFileType frame_type = IconFileType::Cursor;
  std::vector<std::vector<IconImage>> frames;
  std::vector<AnimationStep> steps;  // never empty
  std::string title;                 // UTF-8; none when empty
  std::string artist;
};

struct WrittenAnimation {
  std::vector<std::uint8_t> bytes;                // empty on failure
  std::vector<std::vector<WrittenEntry>> frames;  // each frame's entries
  bool rates_written = false;
  bool sequence_written = false;
  std::string error;  // one line for a person, when bytes is empty
  bool ok() const { return error.empty(); }
};

[[nodiscard]] MORVANE_EXPORT WrittenAnimation WriteAnimatedCursor(const AnimationContent& content);

}  // namespace morvane::formats
