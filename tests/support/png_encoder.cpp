// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "support/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace morvane::test_support {
namespace {

// Encodes pictures as PNG files in memory with libpng, and reworks finished PNG bytes into
// variants for tests. EncodePng packs the rows first and then hands them to libpng, which delivers
// its output through this callback. The With... functions edit the chunks directly: WithPngSize
// uses the fixed place of IHDR, the others find the image data with ImageDataSpan. They follow the
// chunk lengths stored in the file, so they expect a well-formed PNG. Checksums are computed here,
// since libpng takes no part in those edits.
void AppendToVector(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The vector has nothing to flush, but without a callback libpng would use its stdio flush, which
// takes the I/O pointer for a FILE.
void Flush(png_structp /*png*/) {}

// One row as the PNG stores it: samples packed from the most significant bit below 8 bits,
// big-endian at 16.
std::vector<png_byte> PackRow(const PngPicture& picture, std::uint32_t y) {
  const auto samples_per_row = static_cast<std::size_t>(picture.width) *
                               static_cast<std::size_t>(PngChannels(picture.color_type));
  const std::uint16_t* row = picture.samples.data() + y * samples_per_row;
  const auto depth = static_cast<std::size_t>(picture.bit_depth);
  // Rounds up to whole bytes: 3 samples of 4 bits are 12 bits and take 2 bytes. The bytes start at
  // zero, which the or-ing below relies on.
  std::vector<png_byte> out((samples_per_row * depth + 7) / 8);
  for (std::size_t s = 0; s < samples_per_row; ++s) {
    if (depth == 16) {
      out[2 * s] = static_cast<png_byte>(row[s] >> 8);
      out[2 * s + 1] = static_cast<png_byte>(row[s]);
    } else {
      const std::size_t bit = s * depth;
      // At depth 2 the second sample starts at bit 2 and is shifted left by 8 - 2 - 2 = 4. A
      // sample of 2^depth or more would spill into its neighbour's bits.
      out[bit / 8] |= static_cast<png_byte>(row[s] << (8 - depth - bit % 8));
    }
  }
  return out;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from the low end. It covers a chunk's
// type and data but not its length field.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

void PutBigEndian32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

int PngChannels(PngColorType type) {
  switch (type) {
    case PngColorType::Gray:
    case PngColorType::Palette:
      return 1;
    case PngColorType::GrayAlpha:
      return 2;
    case PngColorType::Rgb:
      return 3;
    case PngColorType::Rgba:
      return 4;
  }
  return 0;
}

std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
  const std::size_t expected = static_cast<std::size_t>(picture.width) * picture.height *
                               static_cast<std::size_t>(PngChannels(picture.color_type));
  // PackRow reads the samples without checking bounds, so a count that does not fit the size has
  // to stop here.
  if (picture.samples.size() != expected) return {};

  std::vector<std::vector<png_byte>> rows;
  for (std::uint32_t y = 0; y < picture.height; ++y) rows.push_back(PackRow(picture, y));
  std::vector<png_bytep> row_pointers;
  for (auto& row : rows) row_pointers.push_back(row.data());
  std::vector<png_color> palette;
  for (const auto& [r, g, b] : picture.palette) palette.push_back(png_color{r, g, b});
  std::vector<png_byte> alphas;
  png_color_16 transparent{};
  // A palette has one alpha for each entry, while gray and RGB name a single transparent colour.
  // The two forms go to libpng through different arguments.
  if (picture.color_type == PngColorType::Palette) {
    for (const std::uint16_t a : picture.transparency) alphas.push_back(static_cast<png_byte>(a));
  } else if (picture.color_type == PngColorType::Gray && !picture.transparency.empty()) {
    transparent.gray = picture.transparency[0];
  } else if (picture.color_type == PngColorType::Rgb && picture.transparency.size() == 3) {
    transparent.red = picture.transparency[0];
    transparent.green = picture.transparency[1];
    transparent.blue = picture.transparency[2];
  }

  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  // Nothing with a destructor is created between here and the last libpng call.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToVector, Flush);
  if (picture.filters != 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, picture.filters);
  if (picture.image_data_chunk_bytes != 0) {
    png_set_compression_buffer_size(png, picture.image_data_chunk_bytes);
  }
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth,
               static_cast<int>(picture.color_type),
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!picture.transparency.empty()) {
    // Exactly one of the two forms is passed, the other being null.
    png_set_tRNS(png, info, alphas.empty() ? nullptr : alphas.data(),
                 static_cast<int>(alphas.size()), alphas.empty() ? &transparent : nullptr);
  }
  png_write_info(png, info);
  // Takes full rows even for an interlaced picture, because libpng runs the Adam7 passes itself.
  png_write_image(png, row_pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> WithPngSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                      std::uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, five one-byte fields, CRC.
  if (png.size() < 33) return png;
  PutBigEndian32(&png[16], width);
  PutBigEndian32(&png[20], height);
  // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored right
  // after them at 29.
  PutBigEndian32(&png[29], Crc32(&png[12], 17));
  return png;
}

namespace {

constexpr std::uint32_t kIdat = 0x49444154;  // "IDAT"

std::uint32_t BigEndian32At(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void AppendChunk(std::vector<std::uint8_t>& png, const std::uint8_t* type,
                 const std::uint8_t* data, std::size_t length) {
  const std::size_t at = png.size();
  // Length, type and CRC take 4 bytes each, hence 12 on top of the data.
  png.resize(at + 12 + length);
  PutBigEndian32(&png[at], static_cast<std::uint32_t>(length));
  std::memcpy(&png[at + 4], type, 4);
  if (length > 0) std::memcpy(&png[at + 8], data, length);
  PutBigEndian32(&png[at + 8 + length], Crc32(&png[at + 4], length + 4));
}

// Where the first IDAT chunk starts, and where the chunk after the last IDAT does.
std::pair<std::size_t, std::size_t> ImageDataSpan(const std::vector<std::uint8_t>& png) {
  // The first chunk follows the 8-byte signature, so no chunk starts at 0 and that value can mean
  // that no IDAT was found.
  std::size_t first = 0, at = 8;
  while (at + 8 <= png.size()) {
    // The stored length counts the data only: IHDR at 8 with 13 data bytes puts the next chunk at
    // 33.
    const std::size_t next = at + 12 + BigEndian32At(&png[at]);
    if (BigEndian32At(&png[at + 4]) == kIdat) {
      if (first == 0) first = at;
    } else if (first != 0) {
      return {first, at};
    }
    at = next;
  }
  return {first, png.size()};
}

}  // namespace

std::vector<std::uint8_t> WithImageData(const std::vector<std::uint8_t>& png,
                                        std::uint64_t surplus, bool finished) {
  const auto [first, end] = ImageDataSpan(png);
  std::vector<std::uint8_t> compressed;
  // One zlib stream runs through all the IDAT chunks, so their data has to be joined before it can
  // be inflated.
  for (std::size_t at = first; at < end; at += 12 + BigEndian32At(&png[at])) {
    compressed.insert(compressed.end(), &png[at + 8], &png[at + 8] + BigEndian32At(&png[at]));
  }
  // Room for 16 MiB of rows; a picture that inflates to more makes uncompress fail, and the result
  // is empty.
  std::vector<std::uint8_t> rows(16 << 20);
  uLongf rows_size = rows.size();
  if (uncompress(rows.data(), &rows_size, compressed.data(), compressed.size()) != Z_OK) return {};
  rows.resize(rows_size);

  // Each part ends with a full flush, on a byte boundary and with nothing to refer back to, so
  // the part of zeros can be repeated as it is.
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);  // raw: the header is ours
  std::vector<std::uint8_t> data;
  const auto deflate_part = [&](const std::uint8_t* bytes, std::size_t size) {
    // deflate is called once for a part, so the buffer must hold all of its output, including the
    // marker that the flush adds.
    std::vector<std::uint8_t> out(deflateBound(&stream, size) + 64);
    stream.next_in = const_cast<std::uint8_t*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FULL_FLUSH);
    out.resize(out.size() - stream.avail_out);
    return out;
  };
  data = {0x78, 0xDA};  // the zlib header of the best compression
  const std::vector<std::uint8_t> head = deflate_part(rows.data(), rows.size());
  data.insert(data.end(), head.begin(), head.end());
  // Adler-32 is taken over the uncompressed bytes and starts from 1.
  uLong adler = adler32(1, rows.data(), static_cast<uInt>(rows.size()));
  constexpr std::size_t kPart = 16 << 20;
  // A surplus of 5 makes one part of 5 bytes; 32 MiB makes a 16 MiB part that is compressed once
  // and appended twice.
  const std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(surplus, kPart), 0);
  const uLong zeros_adler = adler32(1, zeros.data(), static_cast<uInt>(zeros.size()));
  const std::vector<std::uint8_t> part = deflate_part(zeros.data(), zeros.size());
  for (std::uint64_t left = surplus; left > 0; left -= zeros.size()) {
    if (left < zeros.size()) return {};  // surplus is a multiple of the part, or less than one
    data.insert(data.end(), part.begin(), part.end());
    // Gives the checksum of the joined data from the two checksums and the second length, without
    // going through the zeros again.
    adler = adler32_combine(adler, zeros_adler, static_cast<z_off_t>(zeros.size()));
  }
  deflateEnd(&stream);
  if (finished) {
    data.insert(data.end(), {0x03, 0x00});  // a last, empty block
    // The zlib stream ends with its checksum, most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) {
      data.push_back(static_cast<std::uint8_t>(adler >> shift));
    }
  }

  std::vector<std::uint8_t> out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(first));
  const std::uint8_t type[4] = {'I', 'D', 'A', 'T'};
  // Splits the stream into chunks of at most 64 KiB: 150000 bytes become 65536, 65536 and 18928.
  for (std::size_t at = 0; at < data.size(); at += 1 << 16) {
    AppendChunk(out, type, &data[at], std::min<std::size_t>(data.size() - at, 1 << 16));
  }
  // Brings back the chunks that followed the image data, IEND among them.
  if (finished) out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(end), png.end());
  return out;
}

