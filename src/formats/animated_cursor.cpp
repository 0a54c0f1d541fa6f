// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/animated_cursor.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "formats/refusals.h"
#include "formats/utf8.h"

namespace morvane {
namespace {

// Puts the value together byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters: the bytes 24 00 00 00 (hex) give 36.
std::uint32_t UInt32At(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Needs four readable bytes at p and an id of four characters, hence the trailing space in "seq ".
bool IsId(const std::uint8_t* p, std::string_view id) {
  return std::memcmp(p, id.data(), 4) == 0;
}

// Four printable ASCII characters, as every chunk ID is.
bool LooksLikeId(const std::uint8_t* p) {
  return std::all_of(p, p + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

// A byte outside printable ASCII becomes '?', so a damaged ID puts no control characters into a
// message.
std::string IdText(const std::uint8_t* p) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    text.push_back(p[i] >= 0x20 && p[i] <= 0x7E ? static_cast<char>(p[i]) : '?');
  }
  return "'" + text + "'";
}

AnimationFault ReadFault() {
  return Refuse(Refusal::CannotRead);
}

bool Failed(const AnimationFault& fault) {
  return fault.error != LoadError::None;
}

// The text of an INFO chunk up to its first NUL, as UTF-8: its UTF-8 sequences are kept, and
// each other byte is taken as Latin-1, the usual encoding of such files, so a title that mixes
// the two keeps both.
std::string InfoText(std::string_view bytes) {
  // Without a NUL, find gives npos and min leaves the limit. The limit counts the bytes taken in,
  // before Latin-1 bytes grow to two each.
  bytes = bytes.substr(0, std::min(bytes.find('\0'), kMaxAnimationTextBytes));
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    if (const std::size_t length = Utf8SequenceAt(bytes, i); length > 0) {
      text.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    const auto b = static_cast<std::uint8_t>(bytes[i++]);
    // The two-byte UTF-8 form, in hex: E9 gives C0 | 03 = C3, then 80 | 29 = A9.
    text.push_back(static_cast<char>(0xC0 | b >> 6));
    text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
  }
  return text;
}

// A rate or sequence chunk gives a 32-bit value a step.
AnimationFault CheckStepCount(const ByteRange& chunk, std::string what) {
  const std::int64_t count = chunk.size / 4;
  if (count <= kMaxAnimationSteps) return {};
  return Refuse(Refusal::AnimationStepCount, -1,
                {what, std::to_string(count), std::to_string(kMaxAnimationSteps)});
}

bool ReadValues(ByteSource& file, const ByteRange& chunk, std::vector<std::uint32_t>& values) {
  // A partial last value is left out: 10 bytes give two values. The buffer is as large as the
  // chunk, so the chunk must have passed CheckStepCount first.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunk.size / 4) * 4);
  if (!file.ReadAt(chunk.offset, bytes)) return false;
  values.resize(bytes.size() / 4);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = UInt32At(&bytes[4 * i]);
  return true;
}

}  // namespace

bool ChunkWalk::Next(Chunk& chunk, AnimationFault& fault) {
  std::array<std::uint8_t, 8> header{};
  // Fewer than 8 bytes cannot hold a chunk header, so the walk ends here without a fault. False
  // therefore means either the end or a failure, and callers tell the two apart by fault.
  if (end_ - next_ < 8) return false;
  if (!file_.ReadAt(next_, header)) {
    fault = ReadFault();
    return false;
  }
  if (++chunks_ > kMaxAnimationChunks) {
    fault = Refuse(Refusal::AnimationChunkCount, -1, {std::to_string(kMaxAnimationChunks)});
    return false;
  }
  std::copy_n(header.begin(), 4, chunk.id.begin());
  chunk.data = next_ + 8;
  chunk.size = UInt32At(&header[4]);
  // A chunk that runs past the end of the range being walked is refused, not cut short. Comparing
  // with the space left keeps the next position within end_.
  if (chunk.size > end_ - chunk.data) {
    fault = Refuse(Refusal::AnimationChunkPastEnd, -1,
                   {IdText(chunk.id.data()), std::to_string(next_), std::to_string(chunk.size),
                    std::to_string(end_)});
    return false;
  }
  next_ = chunk.data + chunk.size;
  // Chunks are padded to even sizes, but some files leave the pad out: then a chunk ID follows
  // at once, where the pad (a zero) would be.
  if (chunk.size % 2 != 0 && next_ < end_) {
    std::array<std::uint8_t, 4> after{};
    if (!file_.ReadAt(next_, after)) {
      fault = ReadFault();
      return false;
    }
    if (!LooksLikeId(after.data())) ++next_;
  }
  return true;
}

bool StartsAsRiff(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && IsId(head.data(), "RIFF");
}

bool IsAnimatedCursor(ByteSource& file) {
  std::array<std::uint8_t, 12> head{};
  // The RIFF size between the two IDs is not looked at here. A file whose first 12 bytes cannot be
  // read is simply not an animated cursor.
  return file.ReadAt(0, head) && IsId(&head[0], "RIFF") && IsId(&head[8], "ACON");
}

// Makes one pass over the top-level chunks, then checks the header and the step counts, then reads
// the INFO texts. For rates, sequence and frames it records only where they lie; ReadSteps and
// FrameChunks read them later. layout must come in new, since a slot already filled counts as a
// second chunk.
AnimationFault ReadAnimatedCursorLayout(ByteSource& file, AnimatedCursorLayout& layout) {
  std::array<std::uint8_t, 12> head{};
  if (!file.ReadAt(0, head)) return ReadFault();
  // A RIFF size that reaches past the end (some files count the first 8 bytes as well) ends at
  // the end of the file.
  const std::int64_t end =
      std::min<std::int64_t>(8 + std::int64_t{UInt32At(&head[4])}, file.size());
  AnimationFault fault;
  std::optional<ByteRange> header, info;
  // Keeps the range of a chunk's data in slot, or sets fault when the slot is taken. skip is 4 for
  // a LIST, whose data opens with its type, so the range kept starts at the first chunk inside.
  const auto once = [&](std::optional<ByteRange>& slot, const Chunk& chunk, std::int64_t skip) {
    if (slot) {
      fault = Refuse(Refusal::AnimationTwoChunks, -1,
                     {IdText(chunk.id.data()), skip ? "lists of that type" : "chunks"});
      return false;
    }
    slot = ByteRange{chunk.data + skip, chunk.size - skip};
    return true;
  };
  // The top-level chunks in any order; those of no use here are passed over.
  Chunk chunk;
  for (ChunkWalk walk(file, 12, end, layout.chunks); walk.Next(chunk, fault);) {
    std::array<std::uint8_t, 4> list_type{};
    // A LIST too short to hold its type counts as no list and is passed over.
    const bool list = IsId(chunk.id.data(), "LIST") && chunk.size >= 4;
    if (list && !file.ReadAt(chunk.data, list_type)) return ReadFault();
    const bool ok = IsId(chunk.id.data(), "anih")    ? once(header, chunk, 0)
                    : IsId(chunk.id.data(), "rate")  ? once(layout.rates, chunk, 0)
                    : IsId(chunk.id.data(), "seq ")  ? once(layout.sequence, chunk, 0)
                    : !list                          ? true
                    : IsId(list_type.data(), "fram") ? once(layout.frame_list, chunk, 4)
                    : IsId(list_type.data(), "INFO") ? once(info, chunk, 4)
                                                     : true;
    if (!ok) return fault;
  }
  // The loop also ends when Next fails, so its end alone does not say that the chunks were read
  // through.
  if (Failed(fault)) return fault;

  if (!header) {
    return Refuse(Refusal::AnimationNoHeader);
  }
  if (header->size < 36) {
    return Refuse(Refusal::AnimationShortHeader, -1, {std::to_string(header->size)});
  }
  std::array<std::uint8_t, 36> fields{};
  if (!file.ReadAt(header->offset, fields)) return ReadFault();
  // The frame and step counts of the header are not used: the chunks say how many there are.
  layout.header_frames = UInt32At(&fields[4]);
  layout.header_steps = UInt32At(&fields[8]);
  // Kept as the header gives it, not cut to the file's size as end is, so that NoteAnimation can
  // compare the two.
  layout.riff_end = 8 + std::int64_t{UInt32At(&head[4])};
  layout.default_rate = UInt32At(&fields[28]);
  layout.flags = UInt32At(&fields[32]);
  if (!layout.frame_list) {
    return Refuse(Refusal::AnimationNoFrameList);
  }
  if (layout.sequence && Failed(fault = CheckStepCount(*layout.sequence, "'seq '"))) {
    return fault;
  }
  if (layout.rates && Failed(fault = CheckStepCount(*layout.rates, "'rate'"))) {
    return fault;
  }

  if (info) {
    for (ChunkWalk walk(file, info->offset, info->offset + info->size, layout.chunks);
         walk.Next(chunk, fault);) {
      // A repeated title or artist is not refused: the later text replaces the earlier.
      std::string* text = IsId(chunk.id.data(), "INAM")   ? &layout.title
                          : IsId(chunk.id.data(), "IART") ? &layout.artist
                                                          : nullptr;
      if (text == nullptr) continue;
      // The limit, not the size the chunk claims, bounds this allocation. The walk still steps
      // over the whole chunk.
      std::string bytes(
          static_cast<std::size_t>(std::min<std::int64_t>(chunk.size, kMaxAnimationTextBytes)),
          '\0');
      if (!file.ReadAt(chunk.data,
                       std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()))) {
        return ReadFault();
      }
      *text = InfoText(bytes);
    }
  }
  return fault;
}

// frame_list must hold a value, as it does once ReadAnimatedCursorLayout has returned without a
// fault.
FrameChunks::FrameChunks(ByteSource& file, AnimatedCursorLayout& layout)
    : walk_(file, layout.frame_list->offset, layout.frame_list->offset + layout.frame_list->size,
            layout.chunks) {}

bool FrameChunks::Next(ByteRange& frame, AnimationFault& fault) {
  Chunk chunk;
  while (walk_.Next(chunk, fault)) {
    if (!IsId(chunk.id.data(), "icon")) continue;
    // Tested before the count goes up, so exactly kMaxAnimationFrames frames are accepted and one
    // more is refused.
    if (frames_ == kMaxAnimationFrames) {
      fault = Refuse(Refusal::AnimationFrameCount, -1, {std::to_string(kMaxAnimationFrames)});
      return false;
    }
    ++frames_;
    frame = {chunk.data, chunk.size};
    return true;
  }
  // A list without frames is a fault of its own, but it must not overwrite one that the walk has
  // set.
  if (frames_ == 0 && !Failed(fault)) {
    fault = Refuse(Refusal::AnimationNoFrames);
  }
  return false;
}

// Turns the sequence into steps or, without one, shows each frame once in order. It needs the
// number of frames, so FrameChunks must have run to its end. New steps are appended, so steps
// should come in empty: an entry already there would hide the case of no usable step.
AnimationFault ReadSteps(ByteSource& file, const AnimatedCursorLayout& layout, std::size_t frames,
                         std::vector<AnimationStep>& steps, std::int32_t& dropped) {
  std::vector<std::uint32_t> order, rates;
  if ((layout.sequence && !ReadValues(file, *layout.sequence, order)) ||
      (layout.rates && !ReadValues(file, *layout.rates, rates))) {
    return ReadFault();
  }
  const std::size_t count = layout.sequence ? order.size() : frames;
  dropped = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t frame = layout.sequence ? order[i] : static_cast<std::uint32_t>(i);
    if (frame >= frames) {
      ++dropped;
      continue;
    }
    // Rates go by the position in the sequence, dropped steps included, so that later delays stay
    // with their steps. With 2 frames, sequence 0, 9, 1 and rates 5, 6, 7, the steps are frame 0
    // for 5 and frame 1 for 7, and dropped is 1. Positions past the last rate take the header's.
    steps.push_back(
        {static_cast<std::int32_t>(frame), i < rates.size() ? rates[i] : layout.default_rate});
  }
  // An empty sequence chunk ends here too, with a count of 0.
  if (steps.empty()) {
    return Refuse(Refusal::AnimationNoStep, -1, {std::to_string(count), std::to_string(frames)});
  }
  return {};
}

