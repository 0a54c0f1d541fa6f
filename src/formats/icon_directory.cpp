// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/icon_directory.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <string>
#include <vector>

#include "formats/animated_cursor.h"
#include "formats/png_stream.h"
#include "platform/limits.h"

namespace morvane {
namespace {

// Little-endian and sign-extended: bytes FF FF give -1, and 00 80 give -32768. A directory count
// above 32767 therefore comes out negative, as does a hot spot coordinate of that size.
std::int32_t Int16At(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// Each byte is widened to unsigned before its shift, since a top byte of 80 or more shifted as a
// plain int would run into the sign bit. A stored value of 2^31 or more comes out negative, which
// OffsetInRange relies on to refuse such offsets.
std::int32_t Int32At(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}

// Copies the surface's Size bytes from the file at position, straight into its pixel memory.
// What lies beyond the end of the file stays as the surface was made, zero, and untouched.
bool ReadPixels(ByteSource& file, std::int64_t& position, const cDIB& surface) {
  // Bounds the read to what the file still holds: with 1000 bytes left, a surface of 4096 asks for
  // 1000. A position at or past the end gives a negative difference, which the clamp turns into an
  // empty read.
  const std::int64_t in_file = std::clamp<std::int64_t>(file.size() - position, 0, surface.Size());
  const bool read = file.ReadAt(
      position, std::span<std::uint8_t>(surface.lpBits(), static_cast<std::size_t>(in_file)));
  // Moves on by the whole surface, not by the bytes found, so that the bitmap after this one is
  // looked for at its proper place even when this one was cut short.
  position += surface.Size();
  return read;
}

}  // namespace

// Fills header whatever the bytes say: a wrong type or reserved field only clears well_formed, and
// a false result means the read itself failed. The count is passed on unchecked.
bool ReadDirectoryHeader(ByteSource& bytes, DirectoryHeader& header) {
  std::array<std::uint8_t, kDirectoryHeaderBytes> head{};
  if (!bytes.ReadAt(0, head)) return false;
  // The type's two bytes are tested one by one, so a type of 257 (bytes 01 01) is not well formed
  // although its low byte is 1.
  header = {Int16At(&head[2]), Int16At(&head[4]),
            head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0,
            StartsAsRiff(head), Int16At(&head[0])};
  return true;
}

// count must not be negative: it would become a huge size in the cast. The largest count Int16At
// can give, 32767, takes 524272 bytes.
bool ReadDirectoryEntries(ByteSource& bytes, std::int32_t count,
                          std::vector<std::uint8_t>& entries) {
  entries.resize(static_cast<std::size_t>(count * kDirectoryEntryBytes));
  return bytes.ReadAt(kDirectoryHeaderBytes, entries);
}

// The index is not checked against the span, so it must be below the count the entries were read
// with. The values follow the struct's order, not the file's: byte count and offset sit at 8 and
// 12 of the entry, the two 16-bit fields at 4 and 6, the four single bytes at 0 to 3.
DirectoryEntry EntryAt(std::span<const std::uint8_t> entries, std::int32_t index) {
  const std::uint8_t* entry = entries.data() + kDirectoryEntryBytes * index;
  return {Int32At(&entry[8]), Int32At(&entry[12]),
          Int16At(&entry[4]), Int16At(&entry[6]),
          entry[0],           entry[1],
          entry[2],           entry[3]};
}

// A negative value is a stored offset of 2 GiB or more, read as signed.
bool OffsetInRange(std::int32_t offset) {
  return offset >= 0 && offset != INT32_MAX;
}

// Tries the bytes as a PNG first and takes anything else for a bitmap's info header, without
// checking that it looks like one. Odd sizes, depths and compressions are kept as they are for
// NoteImage to report.
bool ReadImageHeader(ByteSource& bytes, std::int64_t offset, ImageHeader& header) {
  std::array<std::uint8_t, kImageHeaderBytes> head{};
  if (!bytes.ReadAt(offset, head)) return false;
  if (const std::optional<PngHeader> png = PeekPng(head)) {
    // A PNG's sides are unsigned 32-bit values. If either does not fit a signed one, both become
    // 0, so no caller sees a half-valid size.
    const bool representable = png->width <= INT32_MAX && png->height <= INT32_MAX;
    header = {representable ? static_cast<std::int32_t>(png->width) : 0,
              representable ? static_cast<std::int32_t>(png->height) : 0,
              32,
              true,
              png->color_type,
              png->bit_depth,
              png->interlaced,
              0,
              0,
              0,
              0,
              0};
    return true;
  }
  const std::int32_t bpp = Int16At(&head[14]);
  // The stored height covers colour and mask rows: 64 gives an image of 32. The halving drops the
  // odd row of 33, giving 16, and keeps a negative height negative. The colour table has 4 bytes a
  // colour: 8 bytes at 1 bpp, 64 at 4 bpp, 1024 at 8 bpp, none at greater depths.
  header = {Int32At(&head[4]),
            Int32At(&head[8]) / 2,
            bpp,
            false,
            -1,
            0,
            false,
            bpp >= 1 && bpp <= 8 ? std::int64_t{4} << bpp : 0,
            Int32At(&head[0]),
            Int32At(&head[8]),
            Int16At(&head[12]),
            static_cast<std::uint32_t>(Int32At(&head[16]))};
  return true;
}

// Only upper bounds are tested, so a side of 0 passes. Rows are padded to 4 bytes: 33 pixels at 1
// bpp take 8. The depth is held to 1 to 32 so that an odd one cannot make the row size zero or
// negative.
bool WithinSurfaceLimits(std::int64_t width, std::int64_t height, std::int64_t bpp) {
  const std::int64_t row_bytes = (width * std::clamp<std::int64_t>(bpp, 1, 32) + 31) / 32 * 4;
  // The sides are tested first: the product is formed only once both are known to be small, which
  // keeps it from overflowing.
  return width <= platform::kMaxSurfaceSide && height <= platform::kMaxSurfaceSide &&
         row_bytes * height <= platform::kMaxSurfaceBytes;
}

// The order of the reads is the order in the file, and each moves position on for the next: colour
// table, colour bits, mask bits. The surfaces must already have the image's size and depth, as
// their Size decides how much is read.
bool ReadBitmapPayload(ByteSource& file, std::int64_t position, const ImageHeader& header,
                       cDIB& color, cDIB& mask) {
  if (header.bpp <= 8) {
    std::array<std::uint8_t, 4 * 256> table;
    // At 8 bpp this is 1024 bytes, the whole table. A negative depth must not get here, as it
    // would be a negative shift. For 1 to 8 bpp the length equals the header's palette_bytes.
    const std::span<std::uint8_t> palette(table.data(), std::size_t{4} << header.bpp);
    if (!file.ReadAt(position, palette)) return false;
    position += static_cast<std::int64_t>(palette.size());
    color.SetPalette(palette);
  }
  // The mask is not read once the colour bits have failed, as position is then of no use.
  return ReadPixels(file, position, color) && ReadPixels(file, position, mask);
}

// What the reader forgives. The effects are those the cross-reader test finds, for icoutils,
// ImageMagick, Pillow, Qt and gdk-pixbuf in that order.
using enum ReaderEffect;
using enum LintSeverity;

// The {} places of a rule's message stand for the strings a note carries, in the same order, so a
// change to a message needs the same change where its note is pushed. The rules of severity Error
// list their effects on the five tools; the Warning and Note rules leave the list out.
constexpr LintRule kPngFileRule = {
    "ICO001",
    "png-file",
    Error,
    "a PNG image {}, read as one image",
    "The file is a PNG image under an icon's name; the tools read it as an icon of one image.",
    {RefusesFile, None, None, RefusesFile, None}};
constexpr LintRule kDirectoryHeaderRule = {
    "ICO002",
    "directory-header",
    Error,
    "the directory's header gives reserved {} and type {}, not 0 and 1 or 2",
    "The directory's header is not that of an icon or cursor file; the reader takes it anyway.",
    {RefusesFile, RefusesFile, RefusesFile, RefusesFile, RefusesFile}};
constexpr LintRule kEntrySizeRule = {"ICO003",
                                     "entry-size",
                                     Error,
                                     "the directory gives {}x{}, the image is {}x{}",
                                     "The directory entry's width or height is not the image's.",
                                     {None, None, None, RefusesFile, RefusesFile}};
constexpr LintRule kEntryZeroSideRule = {
    "ICO004",
    "entry-zero-side",
    Error,
    "the directory gives {}x{} (0 stands for 256), the image is {}x{}",
    "The directory entry gives 0, which stands for 256, for a side that is not 256.",
    {None, None, None, None, RefusesFile}};
// The entry's depth is the field named hot_spot_y, which holds a depth only when the file is not a
// cursor.
constexpr LintRule kEntryDepthRule = {
    "ICO005", "entry-depth", Warning, "the directory gives {} bpp, the image is {} bpp",
    "An icon's directory entry gives a depth other than the image's."};
constexpr LintRule kEntryBytesRule = {
    "ICO006",
    "entry-bytes",
    Error,
    "the directory gives {} bytes, the image's data holds {}",
    "The directory entry's byte count is not what the image's data holds.",
    {RefusesFile, None, None, None, None}};
constexpr LintRule kEntryColorsRule = {"ICO007", "entry-colors", Note,
                                       "the directory gives {} colours, the image has {}",
                                       "The directory entry's colour count is not the image's."};
constexpr LintRule kEntryReservedRule = {"ICO008",
                                         "entry-reserved",
                                         Error,
                                         "the directory entry's reserved byte is {}, not 0",
                                         "The directory entry's reserved byte is not 0.",
                                         {None, None, None, RefusesFile, None}};
constexpr LintRule kEntryPlanesRule = {
    "ICO009",
    "entry-planes",
    Error,
    "the directory gives {} planes, not 0 or 1",
    "An icon's directory entry gives a plane count other than 0 or 1.",
    {None, None, None, RefusesFile, None}};
constexpr LintRule kOverSideRule = {
    "ICO010", "over-256", Warning,
    "the image is {}x{}, larger than the 256 x 256 a directory gives",
    "An image is larger than 256 pixels a side, which no directory entry can say."};
constexpr LintRule kTrailingDataRule = {"ICO011", "trailing-data", Note,
                                        "{} bytes follow the last image's data",
                                        "Bytes that no image uses follow the images' data."};
// The second value counts entries from 1, unlike the index a note carries.
constexpr LintRule kSharedDataRule = {"ICO012", "shared-data", Note,
                                      "its data at offset {} is that of entry {} as well",
                                      "Two directory entries point at one image's data."};
constexpr LintRule kHeightNotDoubledRule = {
    "BMP001",
    "height-not-doubled",
    Error,
    "the bitmap's header gives a height of {}, not twice the directory's {}",
    "A bitmap's header height is not doubled for its mask, so the image is read at half height.",
    {None, None, None, RefusesFile, RefusesFile}};
constexpr LintRule kHeaderSizeRule = {
    "BMP002",
    "header-size",
    Error,
    "the bitmap's header gives its size as {} bytes, not 40",
    "A bitmap's header claims another size than the 40 bytes it is read as.",
    {RefusesFile, None, RefusesFile, None, None}};
constexpr LintRule kCompressionRule = {
    "BMP003",
    "compression",
    Error,
    "the bitmap's header gives compression {}; its pixels are read as uncompressed",
    "A bitmap's header gives a compression; its pixels are read as uncompressed rows.",
    {RefusesFile, None, RefusesFile, None, RefusesFile}};
constexpr LintRule kUnusualDepthRule = {"BMP004",
                                        "unusual-depth",
                                        Error,
                                        "the bitmap is {} bpp, not 1, 4, 8, 24 or 32",
                                        "A bitmap of a depth few readers take.",
                                        {RefusesFile, RefusesFile, ShowsWrong, RefusesFile, None}};
constexpr LintRule kBitmapPlanesRule = {"BMP005", "bitmap-planes", Note,
                                        "the bitmap's header gives {} planes, not 1",
                                        "A bitmap's header gives a plane count other than 1."};
// The values are the bytes needed, the offset, and how many of those bytes the file holds from
// there.
constexpr LintRule kBitmapCutRule = {
    "BMP006",
    "bitmap-cut",
    Error,
    "the bitmap needs {} bytes from offset {}; {} of them are there",
    "A bitmap's rows reach past the end of the file (or its frame); they are read as zeros.",
    {RefusesFile, RefusesFile, RefusesFile, RefusesFile, ShowsWrong}};
constexpr LintRule kZeroAlphaRule = {
    "BMP007", "zero-alpha", Warning, "every alpha value of the 32-bpp bitmap is 0",
    "A 32-bpp bitmap whose alpha is 0 everywhere: the platform draws it through its mask, readers "
    "that go by the alpha (the control among them) show nothing."};
constexpr LintRule kPngColorTypeRule = {
    "PNG001", "png-color-type", Warning,
    "the PNG is colour type {} at {} bits a channel, not 8-bit RGB or RGBA",
    "A PNG image that is not 8-bit RGB or RGBA."};
constexpr LintRule kPngInterlacedRule = {"PNG002", "png-interlaced", Note, "the PNG is interlaced",
                                         "A PNG image stored interlaced."};
constexpr LintRule kHotSpotOutsideRule = {"CUR001", "hot-spot-outside", Warning,
                                          "the hot spot {},{} lies outside the {}x{} image",
                                          "A cursor's hot spot outside its image."};
// The eight values come in four pairs: this image's hot spot, the largest image's size, the
// largest image's hot spot, and where that one falls at this size.
constexpr LintRule kHotSpotsDisagreeRule = {
    "CUR002", "hot-spots-disagree", Note,
    "the hot spot {},{} is not where the {}x{} image's {},{} falls at this size ({},{})",
    "The hot spots of one cursor's sizes point at different places of the picture."};

void NoteDirectoryHeader(const DirectoryHeader& header, LoadNotes& notes) {
  if (!header.well_formed) {
    // The index -1 says that the note is about the whole directory and not one image. The note
    // keeps the rule's address, so a rule must outlive the notes; these constants last as long as
    // the program.
    notes.push_back({&kDirectoryHeaderRule,
                     -1,
                     {std::to_string(header.reserved), std::to_string(header.resource_type)}});
  }
}

namespace {

// A PNG's numbers have their highest byte first, the reverse of the directory's and the bitmap
// header's.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Rows are padded to whole 32-bit units: 10 pixels at 24 bpp are 240 bits, or 30 bytes, and take
// 32. The arguments are not bounded here; StoredImageBytes does that before it calls.
std::int64_t RowBytes(std::int64_t width, std::int64_t bpp) {
  return (width * bpp + 31) / 32 * 4;
}

// Steps from chunk to chunk by their lengths without reading their data. After the 8-byte
// signature, a stream of a 13-byte IHDR, a 100-byte IDAT and an empty IEND measures 8 + 25 + 112 +
// 12 = 157. A failed read gives 0 too, the same as a stream that cannot be measured.
std::int64_t PngStreamBytes(ByteSource& bytes, std::int64_t offset, std::int64_t end,
                            std::int64_t& chunk_budget) {
  std::int64_t at = offset + 8;
  while (chunk_budget > 0 && at + 12 <= end) {
    // The budget is the caller's own variable and is charged before the read, so what one stream
    // uses is gone for the next.
    --chunk_budget;
    std::array<std::uint8_t, 8> head{};
    if (!bytes.ReadAt(at, head)) return 0;
    // A chunk is its length field, type, data and checksum: 12 bytes besides the data. The 64-bit
    // sum takes even the largest 32-bit length, and every step moves forward by at least 12.
    at += 12 + std::int64_t{BigEndian32(head.data())};
    // at already lies behind this chunk, so the result includes IEND's checksum. An IEND whose own
    // length leads past end counts as not reached.
    if (std::equal(head.begin() + 4, head.end(), "IEND")) return at <= end ? at - offset : 0;
  }
  return 0;
}

}  // namespace

// A bitmap is measured from its header alone, so the result can be more than the file holds, which
// is how NoteImage finds a cut one. A 32 x 32 image at 4 bpp gives 40 + 64 + (16 + 4) * 32 = 744.
std::int64_t StoredImageBytes(ByteSource& bytes, std::int64_t offset, std::int64_t end,
                              const ImageHeader& header, std::int64_t& chunk_budget) {
  if (header.png) return PngStreamBytes(bytes, offset, end, chunk_budget);
  const std::int64_t bpp = std::clamp<std::int64_t>(header.bpp, 1, 32);
  // Sides past any the surfaces take measure as that large, so the product cannot overflow.
  constexpr std::int32_t kLargestSide = 1 << 24;
  // A negative side counts as 0, which leaves just the header and the colour table.
  const std::int64_t width = std::clamp(header.width, 0, kLargestSide);
  const std::int64_t height = std::clamp(header.height, 0, kLargestSide);
  return kImageHeaderBytes + header.palette_bytes +
         (RowBytes(width, bpp) + RowBytes(width, 1)) * height;
}

// Only adds notes: nothing is refused or corrected here. The image's sides, depth and stored_bytes
// must be filled in first, by ReadImageHeader and StoredImageBytes.
void NoteImage(const ListedImage& image, std::int32_t resource_type, std::int64_t bytes_size,
               LoadNotes& notes) {
  const DirectoryEntry& entry = image.entry;
  const ImageHeader& header = image.header;
  const auto note = [&](const LintRule& rule, std::vector<std::string> values) {
    notes.push_back({&rule, image.index, std::move(values)});
  };
  const auto text = [](std::int64_t value) { return std::to_string(value); };
  const std::int32_t listed_width = entry.width == 0 ? 256 : entry.width;
  const std::int32_t listed_height = entry.height == 0 ? 256 : entry.height;
  // The width agrees and the header's height is the directory's, not twice it.
  const bool not_doubled =
      !header.png && listed_width == header.width && header.header_height == listed_height;
  // At most one note comes from this chain. An image over 256 goes first, since no entry could
  // match it. An undoubled height goes before the plain mismatch it would also cause: an entry of
  // 32 x 32 with a header height of 32 gives an image 16 high.
  if (header.width > 256 || header.height > 256) {
    note(kOverSideRule, {text(header.width), text(header.height)});
  } else if (not_doubled) {
    note(kHeightNotDoubledRule, {text(header.header_height), text(listed_height)});
  } else if (listed_width != header.width || listed_height != header.height) {
    // A 0 is blamed only where the image's side is not 256: an entry of 0 x 32 for an image of 256
    // x 48 is a plain size mismatch, while 0 x 0 for 48 x 48 is the zero rule's.
    const bool zero_stands_for_256 =
        (entry.width == 0 && header.width != 256) || (entry.height == 0 && header.height != 256);
    note(zero_stands_for_256 ? kEntryZeroSideRule : kEntrySizeRule,
         {text(entry.width), text(entry.height), text(header.width), text(header.height)});
  }
  // Any type but 2 is treated as an icon, malformed ones included. A depth or plane count of 0
  // counts as not given and is not noted.
  if (resource_type != 2) {
    if (entry.hot_spot_y != 0 && entry.hot_spot_y != header.bpp) {
      note(kEntryDepthRule, {text(entry.hot_spot_y), text(header.bpp)});
    }
    if (entry.hot_spot_x != 0 && entry.hot_spot_x != 1) {
      note(kEntryPlanesRule, {text(entry.hot_spot_x)});
    }
  }
  // The count an entry should give: 2 at 1 bpp, 16 at 4 bpp. At 8 bpp the 256 colours do not fit
  // in a byte, so 0 is expected, as for greater depths and PNG data. An entry's own 0 is accepted
  // for every image.
  const std::int32_t colors =
      !header.png && header.bpp >= 1 && header.bpp < 8 ? 1 << header.bpp : 0;
  if (entry.colors != 0 && entry.colors != colors) {
    note(kEntryColorsRule, {text(entry.colors), text(colors)});
  }
  if (entry.reserved != 0) note(kEntryReservedRule, {text(entry.reserved)});
  // A stored size of 0 means that the PNG stream could not be measured, so there is nothing to
  // compare with.
  if (image.stored_bytes != 0 && entry.bytes != image.stored_bytes) {
    note(kEntryBytesRule, {text(entry.bytes), text(image.stored_bytes)});
  }
  if (header.png) {
    // A colour type of -1, for an IHDR that could not be read, is noted here as well.
    if ((header.png_color_type != 2 && header.png_color_type != 6) || header.png_bit_depth != 8) {
      note(kPngColorTypeRule, {text(header.png_color_type), text(header.png_bit_depth)});
    }
    if (header.png_interlaced) note(kPngInterlacedRule, {});
  } else {
    if (header.header_size != kImageHeaderBytes) note(kHeaderSizeRule, {text(header.header_size)});
    // Compression 3 only says that channel masks describe the pixels, which is usual at 16 and 32
    // bpp, so it is noted at other depths alone.
    const bool bit_fields = header.compression == 3 && (header.bpp == 16 || header.bpp == 32);
    if (header.compression != 0 && !bit_fields) note(kCompressionRule, {text(header.compression)});
    if (header.bpp != 1 && header.bpp != 4 && header.bpp != 8 && header.bpp != 24 &&
        header.bpp != 32) {
      note(kUnusualDepthRule, {text(header.bpp)});
    }
    if (header.planes != 1) note(kBitmapPlanesRule, {text(header.planes)});
    if (entry.offset + image.stored_bytes > bytes_size) {
      // For 744 bytes from offset 100 in a file of 500, 400 are there. An offset past the end
      // would give a negative count, so it is held at 0.
      note(kBitmapCutRule, {text(image.stored_bytes), text(entry.offset),
                            text(std::max<std::int64_t>(bytes_size - entry.offset, 0))});
    }
  }
  // Positions run from 0 to side - 1, so x = 32 is outside an image 32 wide. The negative tests
  // catch stored values of 32768 or more.
  if (resource_type == 2 &&
      (entry.hot_spot_x < 0 || entry.hot_spot_y < 0 || entry.hot_spot_x >= header.width ||
       entry.hot_spot_y >= header.height)) {
    note(kHotSpotOutsideRule,
         {text(entry.hot_spot_x), text(entry.hot_spot_y), text(header.width), text(header.height)});
  }
}

// The offset is widened before the sum, which could pass the 32-bit range. For a PNG stream that
// was not measured, end equals offset.
PlacedImage PlacementOf(const ListedImage& image) {
  return {image.index,
          image.entry.offset,
          std::int64_t{image.entry.offset} + image.stored_bytes,
          image.header.width,
          image.header.height,
          image.entry.hot_spot_x,
          image.entry.hot_spot_y};
}

// images must be in directory order, as the entry numbers in the shared-data notes are positions
// in this span, while each note's index is the image's number in the document.
void NoteDirectory(std::span<const PlacedImage> images, std::int32_t resource_type,
                   std::int64_t bytes_size, bool in_frame, LoadNotes& notes) {
  // Starts at the end of the directory itself, 38 for two images, so that the directory is not
  // counted as trailing data when no image ends behind it.
  std::int64_t end = kDirectoryHeaderBytes + kDirectoryEntryBytes * std::ssize(images);
  const PlacedImage* largest = nullptr;
  for (const PlacedImage& image : images) {
    end = std::max(end, image.end);
    const std::int64_t area = std::int64_t{image.width} * image.height;
    // Of images with equal areas the first stays the reference for the hot spots.
    if (largest == nullptr || area > std::int64_t{largest->width} * largest->height) {
      largest = &image;
    }
  }
  // Each entry whose data another, earlier entry starts at too, with that first one's number
  // (from 1), found by sorting positions by offset: no node a key, however many entries.
  std::vector<std::uint32_t> by_offset(images.size());
  std::iota(by_offset.begin(), by_offset.end(), 0u);
  // The sort must be stable: entries with equal offsets keep their directory order, so each run
  // begins with its earliest entry, the one the others are said to share with.
  std::ranges::stable_sort(by_offset, {}, [&](std::uint32_t i) { return images[i].offset; });
  std::vector<std::uint32_t> first_at(images.size(), 0);
  for (std::size_t k = 1; k < by_offset.size(); ++k) {
    if (images[by_offset[k]].offset != images[by_offset[k - 1]].offset) continue;
    // Hands the first entry's number along a run. Offsets 100, 200, 100, 100 sort to positions 0,
    // 2, 3, 1; positions 2 and 3 both get 1, while 0 and 1 keep 0, which means no earlier entry
    // has that offset.
    const std::uint32_t first = first_at[by_offset[k - 1]];
    first_at[by_offset[k]] = first != 0 ? first : by_offset[k - 1] + 1;
  }
  // A pass of its own over the unsorted images, so that the notes come in directory order and not
  // by offset.
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (first_at[i] == 0) continue;
    notes.push_back({&kSharedDataRule,
                     images[i].index,
                     {std::to_string(images[i].offset), std::to_string(first_at[i])}});
  }
  if (!in_frame && end < bytes_size) {
    notes.push_back({&kTrailingDataRule, -1, {std::to_string(bytes_size - end)}});
  }
  if (resource_type != 2 || largest == nullptr) return;
  // Each size's hot spot where the largest one's falls when that picture is scaled to it, to
  // within a pixel of rounding.
  const auto scaled = [](std::int64_t at, std::int64_t to, std::int64_t from) {
    // Rounds to the nearest pixel by adding half the divisor: a hot spot at 10 of 48 scaled to 32
    // is (640 + 48) / 96 = 7. A side of 0 or less cannot be divided by, so the position is then
    // left as it is.
    return from <= 0 ? at : (2 * at * to + from) / (2 * from);
  };
  for (const PlacedImage& image : images) {
    const std::int64_t x = scaled(largest->hot_spot_x, image.width, largest->width);
    const std::int64_t y = scaled(largest->hot_spot_y, image.height, largest->height);
    // With 7 expected, 6 to 8 pass. Each axis is judged alone, and the largest image stays within
    // the tolerance of its own hot spot, so it needs no exception.
    if (std::abs(image.hot_spot_x - x) > 1 || std::abs(image.hot_spot_y - y) > 1) {
      notes.push_back(
          {&kHotSpotsDisagreeRule,
           image.index,
           {std::to_string(image.hot_spot_x), std::to_string(image.hot_spot_y),
            std::to_string(largest->width), std::to_string(largest->height),
            std::to_string(largest->hot_spot_x), std::to_string(largest->hot_spot_y),
            std::to_string(x), std::to_string(y)}});
    }
  }
}

// Must run after the pixels are read, as a new surface is all zeros. An empty surface is left out
// because the loop would find no alpha in it and the note would be added.
void NoteZeroAlpha(const cDIB& color, std::int32_t index, LoadNotes& notes) {
  if (color.BPP() != 32 || color.Size() == 0) return;
  const std::uint8_t* bits = color.lpBits();
  // Alpha is the fourth byte of a pixel, and rows at 32 bpp have no padding, so steps of 4 meet
  // each pixel's alpha. The first one that is not 0 ends the search.
  for (std::int64_t at = 3; at < color.Size(); at += 4) {
    if (bits[at] != 0) return;
  }
  notes.push_back({&kZeroAlphaRule, index, {}});
}

}  // namespace morvane
