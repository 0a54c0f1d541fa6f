// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/animated_cursor_writer.h"

#include <algorithm>

namespace morvane::formats {
namespace {

// Flags of the header: the frames are icon or cursor files; the file has a sequence chunk.
constexpr std::uint32_t kFramesAreIconFiles = 1;
constexpr std::uint32_t kHasSequence = 2;
// The anih data is nine 32-bit fields, 9 * 4 = 36 bytes. The size is also written as the first of
// these fields, so a field added to the header must change this value too.
constexpr std::uint32_t kHeaderBytes = 36;

// Shifts rather than copies memory, so the bytes come out lowest first on any host: 258 gives 02
// 01 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends a chunk's header, and returns where its size goes once its data is written.
std::size_t OpenChunk(std::vector<std::uint8_t>& out, const char (&id)[5]) {
  // The array of five holds four letters and a closing NUL; stopping at id + 4 leaves the NUL out.
  out.insert(out.end(), id, id + 4);
  Put32(out, 0);
  // An index rather than a pointer, since later appends may move the vector's memory.
  return out.size();
}
// Writes the size of the chunk whose data started at start, and pads its data to an even length.
void CloseChunk(std::vector<std::uint8_t>& out, std::size_t start) {
  // Taken before the padding, so the stated size leaves out the pad byte and the 8 header bytes: 5
  // bytes of data give size 5 and take up 6. A chunk inside another must be closed first, so that
  // the outer size counts the inner one's padding.
  const auto size = static_cast<std::uint32_t>(out.size() - start);
  for (int i = 0; i < 4; ++i) out[start - 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  if (size % 2 != 0) out.push_back(0);
}

// The closing NUL counts as data: "Ann" gives size 4 and no padding, "Anna" gives size 5 and one
// pad byte.
void PutText(std::vector<std::uint8_t>& out, const char (&id)[5], const std::string& text) {
  const std::size_t start = OpenChunk(out, id);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  CloseChunk(out, start);
}

}  // namespace

// Works in three stages: check the content, encode each frame to a file of its own, then lay out
// the chunks. Nothing is put into the bytes until the last stage, which has no failure return.
WrittenAnimation WriteAnimatedCursor(const AnimationContent& content) {
  WrittenAnimation animation;
  // Clears what was gathered so far, such as the entries of frames already encoded, so a failed
  // result carries only its error.
  const auto fail = [&animation](std::string why) {
    animation = {};
    animation.error = std::move(why);
    return std::move(animation);
  };
  const std::size_t frames = content.frames.size();
  if (frames == 0) return fail("an animated cursor needs a frame");
  if (frames > static_cast<std::size_t>(kMaxWrittenFrames)) {
    return fail("an animated cursor holds at most " + std::to_string(kMaxWrittenFrames) +
                " frames");
  }
  if (content.steps.empty()) return fail("an animated cursor needs a step");
  if (content.steps.size() > static_cast<std::size_t>(kMaxWrittenSteps)) {
    return fail("an animated cursor holds at most " + std::to_string(kMaxWrittenSteps) + " steps");
  }
  for (std::size_t i = 0; i < content.steps.size(); ++i) {
    const std::int32_t frame = content.steps[i].frame;
    // The negative test comes first, as the cast would turn a negative index into a huge one.
    // Later code relies on this range when it writes the index as unsigned.
    if (frame < 0 || static_cast<std::size_t>(frame) >= frames) {
      return fail("step " + std::to_string(i + 1) + " names frame " + std::to_string(frame + 1) +
                  ", of " + std::to_string(frames));
    }
  }
  // The limit counts bytes without the NUL that PutText adds. A NUL inside the text is refused
  // because that terminator marks where the text ends.
  if (content.title.size() > kMaxWrittenTextBytes || content.artist.size() > kMaxWrittenTextBytes ||
      content.title.find('\0') != std::string::npos ||
      content.artist.find('\0') != std::string::npos) {
    return fail("a title or artist is text of at most " + std::to_string(kMaxWrittenTextBytes) +
                " bytes");
  }
  std::size_t images = 0;
  for (const std::vector<IconImage>& frame : content.frames) images += frame.size();
  if (images > static_cast<std::size_t>(kMaxWrittenImages)) {
    return fail("an animated cursor holds at most " + std::to_string(kMaxWrittenImages) +
                " images");
  }

  const std::vector<AnimationStep>& steps = content.steps;
  // Comparing with the first step is enough to find any difference. Durations 10, 10, 10 need only
  // the header's rate; 10, 10, 5 need a rate chunk, which then lists all three.
  const bool rates = std::any_of(steps.begin(), steps.end(), [&](const AnimationStep& s) {
    return s.jiffies != steps[0].jiffies;
  });
  // With three frames, steps 0, 1, 2 need no sequence; 0, 1 differs in count and 0, 2, 1 in order,
  // so both need one.
  bool sequence = steps.size() != frames;
  for (std::size_t i = 0; i < steps.size() && !sequence; ++i)
    sequence = steps[i].frame != std::int32_t(i);

  std::vector<std::vector<std::uint8_t>> files;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    WrittenFile file = WriteIconFile(content.frame_type, content.frames[i]);
    if (!file.ok()) return fail("frame " + std::to_string(i + 1) + ": " + file.error);
    total += static_cast<std::int64_t>(file.bytes.size());
    // Checked after each frame, so encoding stops at the first one that passes the limit. The sum
    // is of the frames' files alone, without the chunks around them.
    if (total > kMaxWrittenFileBytes) {
      return fail("the file would be larger than " + std::to_string(kMaxWrittenFileBytes >> 20) +
                  " MiB");
    }
    animation.frames.push_back(std::move(file.entries));
    files.push_back(std::move(file.bytes));
  }

