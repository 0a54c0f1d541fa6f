// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/refusals.h"

#include <array>
#include <string_view>

namespace morvane {
namespace {

// Turns a reason for refusing a file into a LoadFailure carrying an error kind and a readable
// sentence. Refuse uses the refusal's value as an index into a constant table, then fills the
// placeholders of the wording from left to right with the caller's strings. The small functions at
// the end build phrases that fit those placeholders, so their grammar and the table's have to
// agree.
struct Wording {
  Refusal refusal;
  LoadError error;
  std::string_view words;
};

// Each enumerator needs a row at its own position, because Refuse indexes by value and does not
// search. The placeholders must follow the order in which callers pass the values: PngOverImage
// takes image, width, height and MiB, so rewording a row must not reorder them.
constexpr Wording kWordings[] = {
    {Refusal::CannotRead, LoadError::ReadFailed, "the file cannot be read"},
    {Refusal::NoSuchFile, LoadError::NotFound, "no such file"},
    {Refusal::NotRegularFile, LoadError::NotRegularFile, "not a regular file"},
    {Refusal::CannotOpen, LoadError::CannotOpen, "the file cannot be opened"},
    {Refusal::DirectoryCount, LoadError::NoImages,
     "not an icon or cursor file: its directory lists {} images"},
    {Refusal::ImageOutside, LoadError::BadImage, "{}: {} starts at offset {}, outside {}"},
    {Refusal::PixelsOutside, LoadError::BadImage,
     "{}: the pixels of {} start at offset {}, outside {}"},
    {Refusal::NoValidBitmap, LoadError::BadImage, "{}: {} is {}, which is no valid bitmap"},
    {Refusal::OverSurfaceSize, LoadError::OverLimit,
     "over a limit: {} is {}, beyond the {} pixels a side and {} MiB a bitmap that surfaces may "
     "take"},
    {Refusal::OverSurfaceBudget, LoadError::OverLimit,
     "over a limit: with {} the images need more than the {} MiB of surfaces one file may take"},
    {Refusal::PngUndecodable, LoadError::BadImage, "{}: {} holds PNG data that does not decode"},
    {Refusal::PngOverImage, LoadError::OverLimit,
     "over a limit: {} holds more PNG data than its {} x {} pixels need, with {} MiB to spare"},
    {Refusal::PngOverLoad, LoadError::OverLimit,
     "over a limit: with {} the images hold more than the {} MiB of PNG data one file may give"},
    {Refusal::AnimationTwoChunks, LoadError::BadImage,
     "a broken animated cursor: it holds two {} {}"},
    {Refusal::AnimationChunkPastEnd, LoadError::BadImage,
     "a broken animated cursor: its chunk {} at offset {} claims {} bytes, past the end of its "
     "list at {}"},
    {Refusal::AnimationChunkCount, LoadError::OverLimit,
     "over a limit: the animated cursor holds more than the {} chunks the reader takes"},
    {Refusal::AnimationNoHeader, LoadError::BadImage,
     "a broken animated cursor: it has no 'anih' header chunk"},
    {Refusal::AnimationShortHeader, LoadError::BadImage,
     "a broken animated cursor: its 'anih' header chunk holds {} bytes, not 36"},
    {Refusal::AnimationNoFrameList, LoadError::NoImages,
     "an animated cursor without frames: it has no 'fram' list"},
    {Refusal::AnimationNoFrames, LoadError::NoImages,
     "an animated cursor without frames: its 'fram' list holds no 'icon' chunk"},
    {Refusal::AnimationStepCount, LoadError::OverLimit,
     "over a limit: the animated cursor's {} chunk gives {} steps, more than the {} the reader "
     "takes"},
    {Refusal::AnimationFrameCount, LoadError::OverLimit,
     "over a limit: the animated cursor holds more than the {} frames the reader takes"},
    {Refusal::AnimationNoStep, LoadError::BadImage,
     "a broken animated cursor: its sequence of {} steps names none of its {} frames"},
    {Refusal::AnimationNestedRiff, LoadError::BadImage,
     "a broken animated cursor: {} is a RIFF file, where a frame is an icon or cursor file"},
    {Refusal::AnimationRawFrames, LoadError::BadImage,
     "an animated cursor of raw bitmap frames, which are not read: {} is no icon or cursor file"},
    {Refusal::AnimationFrameImages, LoadError::BadImage,
     "a broken animated cursor: the directory of {} lists {} images"},
    {Refusal::AnimationImageCount, LoadError::OverLimit,
     "over a limit: the frames of the animated cursor hold more than the {} images one file may "
     "hold"},
};

// The table is in the order of the enumeration, so a refusal finds its wording by its value.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kWordings); ++i) {
    // If the rows of NoSuchFile and NotRegularFile were swapped, row 1 would carry the value 2 and
    // the result would be false.
    if (static_cast<std::size_t>(kWordings[i].refusal) != i) return false;
  }
  return true;
}
// Checked while compiling, so a row out of place stops the build instead of giving a wrong
// message.
static_assert(InOrder());

}  // namespace

LoadFailure Refuse(Refusal refusal, std::int32_t image, std::initializer_list<std::string> values) {
  const Wording& wording = kWordings[static_cast<std::size_t>(refusal)];
  std::string detail;
  // Points into the caller's list, whose strings live until the call has returned; nothing here
  // keeps the pointer.
  const std::string* value = values.begin();
  std::string_view words = wording.words;
  // Only the words not yet copied are searched, so a "{}" inside a value is left as it is. For
  // AnimationShortHeader with "20", the text up to "holds " is copied, then "20", and " bytes, not
  // 36" is left for the append after the loop.
  for (std::size_t at; (at = words.find("{}")) != std::string_view::npos;) {
    detail.append(words.substr(0, at));
    // With too few values the placeholder simply vanishes from the sentence; surplus values are
    // ignored.
    if (value != values.end()) detail.append(*value++);
    words.remove_prefix(at + 2);
  }
  // The rest after the last placeholder, or the whole wording when it has none.
  detail.append(words);
  return {wording.error, image, std::move(detail), {}};
}

std::string ImagesFileWord(std::int32_t resource_type, std::int32_t frame) {
  // Tested first, so for an image in a frame the resource type makes no difference.
  if (frame > 0) return "a broken animated cursor";
  switch (resource_type) {
    case 1:
      return "a broken icon file";
    case 2:
      return "a broken cursor file";
    default:
      return "not an icon or cursor file";
  }
}

// The numbers are printed as given, with nothing added, so callers pass them as a reader would
// count them. A frame of 0 or less adds no words.
std::string ImageWords(std::int32_t number, std::int32_t count, std::int32_t frame) {
  return "image " + std::to_string(number) + " of " + std::to_string(count) +
         (frame > 0 ? " in frame " + std::to_string(frame) : "");
}

// Fills the last placeholder of ImageOutside and PixelsOutside, right after "outside", so it
// brings its own article or pronoun.
std::string OutsideWord(std::int32_t frame) {
  return frame > 0 ? "its frame" : "the file";
}

}  // namespace morvane
