// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/xcursor.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace morvane::formats {
namespace {

// Turns the bytes of an XCursor file into images, comments and notes, and turns such content back
// into bytes. Reading goes through the table twice in effect: first each chunk is checked against
// the file's size and the limits, then the pixels are copied from the offsets saved on the way.
// Notes on single images and entries are gathered during the checks, those comparing images after
// the pixels are in. Writing checks the whole content first, then emits header, table and chunks,
// with positions worked out from the same chunk sizes that the later loops produce.
constexpr std::size_t kFileHeaderBytes = 16;
constexpr std::size_t kEntryBytes = 12;
// Nine 32-bit fields: header size, type, subtype, version, width, height, hot spot x and y, delay.
// The pixels follow directly, so a change here must go with the writer's list of fields and the
// reader's offsets.
constexpr std::uint32_t kImageHeaderBytes = 36;
// Five 32-bit fields: header size, type, subtype, version and text length; the text follows
// directly.
constexpr std::uint32_t kCommentHeaderBytes = 20;
constexpr std::uint32_t kFileVersion = 0x10000;
constexpr std::uint32_t kChunkVersion = 1;
constexpr std::uint8_t kMagic[4] = {'X', 'c', 'u', 'r'};
// The positions of a file are 32 bits; what the writer makes stays well within them.
constexpr std::int64_t kMaxWrittenBytes = std::int64_t{1} << 30;

// Assembled byte by byte, so neither the alignment of the position nor the host's byte order
// matters. Each byte is widened to unsigned before its shift, since a high byte shifted by 24 as
// an int would run into the sign bit. There is no bounds check: the caller must have made sure
// that at + 4 is within the bytes.
std::uint32_t UInt32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The inverse of UInt32At, lowest byte first: 0x10000 goes out as 00 00 01 00.
void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Starts from a fresh XcursorRead, so a refusal late in the file returns none of the images,
// comments or notes gathered before it.
XcursorRead Refusal(XcursorResult result, std::string why) {
  XcursorRead read;
  read.result = result;
  read.error = std::move(why);
  return read;
}

XcursorRead Broken(std::string why) {
  return Refusal(XcursorResult::Malformed, "a broken XCursor file: " + why);
}

std::string EntryName(std::uint32_t entry, std::uint32_t position) {
  return "its table entry " + std::to_string(entry) + " (the chunk at offset " +
         std::to_string(position) + ")";
}

// The fields every chunk starts with; false when they disagree with the table entry.
bool ChunkMatches(std::span<const std::uint8_t> bytes, std::size_t at, std::uint32_t header,
                  std::uint32_t type, std::uint32_t subtype) {
  // Reads 12 bytes unchecked, so the caller first makes sure the chunk's header fits in the file.
  // The header size must be exactly the expected one, which is what lets the reader use fixed
  // offsets for the fields and for the data behind them.
  return UInt32At(bytes, at) == header && UInt32At(bytes, at + 4) == type &&
         UInt32At(bytes, at + 8) == subtype;
}

std::string Text(std::uint64_t value) {
  return std::to_string(value);
}

// Eight digits with leading zeros, taken from the top four bits down: 0xFFFD0002 reads as it is
// written in the header.
std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[value >> shift & 0xF];
  return text;
}

