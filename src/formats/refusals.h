// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Every reason the readers give for refusing a file, each worded once (refusals.cpp), with the
// kind of failure it is. A wording's "{}" take the values given, in order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "formats/load_failure.h"

namespace morvane {

enum class Refusal {
  // The file as a whole.
  CannotRead,
  NoSuchFile,
  NotRegularFile,
  CannotOpen,
  DirectoryCount,  // count
  // An image of a directory: what the file is (ImagesFileWord), where the image is (ImageWords).
  ImageOutside,       // file, image, offset, whole (OutsideWord)
  PixelsOutside,      // file, image, offset, whole
  NoValidBitmap,      // file, image, size and depth
  OverSurfaceSize,    // image, size and depth, longest side, largest bitmap in MiB
  OverSurfaceBudget,  // image, budget in MiB
  PngUndecodable,     // file, image
  PngOverImage,       // image, width, height, allowance in MiB
  PngOverLoad,        // image, budget in MiB
  // The chunks of an animated cursor.
  AnimationTwoChunks,     // chunk ID, "chunks" or "lists of that type"
  AnimationChunkPastEnd,  // chunk ID, offset, size, end of the list
  AnimationChunkCount,    // limit
  AnimationNoHeader,
  AnimationShortHeader,  // size
  AnimationNoFrameList,
  AnimationNoFrames,
  AnimationStepCount,    // chunk ID, steps, limit
  AnimationFrameCount,   // limit
  AnimationNoStep,       // steps, frames
  AnimationNestedRiff,   // frame
  AnimationRawFrames,    // frame
  AnimationFrameImages,  // frame, count
  AnimationImageCount,   // limit
};

// The failure of that kind, worded with the values, at file-order image (-1 for the file).
LoadFailure Refuse(Refusal refusal, std::int32_t image = -1,
                   std::initializer_list<std::string> values = {});

// What a file whose image is wrong is called: "a broken icon file", "a broken cursor file", "a
// broken animated cursor" for a frame's image (frame counted from 1; 0 for none), and for a
// directory of another resource type "not an icon or cursor file".
std::string ImagesFileWord(std::int32_t resource_type, std::int32_t frame);
// "image 2 of 7", and " in frame 3" after it for a frame's image.
std::string ImageWords(std::int32_t number, std::int32_t count, std::int32_t frame);
// What an offset lies outside of: "the file", or "its frame".
std::string OutsideWord(std::int32_t frame);

}  // namespace morvane
