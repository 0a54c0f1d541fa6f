// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/icon_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <optional>

#include "formats/quantize_p.h"

namespace morvane::formats {
namespace {

// Builds the bytes of an icon or cursor file from pictures and from entry data that is already
// encoded. WriteIconFile works in passes: it checks the images against the limits, with
// ShapeOfStored reading the headers of stored entries; it makes the other entries' data through
// EncodePng or EncodeBitmap; then it orders the entries, works out their offsets and writes
// directory and data. Offsets depend on the final sizes and the final order, so the passes can't
// be swapped. Inside, failure travels as an empty result, which WriteIconFile turns into an error
// line.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The header is three 16-bit fields; an entry is four single bytes, two 16-bit fields and two
// 32-bit ones, 4 + 4 + 8 = 16. Offsets are worked out from these sizes, so they must match what
// WriteIconFile puts out.
constexpr std::int64_t kDirectoryHeaderBytes = 6;
constexpr std::int64_t kDirectoryEntryBytes = 16;
constexpr std::int64_t kBitmapHeaderBytes = 40;

// PNG stores its numbers high byte first, the bitmap header low byte first. Both helpers read four
// bytes unchecked, so the caller must have tested the length.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Low byte first; bits above the lowest 16 are dropped. 0x1234 gives 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Bytes of a row of width pixels at depth bits, padded to 32 bits.
std::int64_t RowBytes(std::int64_t width, std::int64_t depth) {
  // Rounds up to whole 32-bit units: 32 pixels at 1 bit give 63 / 32 * 4 = 4 bytes, 33 pixels give
  // 64 / 32 * 4 = 8.
  return (width * depth + 31) / 32 * 4;
}

// An entry's directory fields and data, before its offset is known.
struct Entry {
  WrittenEntry written;
  std::uint8_t colour_count = 0;         // 0 for 256 colours or more
  std::vector<std::uint8_t> data;        // made here, or
  std::span<const std::uint8_t> stored;  // kept as given
  // No copy is made: the span views data or the caller's memory, so both must outlive its use.
  std::span<const std::uint8_t> bytes() const { return stored.empty() ? data : stored; }
};

// What a stored entry's header says of it; nothing when it is neither a PNG stream nor a bitmap
// header the writer can list.
struct StoredShape {
  std::int32_t width, height, depth;
  IconStorage storage;
  std::int64_t palette;  // colour table entries of a bitmap
  std::int64_t size;     // bytes of the entry
};

std::optional<StoredShape> ShapeOfStored(std::span<const std::uint8_t> bytes) {
  // 33 bytes are the signature's 8 and the IHDR chunk's 4 + 4 + 13 + 4, so the fixed reads below
  // stay inside. A shorter PNG falls through to the bitmap branch, whose 40-byte minimum turns it
  // away.
  if (bytes.size() >= 33 &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
    if (BigEndian32(&bytes[8]) != 13 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
      return std::nullopt;
    const std::uint32_t width = BigEndian32(&bytes[16]), height = BigEndian32(&bytes[20]);
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide)
      return std::nullopt;
    // Walks the chunks: length, type, data and checksum, 12 bytes besides the data. The loop
    // condition keeps the subtraction below from wrapping, and a length beyond what is left means
    // the stream is cut.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
      const std::uint32_t length = BigEndian32(&bytes[at]);
      if (length > bytes.size() - at - 12) return std::nullopt;
      const bool end = std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8, "IEND");
      at += 12 + length;
      if (end) {
        // The position is now just past IEND, so trailing bytes don't count. Depth is listed as 32
        // whatever the IHDR says.
        return StoredShape{static_cast<std::int32_t>(width),
                           static_cast<std::int32_t>(height),
                           32,
                           IconStorage::Png,
                           0,
                           static_cast<std::int64_t>(at)};
      }
    }
    return std::nullopt;
  }
  if (bytes.size() < kBitmapHeaderBytes) return std::nullopt;
  const std::uint32_t header = LittleEndian32(&bytes[0]);
  const auto width = static_cast<std::int32_t>(LittleEndian32(&bytes[4]));
  // Counts colour rows and mask rows together, 64 for a picture 32 high. Read as signed, a
  // negative height fails the test below.
  const auto doubled = static_cast<std::int32_t>(LittleEndian32(&bytes[8]));
  const std::int32_t depth = bytes[14] | bytes[15] << 8;
  const std::uint32_t compression = LittleEndian32(&bytes[16]);
  const std::uint32_t used = LittleEndian32(&bytes[32]);
  const bool known_depth =
      depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
  // These bounds also keep the size computed below far from overflow: at most 256 table entries
  // and 256 rows.
  if (header < kBitmapHeaderBytes || header > 1024 || width < 1 || width > kMaxBitmapSide ||
      doubled < 2 || doubled % 2 != 0 || doubled / 2 > kMaxBitmapSide || !known_depth ||
      compression != 0 || used > 256) {
    return std::nullopt;
  }
  const std::int32_t height = doubled / 2;
  // A count given in the header wins, even above 8 bits, since the table then still takes up room.
  // Without one, 4 bits mean 16 entries and 24 bits none.
  const std::int64_t palette = used != 0 ? used : depth <= 8 ? std::int64_t{1} << depth : 0;
  // A 32x32 bitmap at 4 bits with a 40-byte header: 40 + 16 * 4 + (16 + 4) * 32 = 744.
  const std::int64_t size =
      header + palette * 4 + (RowBytes(width, depth) + RowBytes(width, 1)) * height;
  if (size > static_cast<std::int64_t>(bytes.size())) return std::nullopt;
  return StoredShape{width, height, depth, IconStorage::Bitmap, palette, size};
}