// The notes of the images taken together: by nominal size, their sides, frames and delays.
void NoteImages(const std::vector<XcursorImage>& images, LoadNotes& notes) {
  // Ordered by nominal size, so the notes come out in a stable order and the first key is the
  // smallest size. The indices in each group ascend, as the images are visited in table order.
  std::map<std::uint32_t, std::vector<std::size_t>> of_size;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const XcursorImage& image = images[i];
    of_size[image.nominal_size].push_back(i);
    // Themes draw an image a little larger or smaller than its size; twice is another size.
    const auto side = static_cast<std::uint64_t>(std::max(image.width, image.height));
    // The bounds themselves pass: for a nominal size of 32, longer sides of 16 to 64 give no note,
    // 15 and 65 do. Doubling in 64 bits matters because the nominal size comes from the file
    // unchecked and may be near the 32-bit maximum.
    if (side > std::uint64_t{2} * image.nominal_size || 2 * side < image.nominal_size) {
      notes.push_back({&kXcursorNominalSizeRule,
                       static_cast<std::int32_t>(i),
                       {Text(image.nominal_size), Text(image.width), Text(image.height)}});
    }
  }
  for (const auto& [nominal, members] : of_size) {
    const XcursorImage& first = images[members.front()];
    // Compared with the group's first image in table order, not with the previous one.
    for (const std::size_t i : members) {
      if (images[i].width != first.width || images[i].height != first.height) {
        notes.push_back({&kXcursorMixedSizesRule,
                         static_cast<std::int32_t>(i),
                         {Text(nominal), Text(images[i].width), Text(images[i].height),
                          Text(first.width), Text(first.height)}});
        // One note for each nominal size is enough, at the first image that differs.
        break;
      }
    }
    // A single image is no animation, so its delay of 0 is ordinary and gets no note.
    if (members.size() < 2) continue;
    for (const std::size_t i : members) {
      if (images[i].delay == 0) {
        notes.push_back({&kXcursorZeroDelayRule, static_cast<std::int32_t>(i), {Text(nominal)}});
      }
    }
  }
  // Needs at least one image, since begin() of an empty map must not be dereferenced; ReadXcursor
  // refuses a file without images before it calls this.
  const auto& [first_size, first_members] = *of_size.begin();
  for (const auto& [nominal, members] : of_size) {
    // Measured against the smallest nominal size, and only the first size that differs is
    // reported. With 24, 32 and 48 holding 8, 8 and 1 images, the note names 24 and 48. It
    // concerns no single image, hence the index -1.
    if (members.size() != first_members.size()) {
      notes.push_back(
          {&kXcursorFrameCountsRule,
           -1,
           {Text(first_size), Text(first_members.size()), Text(nominal), Text(members.size())}});
      break;
    }
  }
}

}  // namespace

using enum LintSeverity;

// The header declares these rules extern, which gives them external linkage although constexpr
// alone would keep them local to this file. The texts a note carries follow the order of the
// rule's placeholders, so both change together: here nominal size, width, height.
constexpr LintRule kXcursorNominalSizeRule = {
    "XCR001", "nominal-size", Warning, "the nominal size is {}, the image is {}x{}",
    "An image of less than half or more than twice its nominal size: a theme that asks for the "
    "size shows a cursor of another."};
constexpr LintRule kXcursorMixedSizesRule = {
    "XCR002", "mixed-sizes", Warning, "an image of nominal size {} is {}x{}, the first is {}x{}",
    "Images of one nominal size at different sides: an animation of them changes size as it "
    "plays."};
constexpr LintRule kXcursorHotSpotEdgeRule = {
    "XCR003", "hot-spot-edge", Warning,
    "the hot spot {},{} lies past the last pixel of the {}x{} image",
    "A hot spot on the right or bottom edge, past the last pixel: the X cursor library takes "
    "it, a reader that wants it on a pixel moves it or refuses the file."};
constexpr LintRule kXcursorZeroDelayRule = {
    "XCR004", "zero-frame-delay", Warning,
    "the image shows for 0 ms in the animation of nominal size {}",
    "A frame of an animation with no delay, which readers show for none or for a default."};
constexpr LintRule kXcursorFrameCountsRule = {
    "XCR005", "frame-counts", Warning, "nominal size {} has {} images, nominal size {} has {}",
    "The animations of the nominal sizes have different numbers of frames, so the sizes do not "
    "play alike."};
constexpr LintRule kXcursorCommentKindRule = {
    "XCR006", "comment-kind", Note, "a comment of kind {}, not 1, 2 or 3",
    "A comment that is neither copyright, licence nor other text."};
constexpr LintRule kXcursorUnknownEntryRule = {"XCR007", "unknown-entry", Note,
                                               "table entry {} is of type {}, which is passed over",
                                               "A table entry of neither an image nor a comment."};
