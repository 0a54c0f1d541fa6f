// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The icon or cursor file on show: its resource type, its image count, the image IDs in display
// order and the image records in file order. Documents on different threads load and draw at
// once; a document and its records are used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "morvane/document/image.h"
#include "morvane/formats/lint.h"
#include "morvane/formats/load_failure.h"
#include "morvane/formats/xcursor.h"
#include "morvane/host/message_box.h"
#include "morvane/platform/export.h"

namespace morvane {

class IconLoad;

// When a load decodes the images stored as PNG data. At load, PNG data that does not decode
// fails the load. On first use, the load makes the images' surfaces, goes through the chunks
// within the same limits and keeps what the decoder will take, and each image decodes on the
// first use of its pixels (cImage::DecodePixels), from what is left of the load's PNG budget;
// data that does not decode, or finds the budget spent, gives a transparent image and False
// there. Hosts that show one image, or none, take the second.
enum class PngDecoding { AtLoad, OnFirstUse };

// Whether a load of a file named .ico or .cur takes a PNG file too, as an icon of its one image
// (the tools: many favicons are PNG files so named), or refuses it as no icon or cursor file
// (the control, whose stored forms and hosts rely on that).
enum class PngFiles { Refuse, AsIcon };

// The animation of an animated cursor (a RIFF file of form ACON). Its frames are each an icon or
// cursor file of one or more images, all loaded into the document; its steps play in order and
// then from the first again.
struct IconAnimation {
  struct Frame {
    std::int32_t resource_type;  // the frame's own: 1 icon, 2 cursor
    // The frame's images as keys of IconDocument::Images(), in the frame's file order.
    std::vector<std::string> image_ids;
    // Where the frame's icon or cursor file lies in the animated cursor.
    std::int64_t offset;
    std::int64_t size;
  };
  struct Step {
    std::int32_t frame;     // index into frames
    std::uint32_t jiffies;  // how long the step shows, in 1/60 s as the file gives it (may be 0)
    // How long it shows in milliseconds, when the file gives milliseconds (an XCursor file; the
    // jiffies are then the nearest); -1 for a file of jiffies.
    std::int64_t exact_milliseconds = -1;
    // The duration in milliseconds: exact where the file gives milliseconds, else the jiffies
    // rounded to the nearest (a jiffy is 16 2/3 ms; never a half).
    std::int64_t Milliseconds() const {
      return exact_milliseconds >= 0 ? exact_milliseconds : (std::int64_t{jiffies} * 50 + 1) / 3;
    }
    // What a player shows it for: a step of 0 for a jiffy, the least a file of jiffies gives.
    std::int64_t PlayedMilliseconds() const { return Milliseconds() > 0 ? Milliseconds() : 17; }
  };
  std::vector<Frame> frames;
  std::vector<Step> steps;  // never empty
  // Steps of the file's sequence that named no frame and were left out.
  std::int32_t dropped_steps = 0;
  std::string title;   // UTF-8; empty when the file names none
  std::string artist;  // UTF-8; empty when the file names none
};

// What an XCursor file says beyond its images.
struct XcursorFacts {
  std::vector<std::uint32_t> nominal_sizes;  // each image's, in file order
  std::vector<formats::XcursorComment> comments;
};

class MORVANE_EXPORT IconDocument {
 public:
  // Duplicate IDs are reported through messages, while it exists.
  explicit IconDocument(std::weak_ptr<host::MessageBoxService> messages);

  std::int32_t ResourceType() const { return m_ResourceType; }
  std::int32_t ItemsCount() const { return m_ItemsCount; }
  const std::vector<std::string>& IDs() const { return *m_IDs; }
  // The same list, shared: a new load or a Clear replaces the list rather than changing it, so
  // a holder keeps a consistent one.
  std::shared_ptr<const std::vector<std::string>> SharedIDs() const { return m_IDs; }
  // The live collection of records, created empty first when there is none.
  const std::shared_ptr<cImages>& Images();

