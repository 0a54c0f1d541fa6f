// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/icon_load_p.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "document/deferred_png_p.h"
#include "formats/animated_cursor.h"
#include "formats/file_kind.h"
#include "formats/refusals.h"
#include "formats/xcursor.h"
#include "platform/gdi.h"
#include "platform/limits.h"

namespace morvane {
namespace {

// Entry 0 black and entry 1 white: a mask bit of 1 draws white, 0 black.
constexpr std::array<std::uint8_t, 8> kMaskPalette = {0, 0, 0, 0, 255, 255, 255, 0};

// Words a size and depth for the refusals: 48, 48 and 8 give "48 x 48 at 8 bpp".
std::string Describe(std::int64_t width, std::int64_t height, std::int64_t bpp) {
  return std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(bpp) +
         " bpp";
}

// The shift drops any part of a MiB: 1,572,864 bytes give "1".
std::string MiB(std::int64_t bytes) {
  return std::to_string(bytes >> 20);
}

// Only bytes the reader read and found wanting are worth a look at what they are.
bool ReaderRejected(const LoadFailure& failure) {
  return failure.error == LoadError::NoImages || failure.error == LoadError::BadImage;
}

}  // namespace

// The budget for first use starts at 0 and gets its real value when Run ends. Images() creates the
// document's collection when there is none, so images_ is the one the document shows.
IconLoad::IconLoad(IconDocument& document, ByteSource& file, PngDecoding decoding)
    : document_(document),
      file_(file),
      surfaces_(file.size()),
      first_use_budget_(decoding == PngDecoding::OnFirstUse
                            ? std::make_shared<std::atomic<std::int64_t>>(0)
                            : nullptr),
      images_(document.Images()) {}

// A delegating constructor can initialise no other member, so reading_ is set in the body. With
// FactsOnly, ReadImage never gets to ReadPixels, so no PNG data is kept although the decoding is
// OnFirstUse.
IconLoad::IconLoad(IconDocument& document, ByteSource& file, Reading reading)
    : IconLoad(document, file, PngDecoding::OnFirstUse) {
  reading_ = reading;
}

// Picks the reader by the file's content, then ties the document's positions to the collection the
// load filled. That last part runs after a failed read too, since the records read before the
// failure stay in use and may still have PNG data to decode.
bool IconLoad::Run() {
  document_.m_Animation.reset();
  document_.m_Xcursor.reset();
  document_.m_Notes.clear();
  std::array<std::uint8_t, 4> magic{};
  if (!file_.ReadAt(0, magic)) return Fail(Refuse(Refusal::CannotRead));
  // The order decides: a PNG file is taken as such only when ReadPngFileAs gave a name. Whatever
  // no test claims goes to ReadIconFile, a PNG file without a name included.
  const bool loaded = formats::IsXcursor(magic)                      ? ReadXcursor()
                      : IsAnimatedCursor(file_)                       ? ReadAnimation()
                      : !png_file_name_.empty() && IsPngFile(file_) ? ReadPngFile()
                                                                    : ReadIconFile();
  // Decoding on first use takes what the load left, so the budget covers both.
  if (first_use_budget_ != nullptr) first_use_budget_->store(png_budget_);
  // The records went in as the IDs list them: the i-th ID's is at position i (or none).
  document_.m_Positions.resize(ids_->size());
  // Gives 0, 1, 2 and so on, one for each ID. When an icon file of five images fails at its third,
  // there are five IDs but two records, so positions 2 to 4 have no record.
  std::iota(document_.m_Positions.begin(), document_.m_Positions.end(), 0);
  // Taken from the load's own collection: if a Clear during the load gave the document another
  // one, the pointers differ and the positions do not count for it.
  document_.m_PositionsOf = images_.get();
  document_.m_PositionsAt = images_->Changes();
  return loaded;
}

// Records why the load failed and returns false, so that callers can return its result directly. A
// caller that gets false from another reading method must not call it again, or the first reason
// would be replaced.
bool IconLoad::Fail(LoadFailure failure) {
  // The kind is that of the whole file, even when the failure lies in a frame of an animated
  // cursor.
  if (ReaderRejected(failure)) {
    // What the file is instead, from its first bytes: those of its directory at most.
    failure.file_kind = DescribeFileKind(file_).value_or("");
  }
  document_.m_LastFailure = std::move(failure);
  return false;
}

// The type and count go into the document before the count is checked, so a refused file still
// shows what its header said.
bool IconLoad::ReadIconFile() {
  DirectoryHeader header{};
  if (!ReadDirectoryHeader(file_, header)) return Fail(Refuse(Refusal::CannotRead));
  document_.m_ResourceType = header.resource_type;
  document_.m_ItemsCount = header.count;
  NoteDirectoryHeader(header, document_.m_Notes);
  if (header.count <= 0) {
    return Fail(Refuse(Refusal::DirectoryCount, -1, {std::to_string(header.count)}));
  }
  // Sized before any image is read, because ReadImage stores each ID by index. The document shares
  // this list, so an image not yet read, or never reached, shows as an empty ID.
  ids_->resize(static_cast<std::size_t>(header.count));
  document_.m_IDs = ids_;
  return ReadDirectory({file_, 0, header.resource_type, header.count, 0, 0});
}

// Treats the whole file as one image at offset 0 and makes up the directory entry it lacks. The
// entry keeps only the low byte of each side, so 256 becomes 0, as icon directories write it.
bool IconLoad::ReadPngFile() {
  ImageHeader header{};
  if (!ReadImageHeader(file_, 0, header)) return Fail(Refuse(Refusal::CannotRead));
  document_.m_ResourceType = 1;
  document_.m_ItemsCount = 1;
  ids_->resize(1);
  document_.m_IDs = ids_;
  // An entry's byte count has 32 bits, so a larger measure is held at INT32_MAX rather than
  // wrapping to a negative size.
  const auto stored = static_cast<std::int32_t>(std::min<std::int64_t>(
      StoredImageBytes(file_, 0, file_.size(), header, measured_chunks_), INT32_MAX));
  // The entry an icon of this one image would have, so that only the file's kind is noted.
  const DirectoryEntry entry{stored, 0, 1, 32, header.width & 0xFF, header.height & 0xFF, 0, 0};
  // Added before the directory is read, so that it comes ahead of the notes on the image.
  document_.m_Notes.push_back({&kPngFileRule, -1, {png_file_name_}});
  return ReadDirectory({file_, 0, 1, 1, 0, 0}, &entry);
}

// Reads the layout, then the frames, then the steps, which are checked against the number of
// frames found. The document gets the animation only at the very end, so after a failure it has
// none, though the records of the images read so far remain.
bool IconLoad::ReadAnimation() {
  AnimatedCursorLayout layout;
  AnimationFault fault = ReadAnimatedCursorLayout(file_, layout);
  if (fault.error != LoadError::None) return Fail(std::move(fault));

  auto animation = std::make_shared<IconAnimation>();
  document_.m_IDs = ids_;
  // ReadFrame raises this count frame by frame and takes its value so far as the index of the
  // frame's first image, so it must start at 0.
  document_.m_ItemsCount = 0;
  // Each frame is read as it is found, while the chunk's bytes are at hand.
  ByteRange range{};
  for (FrameChunks chunks(file_, layout); chunks.Next(range, fault);) {
    // ReadFrame has already recorded the reason.
    if (!ReadFrame(range, layout.flags, *animation)) return false;
  }
  // Next ends the loop both after the last frame and on a fault; only the fault tells the two
  // apart.
  if (fault.error != LoadError::None) return Fail(std::move(fault));
  std::vector<AnimationStep> steps;
  fault = ReadSteps(file_, layout, animation->frames.size(), steps, animation->dropped_steps);
  if (fault.error != LoadError::None) return Fail(std::move(fault));
  NoteAnimation(file_, layout, animation->frames.size(), steps, animation->dropped_steps,
                document_.m_Notes);
  animation->steps.reserve(steps.size());
  // exact_milliseconds stays -1, as this file counts in jiffies: a step of 10 then lasts (10 * 50
  // + 1) / 3 = 167 ms.
  for (const AnimationStep& step : steps) animation->steps.push_back({step.frame, step.jiffies});
  // The strings are moved out only now, after NoteAnimation has had the layout whole.
  animation->title = std::move(layout.title);
  animation->artist = std::move(layout.artist);
  document_.m_Animation = std::move(animation);
  return true;
}

// Checks the frame's header, makes room for its images behind those of earlier frames and reads
// them through ReadDirectory. The frame joins the animation only when all its images were read.
bool IconLoad::ReadFrame(const ByteRange& range, std::uint32_t flags, IconAnimation& animation) {
  const auto frame = static_cast<std::int32_t>(animation.frames.size()) + 1;
  const std::string frame_name = "frame " + std::to_string(frame);
  // Offsets in the frame's directory count from the frame's start, and the slice also makes
  // ReadImage check them against the frame's size instead of the file's.
  SliceSource bytes(file_, range.offset, range.size);
  DirectoryHeader header{};
  if (!ReadDirectoryHeader(bytes, header)) return Fail(Refuse(Refusal::CannotRead));
  if (header.riff) return Fail(Refuse(Refusal::AnimationNestedRiff, -1, {frame_name}));
  NoteDirectoryHeader(header, document_.m_Notes);
  // A frame without a well-formed header passes only when the flags say that frames are icon
  // files; a well-formed one passes whatever the flags say.
  if (!header.well_formed && (flags & kFramesAreIconFiles) == 0) {
    return Fail(Refuse(Refusal::AnimationRawFrames, -1, {frame_name}));
  }
  if (header.count <= 0) {
    return Fail(
        Refuse(Refusal::AnimationFrameImages, -1, {frame_name, std::to_string(header.count)}));
  }
  // The frame's images are counted against the limit before they are allocated.
  const std::int32_t first = document_.m_ItemsCount;
  // Added in 64 bits, so that a large count cannot overflow the sum and slip under the limit.
  if (first + std::int64_t{header.count} > kMaxAnimationImages) {
    return Fail(Refuse(Refusal::AnimationImageCount, -1, {std::to_string(kMaxAnimationImages)}));
  }
  // No frame has been added yet when the first is read, so the document takes the first frame's
  // type; later frames keep their own in their Frame.
  if (animation.frames.empty()) document_.m_ResourceType = header.resource_type;
  document_.m_ItemsCount = first + header.count;
  ids_->resize(static_cast<std::size_t>(document_.m_ItemsCount));
  if (!ReadDirectory({bytes, range.offset, header.resource_type, header.count, first, frame})) {
    return false;
  }
  // Taken after the resize above, which may move the strings. With two images in each frame, the
  // second frame has first = 2 and copies the IDs at 2 and 3.
  const auto ids = ids_->begin() + first;
  animation.frames.push_back({header.resource_type,
                              std::vector<std::string>(ids, ids + header.count), range.offset,
                              range.size});
  return true;
}

bool IconLoad::ReadDirectory(const Directory& directory, const DirectoryEntry* only_entry) {
  // One buffer for the directories of all frames; offsets of kept PNG data are the directory's.
  kept_png_.clear();
  placed_.clear();
  if (only_entry != nullptr) {
    if (!ReadImage(directory, directory.first, *only_entry)) return false;
  } else {
    if (!ReadDirectoryEntries(directory.bytes, directory.count, entries_)) {
      return Fail(Refuse(Refusal::CannotRead));
    }
    // The entries are there, so their records are worth the room. Not for each frame of an
    // animated cursor, where exact growth frame by frame would copy the records over and over.
    if (directory.frame == 0) images_->Reserve(directory.count);
    placed_.reserve(static_cast<std::size_t>(directory.count));
    for (std::int32_t i = 0; i < directory.count; ++i) {
      // The entry is counted within the directory, the index within the document: in a frame whose
      // first is 4, entry 2 goes to index 6.
      if (!ReadImage(directory, directory.first + i, EntryAt(entries_, i))) return false;
    }
  }
  // Looks at the placements of all images together, so it is reached only when each of them was
  // read.
  NoteDirectory(placed_, directory.resource_type, directory.bytes.size(), directory.frame != 0,
                document_.m_Notes);
  return true;
}

std::shared_ptr<cImage> IconLoad::MakeRecord(const Directory& directory,
                                             const DirectoryEntry& entry,
                                             const ImageHeader& header) {
  auto image = std::make_shared<cImage>();
  // Images of one size and depth (two palettes of one 16 x 16 icon, say) each get an ID of
  // their own, so that each has its own record, row and selection.
  const std::string id = IconDocument::MakeImageID(header.width, header.height, header.bpp);
  // A new ID starts at 0 in the map, so its first image gets 1 and keeps the plain ID: three
  // images of 16 x 16 at 4 bpp become "01601604", "01601604-2" and "01601604-3". The counts run on
  // across frames, which keeps IDs unique in the whole document.
  image->setID(IconDocument::MakeUniqueImageID(id, ++occurrences_[id]));
  image->setWidth(header.width);
  image->setHeight(header.height);
  image->setBPP(header.bpp);
  image->setSize(entry.bytes);
  // In an icon's directory these two fields hold the planes and the bit count, so they are a hot
  // spot only for a cursor.
  if (directory.resource_type == 2) {
    image->setHotSpotX(entry.hot_spot_x);
    image->setHotSpotY(entry.hot_spot_y);
  }
  image->setText(IconDocument::MakeImageText(header.width, header.height, header.bpp));
  ImageStorage& storage = image->m_Storage;
  // Given from the start of the file: an entry at 22 in a frame that lies at 1000 is stored as
  // 1022.
  storage.offset = directory.base + entry.offset;
  storage.size = entry.bytes;
  storage.end = directory.base + directory.bytes.size();
  storage.png = header.png;
  storage.png_color_type = header.png_color_type;
  storage.png_bit_depth = header.png_bit_depth;
  storage.png_interlaced = header.png_interlaced;
  // A palette entry takes 4 bytes, so 64 bytes are 16 entries.
  storage.palette_entries = static_cast<std::int32_t>(header.palette_bytes / 4);
  // Colour type 3 is a PNG with a palette, whose entries are counted in the PNG data itself.
  if (header.png && header.png_color_type == 3) {
    storage.palette_entries = PngPaletteEntries(directory.bytes, entry.offset);
  }
  // Turns the number from 1 into an index into the animation's frames; the file's own directory,
  // numbered 0, gives -1.
  storage.frame = directory.frame - 1;
  return image;
}

// Checks where the image lies, makes its record and notes, then reads its pixels or, for facts,
// checks its shape. The ID and record are published last, so an image that fails leaves its ID
// empty and no record behind.
bool IconLoad::ReadImage(const Directory& directory, std::int32_t index,
                         const DirectoryEntry& entry) {
  // Named only when something is wrong with it.
  const auto which = [&] {
    return ImageWords(index - directory.first + 1, directory.count, directory.frame);
  };
  const std::string file_word = ImagesFileWord(directory.resource_type, directory.frame);
  // An offset equal to the size is refused too, since no byte lies there.
  if (!OffsetInRange(entry.offset) || entry.offset >= directory.bytes.size()) {
    return Fail(
        Refuse(Refusal::ImageOutside, index,
               {file_word, which(), std::to_string(entry.offset), OutsideWord(directory.frame)}));
  }
  ImageHeader header{};
  if (!ReadImageHeader(directory.bytes, entry.offset, header)) {
    return Fail(Refuse(Refusal::CannotRead, index));
  }
  std::shared_ptr<cImage> image = MakeRecord(directory, entry, header);
  const ListedImage listed{index, entry, header,
                           StoredImageBytes(directory.bytes, entry.offset, directory.bytes.size(),
                                            header, measured_chunks_)};
  // Noted before the pixels are tried, so the notes of an image that then fails are kept.
  NoteImage(listed, directory.resource_type, directory.bytes.size(), document_.m_Notes);
  placed_.push_back(PlacementOf(listed));

  // Bits that would all be zeros, read from beyond the end, get no memory. A size the surfaces
  // refuse anyway is refused as such.
  const std::int64_t pixels_at =
      std::int64_t{entry.offset} + kImageHeaderBytes + header.palette_bytes;
  // Only pixels that are missing entirely are refused here: in 1000 bytes, pixels starting at 1000
  // are refused, while those starting at 999 go on.
  if (pixels_at >= directory.bytes.size() &&
      WithinSurfaceLimits(header.width, header.height, header.bpp)) {
    return Fail(
        Refuse(Refusal::PixelsOutside, index,
               {file_word, which(), std::to_string(pixels_at), OutsideWord(directory.frame)}));
  }
  // A read of the facts leaves the record's surfaces empty, refusing only what no surface can
  // hold.
  if (reading_ == Reading::FactsOnly ? !SurfacesCanHave(directory, index, header)
                                     : !ReadPixels(directory, index, entry, header, *image)) {
    return false;
  }
  std::string& id = (*ids_)[static_cast<std::size_t>(index)];
  // Copied before the record is moved away on the next line. Adding one record for each ID, in
  // index order, is what lets Run number the positions from 0.
  id = image->ID();
  images_->AddOwn(std::move(image), id);
  return true;
}

// PNG data needs the surfaces first as well: decoding at load writes straight into the colour
// surface.
bool IconLoad::ReadPixels(const Directory& directory, std::int32_t index,
                          const DirectoryEntry& entry, const ImageHeader& header, cImage& image) {
  if (!MakeSurfaces(directory, index, header, image)) return false;
  if (header.png) return ReadPng(directory, index, entry.offset, image);
  if (!ReadBitmapPayload(directory.bytes, std::int64_t{entry.offset} + kImageHeaderBytes, header,
                         *image.ColorDIB(), *image.MaskDIB())) {
    return Fail(Refuse(Refusal::CannotRead, index));
  }
  NoteZeroAlpha(*image.ColorDIB(), index, document_.m_Notes);
  return true;
}

bool IconLoad::MakeSurfaces(const Directory& directory, std::int32_t index,
                            const ImageHeader& header, cImage& image) {
  // The mask is tried only once the colour surface exists, so the last error read below belongs to
  // the one that failed.
  if (image.ColorDIB()->Create(header.width, header.height, header.bpp) &&
      image.MaskDIB()->Create(header.width, header.height, 1)) {
    image.MaskDIB()->SetPalette(kMaskPalette);
    return true;
  }
  return RefuseSurfaces(directory, index, header,
                        platform::GetLastError() == platform::ERROR_NOT_ENOUGH_MEMORY);
}

bool IconLoad::SurfacesCanHave(const Directory& directory, std::int32_t index,
                               const ImageHeader& header) {
  // The mask, at 1 bpp, fits wherever the colour surface does.
  const platform::SurfaceShape shape =
      platform::CheckSurfaceShape(header.width, header.height, header.bpp);
  // RefuseSurfaces returns false after recording the reason, so this is true only for a shape that
  // fits.
  return shape == platform::SurfaceShape::kFits ||
         RefuseSurfaces(directory, index, header, shape == platform::SurfaceShape::kTooLarge);
}

bool IconLoad::RefuseSurfaces(const Directory& directory, std::int32_t index,
                              const ImageHeader& header, bool too_large) {
  const std::string which =
      ImageWords(index - directory.first + 1, directory.count, directory.frame);
  const std::string shape = Describe(header.width, header.height, header.bpp);
  // Asked before too_large, so that a load whose surfaces together pass the budget is told so even
  // when too_large is set.
  if (surfaces_.budget_exceeded()) {
    return Fail(
        Refuse(Refusal::OverSurfaceBudget, index, {which, MiB(platform::kLoadSurfaceBudget)}));
  }
  if (too_large) {
    return Fail(Refuse(Refusal::OverSurfaceSize, index,
                       {which, shape, std::to_string(platform::kMaxSurfaceSide),
                        MiB(platform::kMaxSurfaceBytes)}));
  }
  return Fail(Refuse(Refusal::NoValidBitmap, index,
                     {ImagesFileWord(directory.resource_type, directory.frame), which, shape}));
}

bool IconLoad::ReadPng(const Directory& directory, std::int32_t index, std::int32_t offset,
                       cImage& image) {
  // Stands when KeepPngForFirstUse returns false, which means that the load's PNG budget ran out.
  PngResult result = PngResult::OverLoad;
  if (first_use_budget_ == nullptr) {
    const cDIB& color = *image.ColorDIB();
    result = DecodePng(directory.bytes, offset, color.Width(), color.Height(), color.lpBits(),
                       color.BytesPerScanline(), png_budget_);
  } else if (KeepPngForFirstUse(directory, offset, image)) {
    result = PngResult::Decoded;  // on first use
  }
  const std::string which =
      ImageWords(index - directory.first + 1, directory.count, directory.frame);
  switch (result) {
    case PngResult::Decoded:
      return true;
    case PngResult::Undecodable:
      return Fail(Refuse(Refusal::PngUndecodable, index,
                         {ImagesFileWord(directory.resource_type, directory.frame), which}));
    case PngResult::OverImage:
      return Fail(Refuse(Refusal::PngOverImage, index,
                         {which, std::to_string(image.Width()), std::to_string(image.Height()),
                          MiB(kPngAllowanceBytes)}));
    case PngResult::OverLoad:
      return Fail(Refuse(Refusal::PngOverLoad, index, {which, MiB(kLoadPngBudget)}));
  }
  return false;
}

bool IconLoad::KeepPngForFirstUse(const Directory& directory, std::int64_t offset, cImage& image) {
  // The lookup adds an empty entry for a new offset, to be filled below. Two images at one offset
  // get the same stream, and the budget is drawn on once.
  std::shared_ptr<const std::vector<std::uint8_t>>& kept = kept_png_[offset];
  if (kept == nullptr) {
    auto stream = std::make_shared<std::vector<std::uint8_t>>();
    if (!KeepPng(directory.bytes, offset, *stream, png_budget_)) {
      // Removes the empty entry again. This ends the life of what kept refers to, so it must not
      // be used after this line.
      kept_png_.erase(offset);
      return false;
    }
    // The stream may wait long for its first use, so spare capacity is given back.
    stream->shrink_to_fit();
    kept = std::move(stream);
  }
  // The image shares ownership of the stream, so it outlives the clearing of kept_png_ for the
  // next directory and the load itself.
  image.m_DeferredPng = std::make_shared<DeferredPng>(kept, first_use_budget_);
  return true;
}

}  // namespace morvane