using enum ReaderEffect;
using enum LintSeverity;

// The braces of the message take the texts NoteAnimation gives, in order: steps dropped, steps
// listed, frames held. A note keeps the rule's address, so a rule must outlive it, as a constant
// at namespace scope does.
constexpr LintRule kStepPastFramesRule = {
    "ANI001",
    "step-past-frames",
    Error,
    "{} of the {} steps name a frame past the {} it holds",
    "Steps of the sequence name frames the file does not hold; they are left out.",
    {None, None, None, None, RefusesFile}};
// Noted in place of ANI003 when the delays are all 0, so a file never gets both from one call.
constexpr LintRule kZeroDelaysRule = {
    "ANI002", "zero-delays", Error, "every step's delay is 0 jiffies",
    "The steps' delays add up to zero, so the animation never moves on (or spins)."};
constexpr LintRule kZeroDelayRule = {"ANI003", "zero-delay", Warning, "step {} shows for 0 jiffies",
                                     "A step with no delay, which readers show for none or for a "
                                     "default."};
constexpr LintRule kHeaderCountsRule = {
    "ANI004", "header-counts", Warning,
    "the header gives {} frames and {} steps, the file holds {} and {}",
    "The header's frame or step count is not what the chunks hold; the reader goes by the "
    "chunks."};