  // Reads every image of the file into the document, which must be cleared first. True when
  // all were read; on False the records read before the failure are still there, and
  // LastFailure says why. The file is closed on every path. An animated cursor gives the images
  // of all its frames, in frame order, and its Animation.
  [[nodiscard]] bool LoadIconFile(const std::string& sFileName,
                                  PngDecoding decoding = PngDecoding::AtLoad,
                                  PngFiles png_files = PngFiles::Refuse);
  // The same from bytes in memory, which need not outlive the load. When they are a file's,
  // file_name names it for png_files, as for LoadIconFile.
  [[nodiscard]] bool LoadIconData(std::span<const std::uint8_t> bytes,
                                  PngDecoding decoding = PngDecoding::AtLoad,
                                  PngFiles png_files = PngFiles::Refuse,
                                  const std::string& file_name = {});
  // Reads the records of every image (ID, size, depth, hot spot, caption, storage facts) and an
  // animated cursor's animation as LoadIconFile does, from the directories and the images'
  // headers alone: no surfaces are made and no pixels or PNG data read. It refuses what a load
  // refuses before it makes an image's surfaces; a file it reads may still fail a load (a size
  // or depth the surfaces refuse, PNG data that does not decode). The surfaces stay empty.
  [[nodiscard]] bool LoadIconFileFacts(const std::string& sFileName,
                                       PngFiles png_files = PngFiles::Refuse);
  [[nodiscard]] bool LoadIconDataFacts(std::span<const std::uint8_t> bytes);
  // The animation of the animated cursor loaded last; null for an icon or cursor file, before
  // a load and after a failed one. A new load or a Clear replaces it rather than changing it.
  std::shared_ptr<const IconAnimation> Animation() const { return m_Animation; }
  // The facts of the XCursor file loaded last; null for any other file, before a load and after
  // a failed one.
  std::shared_ptr<const XcursorFacts> Xcursor() const { return m_Xcursor; }
  // Puts the IDs in display order: ascending by ordinal string comparison; for an animated
  // cursor, frame by frame in frame order, each frame's IDs ascending.
  void SortIDs();
  // The record of each of the first ItemsCount IDs, in their order (null for an ID no record
  // has), as Images()->ItemByKey finds it: while the collection is as the load left it, found by
  // where the load put each record, without a lookup. Valid while the collection holds them.
  std::vector<const cImage*> ImagesInIDOrder();
  // Empties the document: a new collection, no IDs, an icon with no images.
  void Clear();
  // Lets go of the collection; a host that holds it keeps it.
  void DropImages() { m_Images.reset(); }

  const LoadFailure& LastFailure() const { return m_LastFailure; }
  // What the last load forgave or found unusual, in the order it read the file, also of a load
  // that failed (up to its failure).
  const LoadNotes& Notes() const { return m_Notes; }

  // "16x16 16 colors": width x height, one space, the word for the depth (none for an
  // unknown depth).
  static std::string MakeImageText(std::int32_t iWidth, std::int32_t iHeight, std::int32_t iBPP);
  // "01601604": width and height with at least three digits, the depth with at least two.
  static std::string MakeImageID(std::int32_t iWidth, std::int32_t iHeight, std::int32_t iBPP);
  // The ID of the occurrence-th image of a file (counted from 1, in file order) whose
  // MakeImageID is sID: the first keeps sID, each further one gets "-2", "-3", ... after it, so
  // that every image of a file has an ID of its own ("01601608-2") and sorts right after it.
  static std::string MakeUniqueImageID(const std::string& sID, std::int32_t occurrence);

 private:
  friend class IconLoad;  // which fills the document as it reads a file

  // Whether m_Positions give the records of m_IDs.
  bool PositionsHold() const;

  std::weak_ptr<host::MessageBoxService> m_Messages;
  std::int32_t m_ResourceType = 0;
  std::int32_t m_ItemsCount = 0;
  std::shared_ptr<std::vector<std::string>> m_IDs = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<cImages> m_Images;
  // For each ID, the position in m_Images of its record (from 0), while m_Images is the
  // collection m_PositionsOf at the count of changes m_PositionsAt.
  std::vector<std::int32_t> m_Positions;
  const cImages* m_PositionsOf = nullptr;
  std::uint64_t m_PositionsAt = 0;
  std::shared_ptr<const IconAnimation> m_Animation;
  std::shared_ptr<const XcursorFacts> m_Xcursor;
  LoadFailure m_LastFailure;
  LoadNotes m_Notes;
};

}  // namespace morvane