constexpr LintRule kXcursorTrailingDataRule = {"XCR008", "past-chunks", Note,
                                               "{} bytes follow the last chunk",
                                               "Bytes past the end of the last chunk."};

bool IsXcursor(std::span<const std::uint8_t> head) {
  // The length is tested first, so that a head of fewer than four bytes is answered with false and
  // not read past its end.
  return head.size() >= 4 && std::memcmp(head.data(), kMagic, 4) == 0;
}

// The checks run from the outside in: magic, header, table, then the chunks. Each relies on the
// ones before it for its reads to stay within the bytes, and the first that fails ends the
// reading.
XcursorRead ReadXcursor(std::span<const std::uint8_t> bytes) {
  if (!IsXcursor(bytes)) {
    return Refusal(XcursorResult::NotXcursor, "not an XCursor file: it does not start with 'Xcur'");
  }
  const auto size = static_cast<std::uint64_t>(bytes.size());
  if (size < kFileHeaderBytes) {
    return Broken("its header holds " + std::to_string(size) + " bytes, not 16");
  }
  // The header's own size says where the table starts, so a header longer than 16 bytes is taken
  // and its extra bytes are skipped.
  const std::uint32_t header = UInt32At(bytes, 4);
  const std::uint32_t entries = UInt32At(bytes, 12);
  if (header < kFileHeaderBytes) {
    return Broken("its header claims " + std::to_string(header) + " bytes, fewer than 16");
  }
  // Comes before the check against the file's size, so an enormous count is reported as over a
  // limit and not as a broken file.
  if (entries > kMaxXcursorEntries) {
    return Refusal(XcursorResult::OverLimit,
                   "over a limit: the XCursor file's table lists " + std::to_string(entries) +
                       " entries, more than the " + std::to_string(kMaxXcursorEntries) +
                       " the reader takes");
  }
  // Summed in 64 bits, as a header size close to the 32-bit maximum would wrap round and seem to
  // fit.
  if (std::uint64_t{header} + std::uint64_t{entries} * kEntryBytes > size) {
    return Broken("its table of " + std::to_string(entries) +
                  " entries ends past the end of the file");
  }

  // The table first, every chunk checked and the pixel memory counted; then the pixels.
  XcursorRead read;
  // Runs parallel to content.images: both grow together, once per accepted image, and the second
  // pass pairs them by index.
  std::vector<std::size_t> pixel_offsets;
  std::int64_t pixel_bytes = 0;
  // Where the last chunk ends, unknown when an entry of another type holds a chunk of its own.
  std::uint64_t chunks_end = std::uint64_t{header} + std::uint64_t{entries} * kEntryBytes;
  bool chunks_known = true;
  for (std::uint32_t entry = 0; entry < entries; ++entry) {
    const std::size_t at = header + std::size_t{entry} * kEntryBytes;
    const std::uint32_t type = UInt32At(bytes, at);
    const std::uint32_t subtype = UInt32At(bytes, at + 4);
    const std::uint32_t position = UInt32At(bytes, at + 8);
    if (type == kXcursorImageType) {
      // Must come before ChunkMatches and the field reads below, which all lie within these 36
      // bytes.
      if (std::uint64_t{position} + kImageHeaderBytes > size) {
        return Broken(EntryName(entry, position) + " is past the end of the file");
      }
      if (!ChunkMatches(bytes, position, kImageHeaderBytes, type, subtype)) {
        return Broken(EntryName(entry, position) + " does not start as the image the table names");
      }
      XcursorImage image;
      image.nominal_size = subtype;
      image.position = position;
      const std::uint32_t width = UInt32At(bytes, position + 16);
      const std::uint32_t height = UInt32At(bytes, position + 20);
      const std::uint32_t hot_x = UInt32At(bytes, position + 24);
      const std::uint32_t hot_y = UInt32At(bytes, position + 28);
      image.delay = UInt32At(bytes, position + 32);
      const auto side = std::max(width, height);
      // The larger side decides the kind of refusal: 0 x 10 is malformed, while 0 x 40000 is over
      // the limit.
      if (width == 0 || height == 0 || side > std::uint32_t{kMaxXcursorSide}) {
        return Refusal(
            side > std::uint32_t{kMaxXcursorSide} ? XcursorResult::OverLimit
                                                  : XcursorResult::Malformed,
            (side > std::uint32_t{kMaxXcursorSide} ? std::string("over a limit: ")
                                                   : std::string("a broken XCursor file: ")) +
                "its image " + std::to_string(read.content.images.size()) + " is " +
                std::to_string(width) + " x " + std::to_string(height) +
                ", its sides must be 1 to " + std::to_string(kMaxXcursorSide));
      }
      // As the X cursor library: the hot spot may lie on the right or bottom edge, not beyond.
      if (hot_x > width || hot_y > height) {
        return Broken("its image " + std::to_string(read.content.images.size()) + " (" +
                      std::to_string(width) + " x " + std::to_string(height) +
                      ") has its hot spot at " + std::to_string(hot_x) + "," +
                      std::to_string(hot_y) + ", outside it");
      }
      // Only equality is left here, as anything beyond the edge was refused above. The image is
      // not in the list yet, so the list's size is the index it will get.
      if (hot_x == width || hot_y == height) {
        read.notes.push_back({&kXcursorHotSpotEdgeRule,
                              static_cast<std::int32_t>(read.content.images.size()),
                              {Text(hot_x), Text(hot_y), Text(width), Text(height)}});
      }
      // In 64 bits because the pixels of a 32767 x 32767 image take 4,294,705,156 bytes, so near
      // the 32-bit maximum that adding the chunk's position can pass it.
      const std::uint64_t count = std::uint64_t{width} * height;
      chunks_end = std::max(chunks_end, position + kImageHeaderBytes + count * 4);
      if (position + kImageHeaderBytes + count * 4 > size) {
        return Broken(EntryName(entry, position) + " holds pixels past the end of the file");
      }
      // Counted per table entry, not per chunk: entries that name the same chunk each get a pixel
      // vector of their own. Testing after each addition keeps the sum small, and exactly 512 MiB
      // still passes.
      pixel_bytes += static_cast<std::int64_t>(count * 4);
      if (pixel_bytes > kMaxXcursorPixelBytes) {
        return Refusal(XcursorResult::OverLimit,
                       "over a limit: the XCursor file's images hold more than the " +
                           std::to_string(kMaxXcursorPixelBytes >> 20) +
                           " MiB of pixels the reader takes");
      }
      image.width = static_cast<std::int32_t>(width);
      image.height = static_cast<std::int32_t>(height);
      image.hot_spot_x = static_cast<std::int32_t>(hot_x);
      image.hot_spot_y = static_cast<std::int32_t>(hot_y);
      pixel_offsets.push_back(position + kImageHeaderBytes);
      read.content.images.push_back(std::move(image));
    } else if (type == kXcursorCommentType) {
      if (std::uint64_t{position} + kCommentHeaderBytes > size) {
        return Broken(EntryName(entry, position) + " is past the end of the file");
      }
      if (!ChunkMatches(bytes, position, kCommentHeaderBytes, type, subtype)) {
        return Broken(EntryName(entry, position) +
                      " does not start as the comment the table names");
      }
      const std::uint32_t length = UInt32At(bytes, position + 16);
      // Tested before the text is copied, which happens in this first pass, unlike the pixels.
      if (length > kMaxXcursorCommentBytes) {
        return Refusal(XcursorResult::OverLimit,
                       "over a limit: a comment of the XCursor file holds " +
                           std::to_string(length) + " bytes, more than the " +
                           std::to_string(kMaxXcursorCommentBytes) + " the reader takes");
      }
      if (std::uint64_t{position} + kCommentHeaderBytes + length > size) {
        return Broken(EntryName(entry, position) + " holds text past the end of the file");
      }
      chunks_end = std::max(chunks_end, std::uint64_t{position} + kCommentHeaderBytes + length);
      // An odd kind is noted but kept. The enum has a fixed 32-bit underlying type, so the cast
      // holds a value such as 7 unchanged and WriteXcursor writes it back.
      if (subtype < 1 || subtype > 3) {
        read.notes.push_back({&kXcursorCommentKindRule, -1, {Text(subtype)}});
      }
      const auto* text =
          reinterpret_cast<const char*>(bytes.data() + position + kCommentHeaderBytes);
      // Copied by length, so zero bytes within the text are kept.
      read.content.comments.push_back(
          {static_cast<XcursorCommentKind>(subtype), std::string(text, length)});
    } else {
      // The position of such an entry is not followed or checked. Its chunk could be the file's
      // last, so bytes after the known chunks can no longer be called trailing.
      chunks_known = false;
      read.notes.push_back({&kXcursorUnknownEntryRule, -1, {Text(entry), Hex(type)}});
    }
  }
  // Covers an empty table as well as one with only comments or unknown entries.
  if (read.content.images.empty()) {
    return Refusal(XcursorResult::NoImages, "an XCursor file without images");
  }
  // Pixel memory is taken only now, when every chunk has passed and the total is known to be
  // within the limit. The offsets were checked against the file's size together with their pixel
  // counts.
  for (std::size_t k = 0; k < pixel_offsets.size(); ++k) {
    XcursorImage& image = read.content.images[k];
    image.pixels.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      image.pixels[i] = UInt32At(bytes, pixel_offsets[k] + 4 * i);
    }
  }
  NoteImages(read.content.images, read.notes);
  // For one 1 x 1 image straight after the table, the chunks end at 16 + 12 + 36 + 4 = 68, so a
  // file of 70 bytes gets a note of 2. Gaps between chunks are not noted.
  if (chunks_known && size > chunks_end) {
    read.notes.push_back({&kXcursorTrailingDataRule, -1, {Text(size - chunks_end)}});
  }
  return read;
}

