// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// One load of a file into an IconDocument: the working state of the reading and the records it
// makes of what the formats room reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/icon_document.h"
#include "formats/animated_cursor.h"
#include "formats/byte_source.h"
#include "formats/icon_directory.h"
#include "formats/png_stream.h"
#include "platform/surface_load_scope.h"

namespace morvane {

class IconLoad {
 public:
  // How much of each image is read: all of it, or its header alone (no surfaces, no pixels).
  enum class Reading { Whole, FactsOnly };

  // The document must be cleared first; the load fills it as it reads.
  IconLoad(IconDocument& document, ByteSource& file, PngDecoding decoding);
  IconLoad(IconDocument& document, ByteSource& file, Reading reading);
  IconLoad(const IconLoad&) = delete;
  IconLoad& operator=(const IconLoad&) = delete;

  // Reads an icon or cursor file or an animated cursor. False with the document's last failure
  // set, the records read before it kept. What the reader forgave is noted in the document.
  [[nodiscard]] bool Run();
  // Reads a PNG file as well, as an icon of one image, noting it as a PNG named as an icon
  // ("named .ico"): for tools that go by the file's name.
  void ReadPngFileAs(std::string name) { png_file_name_ = std::move(name); }

 private:
  // The directory being read: the file's own, or that of an animated cursor's frame.
  struct Directory {
    ByteSource& bytes;  // the file, or the frame's slice of it, where offsets count from
    std::int64_t base;  // where bytes start in the file
    std::int32_t resource_type;
    std::int32_t count;
    std::int32_t first;  // the document index of its first image
    std::int32_t frame;  // the frame's number, from 1; 0 for the file's own directory
  };

  [[nodiscard]] bool ReadIconFile();
  [[nodiscard]] bool ReadPngFile();
  [[nodiscard]] bool ReadAnimation();
  // An XCursor file: its images, and its animation when a nominal size has several.
  [[nodiscard]] bool ReadXcursor();
  // The frame whose icon or cursor file lies in range: its directory's images, then the frame.
  [[nodiscard]] bool ReadFrame(const ByteRange& range, std::uint32_t flags,
                               IconAnimation& animation);
  // Its images, or the one image of only_entry when a file has no directory of its own.
  [[nodiscard]] bool ReadDirectory(const Directory& directory,
                                   const DirectoryEntry* only_entry = nullptr);
  [[nodiscard]] bool ReadImage(const Directory& directory, std::int32_t index,
                               const DirectoryEntry& entry);
  std::shared_ptr<cImage> MakeRecord(const Directory& directory, const DirectoryEntry& entry,
                                     const ImageHeader& header);
  // The image's surfaces, filled with its pixels or left for its PNG data's first use.
  [[nodiscard]] bool ReadPixels(const Directory& directory, std::int32_t index,
                                const DirectoryEntry& entry, const ImageHeader& header,
                                cImage& image);
  // The surfaces of the image at its size and depth, or the reason they cannot be had.
  [[nodiscard]] bool MakeSurfaces(const Directory& directory, std::int32_t index,
                                  const ImageHeader& header, cImage& image);
  // For a read of the facts: the reason a load refuses an image's size or depth, which no
  // surface can have, as MakeSurfaces gives it; true when surfaces can have them.
  [[nodiscard]] bool SurfacesCanHave(const Directory& directory, std::int32_t index,
                                     const ImageHeader& header);
  // The reason the image's surfaces were not made, given too_large when its shape passes the
  // surfaces' limits.
  [[nodiscard]] bool RefuseSurfaces(const Directory& directory, std::int32_t index,
                                    const ImageHeader& header, bool too_large);
  [[nodiscard]] bool ReadPng(const Directory& directory, std::int32_t index, std::int32_t offset,
                             cImage& image);
  // Keeps the image's PNG data at offset for its first use. False when the PNG budget runs out.
  [[nodiscard]] bool KeepPngForFirstUse(const Directory& directory, std::int64_t offset,
                                        cImage& image);
  bool Fail(LoadFailure failure);

  IconDocument& document_;
  ByteSource& file_;
  Reading reading_ = Reading::Whole;
  // Pixel bytes are copied one to one, so the file's size is a good first guess of the memory
  // its surfaces take. One scope and one PNG budget cover all frames of an animated cursor.
  platform::SurfaceLoadScope surfaces_;
  std::int64_t png_budget_ = kLoadPngBudget;
  // Null when PNG data is decoded at load. Else the data is kept for first use, and what the
  // load leaves of its PNG budget goes here when it ends, for the decoding on first use.
  std::shared_ptr<std::atomic<std::int64_t>> first_use_budget_;
  // The load works on its own references, so that nothing a host does while it runs, not even a
  // Clear or another load, can pull the lists from under it.
  std::shared_ptr<std::vector<std::string>> ids_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<cImages> images_;
  // How many images so far had each ID of MakeImageID.
  std::unordered_map<std::string, std::int32_t> occurrences_;
  std::vector<std::uint8_t> entries_;                  // of the directory being read
  std::vector<PlacedImage> placed_;                    // of the directory being read, for its notes
  std::int64_t measured_chunks_ = kMaxMeasuredChunks;  // left of the load's
  std::string png_file_name_;
  // PNG data kept for first use, by its offset in the directory's bytes: entries at one stream
  // share it, gone through once.
  std::unordered_map<std::int64_t, std::shared_ptr<const std::vector<std::uint8_t>>> kept_png_;
};

}  // namespace morvane