  std::vector<std::uint8_t>& out = animation.bytes;
  // Room for 4 bytes of rate and 4 of sequence per step, 8 of chunk header per frame, and some for
  // the rest. It only saves reallocations; longer texts still fit, as the vector grows.
  out.reserve(static_cast<std::size_t>(total) + 8 * (steps.size() + frames) + 256);
  // Stays open until the very end, so its size covers every chunk written below.
  const std::size_t riff = OpenChunk(out, "RIFF");
  out.insert(out.end(), {'A', 'C', 'O', 'N'});
  const std::size_t header = OpenChunk(out, "anih");
  Put32(out, kHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(frames));
  Put32(out, static_cast<std::uint32_t>(steps.size()));
  for (int field = 0; field < 4; ++field)
    Put32(out, 0);  // width, height, bit count, planes: the frames'
  // With no rate chunk this one duration holds for every step, which is why it may be taken from
  // the first.
  Put32(out, steps[0].jiffies);
  Put32(out, kFramesAreIconFiles | (sequence ? kHasSequence : 0));
  CloseChunk(out, header);
  if (rates) {
    const std::size_t start = OpenChunk(out, "rate");
    for (const AnimationStep& step : steps) Put32(out, step.jiffies);
    CloseChunk(out, start);
  }
  if (sequence) {
    const std::size_t start = OpenChunk(out, "seq ");
    for (const AnimationStep& step : steps) Put32(out, static_cast<std::uint32_t>(step.frame));
    CloseChunk(out, start);
  }
  if (!content.title.empty() || !content.artist.empty()) {
    const std::size_t info = OpenChunk(out, "LIST");
    out.insert(out.end(), {'I', 'N', 'F', 'O'});
    if (!content.title.empty()) PutText(out, "INAM", content.title);
    if (!content.artist.empty()) PutText(out, "IART", content.artist);
    CloseChunk(out, info);
  }
  const std::size_t list = OpenChunk(out, "LIST");
  out.insert(out.end(), {'f', 'r', 'a', 'm'});
  for (const std::vector<std::uint8_t>& file : files) {
    const std::size_t start = OpenChunk(out, "icon");
    out.insert(out.end(), file.begin(), file.end());
    CloseChunk(out, start);
  }
  // The frame list ends before the RIFF chunk that holds it; the other order would leave the
  // list's size unset when the outer one is taken.
  CloseChunk(out, list);
  CloseChunk(out, riff);
  animation.rates_written = rates;
  animation.sequence_written = sequence;
  return animation;
}

}  // namespace morvane::formats
