// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The bytes of an icon or cursor file: its directory (a 6-byte header and a 16-byte entry an
// image), the header at each image's data (a bitmap's info header or a PNG stream's signature
// and IHDR) and a bitmap's payload (colour table, colour bits, mask bits), with the bounds the
// reader holds them to. The document makes its records of what these read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/byte_source.h"
#include "morvane/formats/lint.h"
#include "morvane/raster/dib.h"

namespace morvane {

inline constexpr std::int64_t kDirectoryHeaderBytes = 6;
inline constexpr std::int64_t kDirectoryEntryBytes = 16;
// A bitmap's info header; a PNG's signature and IHDR chunk fit in as many bytes.
inline constexpr std::int64_t kImageHeaderBytes = 40;

struct DirectoryHeader {
  std::int32_t resource_type;  // 1 icon, 2 cursor; the reader takes any
  std::int32_t count;          // images listed; the reader refuses a count below 1
  bool well_formed;            // reserved 0, type 1 or 2, reserved 0
  bool riff;                   // the bytes start as a RIFF file instead
  std::int32_t reserved;       // the first 16-bit field
};
// The header at the start of bytes (a file, or an animated cursor's frame). False on an I/O
// error.
[[nodiscard]] bool ReadDirectoryHeader(ByteSource& bytes, DirectoryHeader& header);
// The count entries after it, for EntryAt. False on an I/O error.
[[nodiscard]] bool ReadDirectoryEntries(ByteSource& bytes, std::int32_t count,
                                        std::vector<std::uint8_t>& entries);

struct DirectoryEntry {
  std::int32_t bytes;       // in resource, as the file says (not checked)
  std::int32_t offset;      // of the image's data, from the start of the directory's file
  std::int32_t hot_spot_x;  // of a cursor; an icon's planes and depth
  std::int32_t hot_spot_y;
  // The first four bytes, which the reader does not use: width and height (0 for 256), colours
  // and a reserved byte.
  std::int32_t width;
  std::int32_t height;
  std::int32_t colors;
  std::int32_t reserved;
};
// Entry index of the entries that follow the directory header.
DirectoryEntry EntryAt(std::span<const std::uint8_t> entries, std::int32_t index);
// Whether an entry's offset leaves a position for an image's header.
bool OffsetInRange(std::int32_t offset);

struct ImageHeader {
  std::int32_t width;
  std::int32_t height;  // a bitmap's header height halved: the colour and mask bitmaps together
  std::int32_t bpp;     // 32 for PNG data, whatever it holds
  bool png;
  // Of a PNG's IHDR: colour type (-1 when there is no readable IHDR), bits a channel, interlace.
  std::int32_t png_color_type;
  std::int32_t png_bit_depth;
  bool png_interlaced;
  // Where the pixels start after the header: the colour table's bytes, at 8 bpp or less.
  std::int64_t palette_bytes;
  // A bitmap header's fields the reader does not use: its size, its height as given (colour and
  // mask together), planes and compression.
  std::int32_t header_size;
  std::int32_t header_height;
  std::int32_t planes;
  std::uint32_t compression;
};
// The header of the image whose data starts at offset of bytes. False on an I/O error.
[[nodiscard]] bool ReadImageHeader(ByteSource& bytes, std::int64_t offset, ImageHeader& header);

// Whether the surfaces take a bitmap of this size; its depth is checked by them alone.
bool WithinSurfaceLimits(std::int64_t width, std::int64_t height, std::int64_t bpp);

// Reads a bitmap's payload from position on (just after its header) into the surfaces made at
// its size: the colour table and colour bits into color, then the mask bits into mask. What lies
// beyond the end of the file stays zero, as the surfaces were made. False on an I/O error.
[[nodiscard]] bool ReadBitmapPayload(ByteSource& file, std::int64_t position,
                                     const ImageHeader& header, cDIB& color, cDIB& mask);

// The rules of what the reader forgives in a directory, its entries and its images' headers and
// payloads, and the notes of them. An image is named by its file-order index in the document.
extern const LintRule kDirectoryHeaderRule;
extern const LintRule kEntrySizeRule;
extern const LintRule kEntryZeroSideRule;
extern const LintRule kEntryDepthRule;
extern const LintRule kEntryBytesRule;
extern const LintRule kEntryColorsRule;
extern const LintRule kEntryReservedRule;
extern const LintRule kEntryPlanesRule;
extern const LintRule kOverSideRule;
extern const LintRule kTrailingDataRule;
extern const LintRule kSharedDataRule;
extern const LintRule kHeightNotDoubledRule;
extern const LintRule kHeaderSizeRule;
extern const LintRule kCompressionRule;
extern const LintRule kUnusualDepthRule;
extern const LintRule kBitmapPlanesRule;
extern const LintRule kBitmapCutRule;
extern const LintRule kZeroAlphaRule;
extern const LintRule kPngColorTypeRule;
extern const LintRule kPngInterlacedRule;
extern const LintRule kHotSpotOutsideRule;
extern const LintRule kHotSpotsDisagreeRule;

void NoteDirectoryHeader(const DirectoryHeader& header, LoadNotes& notes);

// Chunk headers one load may read to measure its PNG streams: a file's streams can share one
// long chain of chunks, so the walks of its entries together are bound, not each alone.
inline constexpr std::int64_t kMaxMeasuredChunks = 1 << 20;
// The bytes the image's data holds as stored, from its offset on (up to end): a bitmap's header,
// colour table, colour and mask rows; a PNG stream through its IEND chunk, walked by its chunks'
// headers, each taken from chunk_budget. 0 when a PNG stream does not reach its IEND before end
// or the budget runs out.
[[nodiscard]] std::int64_t StoredImageBytes(ByteSource& bytes, std::int64_t offset,
                                            std::int64_t end, const ImageHeader& header,
                                            std::int64_t& chunk_budget);

// An image as its directory lists it and its data holds it.
struct ListedImage {
  std::int32_t index;  // in the document
  DirectoryEntry entry;
  ImageHeader header;
  std::int64_t stored_bytes;  // StoredImageBytes
};
// What the entry, the header and the payload's room say against each other.
void NoteImage(const ListedImage& image, std::int32_t resource_type, std::int64_t bytes_size,
               LoadNotes& notes);
// What the notes on a directory's images together need of each, kept for every image of the
// directory until its last is read: where its data starts and ends, its size and hot spot.
struct PlacedImage {
  std::int32_t index;   // in the document
  std::int32_t offset;  // the entry's
  std::int64_t end;     // offset + StoredImageBytes
  std::int32_t width;   // the header's
  std::int32_t height;
  std::int32_t hot_spot_x;  // the entry's
  std::int32_t hot_spot_y;
};
PlacedImage PlacementOf(const ListedImage& image);
// What the images of one directory say together: data shared or passed by trailing bytes (of the
// file's own directory alone, in_frame false), cursors' hot spots against each other's.
void NoteDirectory(std::span<const PlacedImage> images, std::int32_t resource_type,
                   std::int64_t bytes_size, bool in_frame, LoadNotes& notes);
// A 32-bpp bitmap whose every alpha value is 0.
void NoteZeroAlpha(const cDIB& color, std::int32_t index, LoadNotes& notes);

}  // namespace morvane