// All refusals come before the first byte is written, so a failure leaves bytes empty and the
// output loops need no checks.
WrittenXcursor WriteXcursor(const XcursorContent& content) {
  const auto refuse = [](std::string why) {
    WrittenXcursor written;
    written.error = std::move(why);
    return written;
  };
  const std::size_t entries = content.images.size() + content.comments.size();
  if (content.images.empty()) return refuse("an XCursor file needs at least one image");
  if (entries > kMaxXcursorEntries) {
    return refuse("an XCursor file holds at most " + std::to_string(kMaxXcursorEntries) +
                  " images and comments, not " + std::to_string(entries));
  }
  std::int64_t pixel_bytes = 0;
  // Grows to the exact size of the file: header and table here, then each chunk in the loops
  // below.
  std::int64_t total = static_cast<std::int64_t>(kFileHeaderBytes + entries * kEntryBytes);
  for (std::size_t i = 0; i < content.images.size(); ++i) {
    const XcursorImage& image = content.images[i];
    const std::string name = "image " + std::to_string(i) + " (" + std::to_string(image.width) +
                             " x " + std::to_string(image.height) + ")";
    if (image.width < 1 || image.height < 1 || image.width > kMaxXcursorSide ||
        image.height > kMaxXcursorSide) {
      return refuse(name + ": an XCursor image's sides are 1 to " +
                    std::to_string(kMaxXcursorSide));
    }
    // Stricter than the reader, which takes a hot spot on the right or bottom edge with a note.
    // Content read from such a file must have its hot spot moved onto a pixel before it can be
    // written.
    if (image.hot_spot_x < 0 || image.hot_spot_x >= image.width || image.hot_spot_y < 0 ||
        image.hot_spot_y >= image.height) {
      return refuse(name + ": the hot spot " + std::to_string(image.hot_spot_x) + "," +
                    std::to_string(image.hot_spot_y) + " is outside the image");
    }
    const std::int64_t count = std::int64_t{image.width} * image.height;
    // The table's positions are worked out from pixels.size() while a reader goes by width and
    // height, so the two have to agree.
    if (static_cast<std::int64_t>(image.pixels.size()) != count) {
      return refuse(name + ": " + std::to_string(image.pixels.size()) + " pixels given, not " +
                    std::to_string(count));
    }
    pixel_bytes += count * 4;
    total += kImageHeaderBytes + count * 4;
  }
  if (pixel_bytes > kMaxXcursorPixelBytes) {
    return refuse("an XCursor file's images hold at most " +
                  std::to_string(kMaxXcursorPixelBytes >> 20) + " MiB of pixels");
  }
  for (const XcursorComment& comment : content.comments) {
    if (comment.text.size() > kMaxXcursorCommentBytes) {
      return refuse("an XCursor comment holds at most " + std::to_string(kMaxXcursorCommentBytes) +
                    " bytes, not " + std::to_string(comment.text.size()));
    }
    total += kCommentHeaderBytes + static_cast<std::int64_t>(comment.text.size());
  }
  // The pixels alone are held to 512 MiB, but thousands of comments of up to 1 MiB could go far
  // beyond. This bound is what keeps the 32-bit positions below from wrapping.
  if (total > kMaxWrittenBytes) {
    return refuse("an XCursor file of " + std::to_string(total) + " bytes is over the " +
                  std::to_string(kMaxWrittenBytes >> 20) + " MiB the writer makes");
  }

  WrittenXcursor written;
  std::vector<std::uint8_t>& out = written.bytes;
  out.reserve(static_cast<std::size_t>(total));
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  PutUInt32(out, kFileHeaderBytes);
  PutUInt32(out, kFileVersion);
  PutUInt32(out, static_cast<std::uint32_t>(entries));
  // Positions are foretold before the chunks exist, so the table loops and the chunk loops must go
  // through images and comments in the same order. With one 2 x 2 image and a comment of 5 bytes,
  // the image lies at 16 + 2 * 12 = 40, the comment at 40 + 36 + 16 = 92, and the file ends at
  // 117.
  auto position = static_cast<std::uint32_t>(kFileHeaderBytes + entries * kEntryBytes);
  for (const XcursorImage& image : content.images) {
    PutUInt32(out, kXcursorImageType);
    PutUInt32(out, image.nominal_size);
    PutUInt32(out, position);
    position += kImageHeaderBytes + static_cast<std::uint32_t>(image.pixels.size() * 4);
  }
  for (const XcursorComment& comment : content.comments) {
    PutUInt32(out, kXcursorCommentType);
    PutUInt32(out, static_cast<std::uint32_t>(comment.kind));
    PutUInt32(out, position);
    position += kCommentHeaderBytes + static_cast<std::uint32_t>(comment.text.size());
  }
  // The position an image was read from is not used; only its place in the list counts.
  for (const XcursorImage& image : content.images) {
    PutUInt32(out, kImageHeaderBytes);
    PutUInt32(out, kXcursorImageType);
    PutUInt32(out, image.nominal_size);
    PutUInt32(out, kChunkVersion);
    PutUInt32(out, static_cast<std::uint32_t>(image.width));
    PutUInt32(out, static_cast<std::uint32_t>(image.height));
    PutUInt32(out, static_cast<std::uint32_t>(image.hot_spot_x));
    PutUInt32(out, static_cast<std::uint32_t>(image.hot_spot_y));
    PutUInt32(out, image.delay);
    for (const std::uint32_t pixel : image.pixels) PutUInt32(out, pixel);
  }
  // Nothing ends or pads the text, so the next comment's chunk may start at an odd offset.
  for (const XcursorComment& comment : content.comments) {
    PutUInt32(out, kCommentHeaderBytes);
    PutUInt32(out, kXcursorCommentType);
    PutUInt32(out, static_cast<std::uint32_t>(comment.kind));
    PutUInt32(out, kChunkVersion);
    PutUInt32(out, static_cast<std::uint32_t>(comment.text.size()));
    out.insert(out.end(), comment.text.begin(), comment.text.end());
  }
  return written;
}

}  // namespace morvane::formats
