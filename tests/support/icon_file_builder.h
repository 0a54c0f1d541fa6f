// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Builds the bytes of icon and cursor files in memory, so that tests, fuzz seeds and samples say
// what a file holds instead of shipping it. Every field a hostile file may abuse can be set raw.
//
//   const std::vector<std::uint8_t> file =
//       IconFileBuilder().Cursor().Image(32, 32, 8).HotSpot(4, 9).Image(16, 16, 4).Build();
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace morvane::test_support {

class IconFileBuilder {
 public:
  // Default and generated bit patterns are only made up to this many bytes a bitmap; a header
  // claiming more gets no bits unless they are given.
  static constexpr std::int64_t kMaxGeneratedBytes = std::int64_t{64} << 20;

  IconFileBuilder& Icon() { return ResourceType(1); }
  IconFileBuilder& Cursor() { return ResourceType(2); }
  IconFileBuilder& ResourceType(std::int16_t type);
  // The image count the directory header claims, instead of the number of entries written.
  IconFileBuilder& Count(std::int16_t count);

  // Starts a bitmap-stored image: the header holds width, twice height and bpp; the colour
  // table (bpp 1 to 8), colour bits and mask bits default to generated patterns of the sizes the
  // header implies. The per-image calls below apply to the image started last.
  IconFileBuilder& Image(std::int32_t width, std::int32_t height, std::int32_t bpp);
  // Starts a PNG-stored image: its data is exactly these bytes.
  IconFileBuilder& PngImage(std::vector<std::uint8_t> png);
  // Starts an entry that points at the data of the entry at index (0-based) and has none of its
  // own; its bytes-in-resource is that entry's.
  IconFileBuilder& SharedEntry(std::size_t index);

  IconFileBuilder& ColorTable(std::vector<std::uint8_t> table);
  IconFileBuilder& ColorBits(std::vector<std::uint8_t> bits);
  IconFileBuilder& MaskBits(std::vector<std::uint8_t> bits);

  // The entry's 16-bit fields at offsets 4 and 6: a cursor's hot spot, an icon's planes and bit
  // count. Defaults: 0, 0 in a cursor; 1 and the image's bpp in any other file.
  IconFileBuilder& HotSpot(std::int16_t x, std::int16_t y) { return EntryFields(x, y); }
  IconFileBuilder& PlanesAndBitCount(std::int16_t planes, std::int16_t bit_count) {
    return EntryFields(planes, bit_count);
  }
  // The entry's first three bytes; default: width and height modulo 256, the table's entries.
  IconFileBuilder& EntrySize(std::uint8_t width, std::uint8_t height, std::uint8_t colors);
  IconFileBuilder& BytesInResource(std::int32_t bytes);
  IconFileBuilder& Offset(std::int32_t offset);
  // Junk bytes written before this image's data.
  IconFileBuilder& Padding(std::size_t bytes);

  // Raw bitmap-header fields; the generated bits follow what the header then says.
  IconFileBuilder& HeaderWidth(std::int32_t width);
  IconFileBuilder& HeaderHeight(std::int32_t doubled_height);
  IconFileBuilder& HeaderBitCount(std::int16_t bit_count);
  // Fields the reader has no use for, set to values that would mislead one that read them.
  IconFileBuilder& HeaderSize(std::int32_t size);
  IconFileBuilder& Compression(std::uint32_t compression);
  IconFileBuilder& ColorsUsed(std::uint32_t colors);

  // Cuts the built file after this many bytes.
  IconFileBuilder& TruncateAt(std::size_t bytes);

  std::vector<std::uint8_t> Build() const;

  // What the built file holds for entry i (0-based): where its data starts, and the colour table
  // and bits as written (before any truncation).
  std::int64_t DataOffsetOf(std::size_t i) const;
  std::vector<std::uint8_t> ColorTableOf(std::size_t i) const;
  std::vector<std::uint8_t> ColorBitsOf(std::size_t i) const;
  std::vector<std::uint8_t> MaskBitsOf(std::size_t i) const;

 private:
  struct Entry {
    std::int32_t header_width = 0;
    std::int32_t header_height = 0;
    std::int16_t header_bit_count = 0;
    std::int32_t header_size = 40;
    std::uint32_t compression = 0;
    std::uint32_t colors_used = 0;
    std::optional<std::vector<std::uint8_t>> png;
    std::optional<std::size_t> shares;
    std::optional<std::vector<std::uint8_t>> color_table, color_bits, mask_bits;
    std::optional<std::pair<std::int16_t, std::int16_t>> fields;
    std::optional<std::array<std::uint8_t, 3>> entry_size;
    std::optional<std::int32_t> bytes_in_resource, offset;
    std::size_t padding = 0;
  };

  IconFileBuilder& EntryFields(std::int16_t at4, std::int16_t at6);
  Entry& Last();
  // The entry whose data entry i uses: itself or the one it shares.
  const Entry& DataOf(std::size_t i) const;
  std::vector<std::uint8_t> DataBytes(std::size_t i) const;
  std::int64_t DataStart() const;

  std::int16_t resource_type_ = 1;
  std::optional<std::int16_t> count_;
  std::optional<std::size_t> truncate_at_;
  std::vector<Entry> entries_;
};

}  // namespace morvane::test_support
