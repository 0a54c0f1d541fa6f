// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The chunks of an animated cursor, a RIFF file of form ACON: its header, rates, sequence and
// texts, and the frames' data one by one. Each frame's data is a whole icon or cursor file, which
// the icon reader then reads from its chunk as the frame is found, while its bytes are at hand.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/load_failure.h"
#include "morvane/formats/lint.h"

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

// A failure of the chunk reading (Refuse), for a person; LoadError::None while all is well.
using AnimationFault = LoadFailure;

// One step of the animation: the frame it shows (from 0) and for how long, in 1/60 s.
struct AnimationStep {
  std::int32_t frame;
  std::uint32_t jiffies;
};

struct Chunk {
  std::array<std::uint8_t, 4> id;
  std::int64_t data;  // where its data starts
  std::int64_t size;
};

// The chunks of one list, [begin, end) of the file, each counted against the file's allowance.
class ChunkWalk {
 public:
  ChunkWalk(ByteSource& file, std::int64_t begin, std::int64_t end, std::int64_t& chunks)
      : file_(file), next_(begin), end_(end), chunks_(chunks) {}
  // The next chunk; false at the end of the list (fewer than a header's 8 bytes left, which a
  // file may hold as slack) or on a fault, which is then set.
  [[nodiscard]] bool Next(Chunk& chunk, AnimationFault& fault);

 private:
  ByteSource& file_;
  std::int64_t next_;
  std::int64_t end_;
  std::int64_t& chunks_;
};

// Everything but the frames.
struct AnimatedCursorLayout {
  std::uint32_t flags = 0;
  std::uint32_t default_rate = 0;       // jiffies of a step that the rate chunk does not give
  std::optional<ByteRange> frame_list;  // the chunks of the fram list, after its type
  std::optional<ByteRange> rates;
  std::optional<ByteRange> sequence;
  std::string title;
  std::string artist;
  std::int64_t chunks = 0;  // chunks read so far
  // What the header and the RIFF size say, which the reader does not use.
  std::uint32_t header_frames = 0;
  std::uint32_t header_steps = 0;
  std::int64_t riff_end = 0;  // 8 bytes after the RIFF header's size
};

// True when the bytes (4 or more) start as a RIFF file, of any form.
[[nodiscard]] bool StartsAsRiff(std::span<const std::uint8_t> head);

// True when the source starts as a RIFF file of form ACON.
[[nodiscard]] bool IsAnimatedCursor(ByteSource& file);

// Reads the top-level chunks of an animated cursor, checking the rate and sequence sizes
// against the limits.
[[nodiscard]] AnimationFault ReadAnimatedCursorLayout(ByteSource& file,
                                                      AnimatedCursorLayout& layout);

// The icon chunks of the frame list, in order: the data of each as a range of the file.
class FrameChunks {
 public:
  FrameChunks(ByteSource& file, AnimatedCursorLayout& layout);
  // False at the end of the list or on a fault, which is then set.
  [[nodiscard]] bool Next(ByteRange& frame, AnimationFault& fault);

 private:
  ChunkWalk walk_;
  std::int64_t frames_ = 0;
};

// The steps the animation plays, from the sequence when there is one, else each frame once; a
// step that names no frame is left out and counted in dropped. Steps the rate chunk does not
// reach take the header's rate. Refused when no step is left.
[[nodiscard]] AnimationFault ReadSteps(ByteSource& file, const AnimatedCursorLayout& layout,
                                       std::size_t frames, std::vector<AnimationStep>& steps,
                                       std::int32_t& dropped);

// The rules of what the reader forgives in an animated cursor's chunks, and the notes of them.
extern const LintRule kStepPastFramesRule;
extern const LintRule kZeroDelaysRule;
extern const LintRule kZeroDelayRule;
extern const LintRule kHeaderCountsRule;
extern const LintRule kRawFramesFlagRule;
extern const LintRule kRateCountRule;
extern const LintRule kRiffSizeRule;

// What the layout, the frames found and the steps read say against each other.
void NoteAnimation(ByteSource& file, const AnimatedCursorLayout& layout, std::size_t frames,
                   std::span<const AnimationStep> steps, std::int32_t dropped, LoadNotes& notes);

}  // namespace morvane
