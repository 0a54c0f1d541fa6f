// The layout of an animated cursor, a RIFF file of form ACON: where its frames lie and the steps
// they play in, read from its chunks without reading a frame. Each frame's data is a whole icon
// or cursor file, which the icon reader then reads from its chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/byte_source_p.h"
#include "morvane/document/icon_document.h"

namespace morvane {

// What the reader takes of one animated cursor; each is checked before anything of that kind is
// allocated. Images in all: as many as one icon file's directory can list.
inline constexpr std::int64_t kMaxAnimationFrames = 32767;
inline constexpr std::int64_t kMaxAnimationImages = 32767;
inline constexpr std::int64_t kMaxAnimationSteps = 65536;
// Chunks of any kind, the frames' included: real files hold a few dozen.
inline constexpr std::int64_t kMaxAnimationChunks = 65536;
// Bytes of a title or an artist's name kept; the rest is cut.
inline constexpr std::size_t kMaxAnimationTextBytes = 1024;

// Flag bit 0 of the anih chunk: the frames are icon or cursor files (else raw bitmaps).
inline constexpr std::uint32_t kFramesAreIconFiles = 1;

struct ByteRange {
  std::int64_t offset;
  std::int64_t size;
};

struct AnimatedCursorLayout {
  std::uint32_t flags = 0;
  std::uint32_t default_rate = 0;  // jiffies of a step that the rate chunk does not give
  std::vector<ByteRange> frames;   // the data of each icon chunk of the frame list, in order
  std::vector<IconAnimation::Step> steps;
  std::int32_t dropped_steps = 0;
  std::string title;
  std::string artist;
};

enum class AnimationResult { Read, ReadFailed, Malformed, NoFrames, OverLimit };

// True when the source starts as a RIFF file of form ACON.
[[nodiscard]] bool IsAnimatedCursor(ByteSource& file);

// Reads the chunks of an animated cursor. On anything but Read, why holds one line for a person.
[[nodiscard]] AnimationResult ReadAnimatedCursorLayout(ByteSource& file,
                                                       AnimatedCursorLayout& layout,
                                                       std::string& why);

}  // namespace morvane