constexpr LintRule kRawFramesFlagRule = {
    "ANI005", "raw-frames-flag", Warning,
    "the header's flags ({}) say the frames are raw bitmaps, they are icon files",
    "The header's flag for icon-file frames is clear, though the frames are icon files."};
constexpr LintRule kRateCountRule = {
    "ANI006",
    "rate-count",
    Error,
    "the rate chunk gives {} delays for {} steps",
    "The rate chunk holds another number of delays than there are steps.",
    {None, None, None, None, RefusesFile}};
constexpr LintRule kRiffSizeRule = {"ANI007", "riff-size", Note,
                                    "the RIFF header gives {} bytes after it, the file holds {}",
                                    "The RIFF header's size is not the file's."};

// Adds notes on a file that could be read and refuses nothing itself. It takes the steps and the
// dropped count that ReadSteps gave.
void NoteAnimation(ByteSource& file, const AnimatedCursorLayout& layout, std::size_t frames,
                   std::span<const AnimationStep> steps, std::int32_t dropped, LoadNotes& notes) {
  const auto text = [](auto value) { return std::to_string(value); };
  // The steps as the file lists them, dropped ones included; the header's step count and the
  // number of rates are held against this, not against steps.size().
  const std::size_t listed =
      layout.sequence ? static_cast<std::size_t>(layout.sequence->size / 4) : frames;
  if (dropped > 0) {
    notes.push_back({&kStepPastFramesRule, -1, {text(dropped), text(listed), text(frames)}});
  }
  // all_of is also true of no steps at all, a case ReadSteps has refused.
  if (std::all_of(steps.begin(), steps.end(),
                  [](const AnimationStep& s) { return s.jiffies == 0; })) {
    notes.push_back({&kZeroDelaysRule, -1, {}});
  } else {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Numbered from 1, among the steps kept.
      if (steps[i].jiffies == 0) notes.push_back({&kZeroDelayRule, -1, {text(i + 1)}});
    }
  }
  if (layout.header_frames != frames || layout.header_steps != listed) {
    notes.push_back(
        {&kHeaderCountsRule,
         -1,
         {text(layout.header_frames), text(layout.header_steps), text(frames), text(listed)}});
  }
  if ((layout.flags & kFramesAreIconFiles) == 0) {
    notes.push_back({&kRawFramesFlagRule, -1, {text(layout.flags)}});
  }
  if (layout.rates && static_cast<std::size_t>(layout.rates->size / 4) != listed) {
    notes.push_back({&kRateCountRule, -1, {text(layout.rates->size / 4), text(listed)}});
  }
  // riff_end is the header's size plus 8. In a file of 1000 bytes a size of 992 agrees; a size of
  // 1000, which counts the first 8 bytes as well, gives 1008 and is noted.
  if (layout.riff_end != file.size()) {
    notes.push_back({&kRiffSizeRule, -1, {text(layout.riff_end - 8), text(file.size() - 8)}});
  }
}

}  // namespace morvane