std::vector<std::uint8_t> WithChunkBeforeImageData(std::vector<std::uint8_t> png,
                                                   const char (&type)[5], std::uint32_t data_bytes) {
  const std::size_t first = ImageDataSpan(png).first;
  std::vector<std::uint8_t> chunk;
  const std::vector<std::uint8_t> zeros(data_bytes, 0);
  // The array holds four letters and a terminating zero, of which AppendChunk copies just the
  // four.
  AppendChunk(chunk, reinterpret_cast<const std::uint8_t*>(type), zeros.data(), zeros.size());
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(first), chunk.begin(), chunk.end());
  return png;
}

}  // namespace morvane::test_support

namespace morvane::test_support {

std::vector<std::uint8_t> WithDamagedImageData(std::vector<std::uint8_t> png, bool crc_kept) {
  const std::size_t first = ImageDataSpan(png).first;
  // Without an IDAT the length counts as 0, so the PNG comes back unchanged, as it does when the
  // first IDAT is too short to alter.
  const std::uint32_t length = first == 0 ? 0 : BigEndian32At(&png[first]);
  if (length < 4) return png;
  // The first block after the zlib header gets the reserved block type, which no inflater takes.
  png[first + 8 + 2] |= 0x06;
  // With a matching CRC only inflating the data reveals the damage; with the old one a reader can
  // already notice it from the checksum.
  if (crc_kept) PutBigEndian32(&png[first + 8 + length], Crc32(&png[first + 4], length + 4));
  return png;
}

}  // namespace morvane::test_support