// libpng calls these from C; every one leaves by longjmp or returns.
void OnPngError(png_structp png, png_const_charp /*message*/) {
  // Lands at the setjmp in RunPngWriter. libpng requires that an error handler doesn't return.
  png_longjmp(png, 1);
}
// Keeps libpng from printing warnings to stderr, as its default handler does.
void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}
void AppendPngData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Memory needs no flush, but a null here would make libpng call fflush on the vector as if it were
// a FILE.
void FlushPngData(png_structp /*png*/) {}

bool AllOpaque(platform::ConstPixelView rgba) {
  for (std::int32_t y = 0; y < rgba.height; ++y) {
    const std::uint8_t* pixel = rgba.Row(y);
    for (std::int32_t x = 0; x < rgba.width; ++x, pixel += 4) {
      if (pixel[3] != 255) return false;
    }
  }
  return true;
}

// Writes rows through libpng into out; false when libpng fails. Holds no object with a
// destructor across its setjmp.
bool RunPngWriter(platform::ConstPixelView rgba, bool opaque, const png_bytep* rows,
                  std::vector<std::uint8_t>& out) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and 1 after an error, which brings control back here to free both
  // structs. Neither pointer changes between the two, so both still hold their values. Whatever
  // reached out by then stays there for the caller to drop.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendPngData, FlushPngData);
  // Level 4 with libpng's choice of filter for each row: against zlib's default of 6 it halves
  // the time of a 256-pixel entry, the slowest step of making an icon, for a tenth more bytes
  // (level 3 is no faster; 1 and 2 save another millisecond for a fifth more bytes; 9 takes
  // eight times as long for 5% less).
  png_set_compression_level(png, 4);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width),
               static_cast<png_uint_32>(rgba.height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Must follow png_write_info, as libpng handles the filler by the colour type which that call
  // records. Without it the 4-byte pixels would be read as 3-byte ones.
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the rows' alpha bytes are left out
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The bitmap entry of a picture: header, colour table, colour rows and mask rows, bottom-up.
std::vector<std::uint8_t> EncodeBitmap(const IconImage& image, std::uint8_t& colour_count) {
  const platform::ConstPixelView rgba = image.rgba;
  const std::int32_t width = rgba.width, height = rgba.height, depth = image.depth;
  std::optional<IndexedPicture> indexed;
  // At depth 32 indexed stays empty, which is how the code below tells direct colour from table
  // indices. The dither setting has no effect at depth 1.
  if (depth == 1) indexed = Threshold(rgba);
  if (depth == 4 || depth == 8) indexed = Quantize(rgba, 1 << depth, image.dither);
  const std::int64_t palette = depth <= 8 ? std::int64_t{1} << depth : 0;
  // 256 doesn't fit in the directory's byte and is written as 0, as is the missing table of a
  // 32-bit bitmap.
  colour_count = static_cast<std::uint8_t>(palette < 256 ? palette : 0);
  const std::int64_t colour_row = RowBytes(width, depth), mask_row = RowBytes(width, 1);
  const std::int64_t pixel_bytes = (colour_row + mask_row) * height;

  std::vector<std::uint8_t> out;
  // The exact final size: 16x16 at 8 bits takes 40 + 1024 + (16 + 4) * 16 = 1384 bytes.
  out.reserve(static_cast<std::size_t>(kBitmapHeaderBytes + palette * 4 + pixel_bytes));
  Put32(out, kBitmapHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height) * 2);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(depth));
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<std::uint32_t>(pixel_bytes));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);  // every colour of the depth's table
  Put32(out, 0);
  // The header's zero colour count promises a full table, so unused places are filled with black.
  // A shorter table would make readers take pixel rows for colours.
  for (std::int64_t i = 0; i < palette; ++i) {
    const bool listed = indexed && static_cast<std::size_t>(i) < indexed->palette.size();
    const Rgb colour = listed ? indexed->palette[static_cast<std::size_t>(i)] : Rgb{0, 0, 0};
    out.insert(out.end(), {colour[2], colour[1], colour[0], 0});
  }

  // Without a table only alpha 0 counts as transparent; partly transparent pixels keep their alpha
  // and a clear mask bit.
  const auto transparent = [&](std::int32_t x, std::int32_t y) {
    return indexed ? static_cast<bool>(indexed->transparent[y * std::size_t(width) + x])
                   : rgba.Row(y)[x * 4 + 3] == 0;
  };
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const std::size_t row_start = out.size();
    if (!indexed) {
      const std::uint8_t* pixel = rgba.Row(y);
      for (std::int32_t x = 0; x < width; ++x, pixel += 4) {
        // Hidden colour is cleared because drawing by mask combines the colour with the background
        // by XOR, where any leftover would show.
        if (pixel[3] == 0) {
          out.insert(out.end(), {0, 0, 0, 0});
        } else {
          out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
        }
      }
    } else {
      const std::uint8_t* index = &indexed->indices[y * std::size_t(width)];
      std::uint32_t bits = 0;
      int filled = 0;
      for (std::int32_t x = 0; x < width; ++x) {
        // Packs the leftmost pixel into the highest bits: at depth 4, indices 3 and 10 become
        // 0x3A. An index must be below 2^depth or it would spill into its neighbour.
        bits = bits << depth | index[x];
        if ((filled += depth) == 8)
          out.push_back(static_cast<std::uint8_t>(bits)), bits = 0, filled = 0;
      }
      // A part-filled last byte is moved up to the high bits: three 1-bit pixels 101 become 0xA0.
      if (filled != 0) out.push_back(static_cast<std::uint8_t>(bits << (8 - filled)));
    }
    // Pads the row: 5 pixels at 4 bits fill 3 bytes and grow to 4.
    out.resize(row_start + static_cast<std::size_t>(colour_row), 0);
  }
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const std::size_t row_start = out.size();
    out.resize(row_start + static_cast<std::size_t>(mask_row), 0);
    for (std::int32_t x = 0; x < width; ++x) {
      // Pixel 10 is in byte 1, at bit 0x80 >> 2 = 0x20.
      if (transparent(x, y)) out[row_start + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return out;
}

std::string Refusal(std::size_t index, const std::string& why) {
  return "image " + std::to_string(index + 1) + ": " + why;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(platform::ConstPixelView rgba) {
  if (rgba.empty() || rgba.bits_per_pixel != 32 || rgba.width > kMaxPngSide ||
      rgba.height > kMaxPngSide) {
    return {};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(rgba.height));
  // One pointer a row, so the rows needn't touch in memory. The cast is there because libpng's row
  // type isn't const.
  for (std::int32_t y = 0; y < rgba.height; ++y) rows[y] = const_cast<png_bytep>(rgba.Row(y));
  std::vector<std::uint8_t> out;
  // The vectors live in this frame, which the longjmp never leaves, so they are destroyed
  // normally. Partial output is dropped on failure.
  if (!RunPngWriter(rgba, AllOpaque(rgba), rows.data(), out)) return {};
  return out;
}

std::int64_t StoredEntrySize(std::span<const std::uint8_t> bytes) {
  const std::optional<StoredShape> shape = ShapeOfStored(bytes);
  return shape ? shape->size : 0;
}

WrittenFile WriteIconFile(IconFileType type, std::span<const IconImage> images) {
  WrittenFile file;
  // Leaves error set and both lists empty, so that ok() and the bytes agree.
  const auto fail = [&file](std::string why) {
    file.error = std::move(why);
    file.bytes.clear();
    file.entries.clear();
    return std::move(file);
  };
  if (images.empty()) return fail("no images to write");
  if (images.size() > static_cast<std::size_t>(kMaxWrittenImages)) {
    return fail("a file holds at most " + std::to_string(kMaxWrittenImages) + " images");
  }
  // Every limit is checked before any entry is made.
  std::int64_t pixel_bytes = 0;
  // Keeps each parsed header for the second pass; an empty place marks a picture still to be
  // encoded.
  std::vector<std::optional<StoredShape>> shapes(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    std::int32_t width, height;
    IconStorage storage = image.storage;
    // Stored data takes precedence over the pixels, and its header overrides the image's storage
    // and depth. Depths 16 and 24 are thus accepted here, though not for a bitmap made from
    // pixels.
    if (!image.stored.empty()) {
      shapes[i] = ShapeOfStored(image.stored);
      if (!shapes[i])
        return fail(Refusal(i, "the stored entry is neither a whole PNG stream nor a bitmap"));
      width = shapes[i]->width, height = shapes[i]->height, storage = shapes[i]->storage;
    } else {
      if (image.rgba.empty() || image.rgba.bits_per_pixel != 32)
        return fail(Refusal(i, "no pixels"));
      width = image.rgba.width, height = image.rgba.height;
      if (storage == IconStorage::Bitmap && image.depth != 32 && image.depth != 8 &&
          image.depth != 4 && image.depth != 1) {
        return fail(Refusal(i, "a bitmap's depth is 32, 8, 4 or 1"));
      }
    }
    const std::int32_t side = storage == IconStorage::Bitmap ? kMaxBitmapSide : kMaxPngSide;
    if (width > side || height > side) {
      return fail(
          Refusal(i, std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
                         (storage == IconStorage::Bitmap ? "a bitmap entry's " : "a PNG entry's ") +
                         std::to_string(side) + " pixels a side"));
    }
    // Counts 4 bytes a pixel whatever the depth. Two pictures of 8192x8192 come to exactly 512 MiB
    // and still pass.
    pixel_bytes += std::int64_t{width} * height * 4;
  }
  if (pixel_bytes > kMaxWrittenPixelBytes) {
    return fail("the images hold more than " + std::to_string(kMaxWrittenPixelBytes >> 20) +
                " MiB of pixels, more than a reader loads");
  }

  std::vector<Entry> entries(images.size());
  std::int64_t total = kDirectoryHeaderBytes + kDirectoryEntryBytes * std::int64_t(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    Entry& entry = entries[i];
    if (shapes[i]) {
      const StoredShape& shape = *shapes[i];
      // Cuts off whatever follows the entry's own data.
      entry.stored = image.stored.first(static_cast<std::size_t>(shape.size));
      entry.written = {shape.width, shape.height, shape.depth, shape.storage, shape.size};
      entry.colour_count =
          static_cast<std::uint8_t>(shape.depth <= 8 && shape.palette < 256 ? shape.palette : 0);
    } else {
      entry.data = image.storage == IconStorage::Png ? EncodePng(image.rgba)
                                                     : EncodeBitmap(image, entry.colour_count);
      // A bitmap has at least its header, so empty data can come only from the PNG encoder.
      if (entry.data.empty()) return fail(Refusal(i, "the PNG encoder failed"));
      entry.written = {image.rgba.width, image.rgba.height,
                       image.storage == IconStorage::Png ? 32 : image.depth, image.storage,
                       static_cast<std::int64_t>(entry.data.size())};
    }
    if (type == IconFileType::Cursor) {
      // Follows the assignments above, which reset the hot spot to 0. At width 32, 40 becomes 31
      // and -3 becomes 0.
      entry.written.hot_spot_x = std::clamp(image.hot_spot_x, 0, entry.written.width - 1);
      entry.written.hot_spot_y = std::clamp(image.hot_spot_y, 0, entry.written.height - 1);
    }
    total += entry.written.bytes;
    // Checked after each entry, so work stops at the first one over the limit. It also keeps the
    // offsets within their 32-bit fields.
    if (total > kMaxWrittenFileBytes) {
      return fail("the file would be larger than " + std::to_string(kMaxWrittenFileBytes >> 20) +
                  " MiB");
    }
  }

  file.bytes.reserve(static_cast<std::size_t>(total));
  Put16(file.bytes, 0);
  Put16(file.bytes, static_cast<std::uint32_t>(type));
  Put16(file.bytes, static_cast<std::uint32_t>(entries.size()));
  // PNG entries come first, in the directory and in the data: a reader that goes through the
  // file once (gdk-pixbuf's) misreads the bitmap it chooses when PNG data follows it, and others
  // list the images in the order of their data.
  std::stable_partition(entries.begin(), entries.end(), [](const Entry& entry) {
    return entry.written.storage == IconStorage::Png;
  });
  std::vector<std::int64_t> offsets(entries.size());
  // Computed after the reordering. With entries of 1000 and 744 bytes, the data starts at 6 + 2 *
  // 16 = 38 and 1038.
  std::int64_t offset = kDirectoryHeaderBytes + kDirectoryEntryBytes * std::int64_t(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    offsets[i] = offset;
    offset += entries[i].written.bytes;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const WrittenEntry& written = entry.written;
    // A side of 256 or more is 0: readers take a PNG entry's size from its header.
    file.bytes.push_back(static_cast<std::uint8_t>(written.width >= 256 ? 0 : written.width));
    file.bytes.push_back(static_cast<std::uint8_t>(written.height >= 256 ? 0 : written.height));
    file.bytes.push_back(entry.colour_count);
    file.bytes.push_back(0);
    // The same two fields hold the hot spot in a cursor, and planes and depth in an icon.
    if (type == IconFileType::Cursor) {
      Put16(file.bytes, static_cast<std::uint32_t>(written.hot_spot_x));
      Put16(file.bytes, static_cast<std::uint32_t>(written.hot_spot_y));
    } else {
      Put16(file.bytes, 1);
      Put16(file.bytes, static_cast<std::uint32_t>(written.depth));
    }
    Put32(file.bytes, static_cast<std::uint32_t>(written.bytes));
    Put32(file.bytes, static_cast<std::uint32_t>(offsets[i]));
    file.entries.push_back(written);
  }
  // Must go through the entries in the directory's order, or the offsets would point at the wrong
  // data.
  for (const Entry& entry : entries) {
    const std::span<const std::uint8_t> bytes = entry.bytes();
    file.bytes.insert(file.bytes.end(), bytes.begin(), bytes.end());
  }
  return file;
}

}  // namespace morvane::formats
