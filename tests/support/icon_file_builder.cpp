// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "support/icon_file_builder.h"

#include <algorithm>
#include <stdexcept>

namespace morvane::test_support {
namespace {

// Lays out an icon or cursor file in memory: a 6-byte header, a 16-byte directory entry for each
// image, then the image data in entry order, with numbers stored low byte first. The setters only
// record values in entries_ or in the file-wide fields, and nothing is turned into bytes until
// Build runs. Build asks DataBytes for each image, which takes its table and bits from the same
// public methods a test can call. Per-image setters change the entry added last, so an image or
// shared entry has to be started before them.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Bytes that differ from image to image and from position to position, none of them special.
std::vector<std::uint8_t> Pattern(std::int64_t bytes, std::uint32_t seed) {
  // A header set to 100000 x 100000 at 32 bpp would ask for 40,000,000,000 bytes; past the limit
  // the result is empty instead of a huge allocation.
  if (bytes <= 0 || bytes > IconFileBuilder::kMaxGeneratedBytes) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Unsigned arithmetic wraps, so the bytes are the same on every run and platform. With seed
    // 0x51 the first three are 0x00, 0x9E and 0x3C.
    out[k] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(k) * 0x9E3779B1u + seed) >> 24);
  }
  return out;
}

// Bitmap rows are padded to whole 32-bit units: 5 pixels at 4 bpp are 20 bits and take 4 bytes, 33
// pixels at 1 bpp take 8.
std::int64_t RowBytes(std::int64_t width, std::int64_t bpp) {
  return (width * bpp + 31) / 32 * 4;
}

}  // namespace

IconFileBuilder& IconFileBuilder::ResourceType(std::int16_t type) {
  resource_type_ = type;
  return *this;
}

IconFileBuilder& IconFileBuilder::Count(std::int16_t count) {
  count_ = count;
  return *this;
}

IconFileBuilder& IconFileBuilder::Image(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  Entry entry;
  entry.header_width = width;
  // The header height counts the colour rows and the mask rows together. Doubling in 64 bits keeps
  // an extreme height from overflowing a signed int before the cast cuts it down.
  entry.header_height = static_cast<std::int32_t>(std::int64_t{height} * 2);
  entry.header_bit_count = static_cast<std::int16_t>(bpp);
  entries_.push_back(std::move(entry));
  return *this;
}

IconFileBuilder& IconFileBuilder::PngImage(std::vector<std::uint8_t> png) {
  Entry entry;
  // PNG data is written without a bitmap header, so this value only feeds the directory entry.
  // Width and height stay 0, which makes the entry's size bytes 0 by default.
  entry.header_bit_count = 32;
  entry.png = std::move(png);
  entries_.push_back(std::move(entry));
  return *this;
}

IconFileBuilder& IconFileBuilder::SharedEntry(std::size_t index) {
  if (index >= entries_.size()) throw std::out_of_range("SharedEntry: no such entry");
  Entry entry;
  // Sharing an entry that itself shares resolves to the final owner, so one lookup is enough
  // everywhere else. If entry 1 shares entry 0, SharedEntry(1) stores 0.
  entry.shares = entries_[index].shares.value_or(index);
  entries_.push_back(std::move(entry));
  return *this;
}

IconFileBuilder::Entry& IconFileBuilder::Last() {
  // Calling back() on an empty vector would be undefined, so a per-image setter used too early
  // throws instead.
  if (entries_.empty()) throw std::logic_error("start an image first");
  return entries_.back();
}

IconFileBuilder& IconFileBuilder::ColorTable(std::vector<std::uint8_t> table) {
  // An empty table still counts as given: the image is then written with no table, not with a
  // generated one. The same holds for the colour and mask bits.
  Last().color_table = std::move(table);
  return *this;
}

IconFileBuilder& IconFileBuilder::ColorBits(std::vector<std::uint8_t> bits) {
  Last().color_bits = std::move(bits);
  return *this;
}

IconFileBuilder& IconFileBuilder::MaskBits(std::vector<std::uint8_t> bits) {
  Last().mask_bits = std::move(bits);
  return *this;
}

IconFileBuilder& IconFileBuilder::EntryFields(std::int16_t at4, std::int16_t at6) {
  Last().fields = {at4, at6};
  return *this;
}

IconFileBuilder& IconFileBuilder::EntrySize(std::uint8_t width, std::uint8_t height,
                                            std::uint8_t colors) {
  Last().entry_size = std::array<std::uint8_t, 3>{width, height, colors};
  return *this;
}

IconFileBuilder& IconFileBuilder::BytesInResource(std::int32_t bytes) {
  // Changes only what the entry claims; the data written keeps its real length.
  Last().bytes_in_resource = bytes;
  return *this;
}

IconFileBuilder& IconFileBuilder::Offset(std::int32_t offset) {
  Last().offset = offset;
  return *this;
}

IconFileBuilder& IconFileBuilder::Padding(std::size_t bytes) {
  // Padding moves this image's data and that of the images after it, and the default offsets
  // follow. On a shared entry it has no effect, because such an entry writes no data.
  Last().padding = bytes;
  return *this;
}

IconFileBuilder& IconFileBuilder::HeaderWidth(std::int32_t width) {
  // Sizes are worked out when the bits are asked for, so a width set here also changes the
  // generated bits and the entry's default width byte.
  Last().header_width = width;
  return *this;
}

IconFileBuilder& IconFileBuilder::HeaderHeight(std::int32_t doubled_height) {
  Last().header_height = doubled_height;
  return *this;
}

IconFileBuilder& IconFileBuilder::HeaderBitCount(std::int16_t bit_count) {
  Last().header_bit_count = bit_count;
  return *this;
}

IconFileBuilder& IconFileBuilder::HeaderSize(std::int32_t size) {
  Last().header_size = size;
  return *this;
}

IconFileBuilder& IconFileBuilder::Compression(std::uint32_t compression) {
  Last().compression = compression;
  return *this;
}

IconFileBuilder& IconFileBuilder::ColorsUsed(std::uint32_t colors) {
  Last().colors_used = colors;
  return *this;
}

IconFileBuilder& IconFileBuilder::TruncateAt(std::size_t bytes) {
  truncate_at_ = bytes;
  return *this;
}

const IconFileBuilder::Entry& IconFileBuilder::DataOf(std::size_t i) const {
  // at() throws for an index out of range. The second lookup needs no check, since SharedEntry
  // stores only valid indices and entries are not removed.
  const Entry& entry = entries_.at(i);
  return entry.shares ? entries_[*entry.shares] : entry;
}

std::vector<std::uint8_t> IconFileBuilder::ColorTableOf(std::size_t i) const {
  const Entry& entry = DataOf(i);
  if (entry.png) return {};
  if (entry.color_table) return *entry.color_table;
  const std::int32_t bpp = entry.header_bit_count;
  if (bpp < 1 || bpp > 8) return {};
  // Four bytes for each of 2^bpp colours: 4 bpp gives 4 << 4 = 64 bytes for 16 colours.
  return Pattern(std::int64_t{4} << bpp, 0x51u + 0x1000u * static_cast<std::uint32_t>(i));
}

std::vector<std::uint8_t> IconFileBuilder::ColorBitsOf(std::size_t i) const {
  const Entry& entry = DataOf(i);
  if (entry.png) return {};
  if (entry.color_bits) return *entry.color_bits;
  // Halving undoes the doubling in the header, leaving the rows of the colour bitmap alone.
  const std::int64_t width = entry.header_width, height = entry.header_height / 2;
  const std::int64_t bpp = entry.header_bit_count;
  if (width <= 0 || height <= 0 || bpp <= 0) return {};
  return Pattern(RowBytes(width, bpp) * height, 0xC3u + 0x1000u * static_cast<std::uint32_t>(i));
}

std::vector<std::uint8_t> IconFileBuilder::MaskBitsOf(std::size_t i) const {
  const Entry& entry = DataOf(i);
  if (entry.png) return {};
  if (entry.mask_bits) return *entry.mask_bits;
  const std::int64_t width = entry.header_width, height = entry.header_height / 2;
  if (width <= 0 || height <= 0) return {};
  // The mask has 1 bit a pixel whatever the colour depth: 16 x 16 takes 4 bytes a row and 64 in
  // all.
  return Pattern(RowBytes(width, 1) * height, 0x2Du + 0x1000u * static_cast<std::uint32_t>(i));
}

std::vector<std::uint8_t> IconFileBuilder::DataBytes(std::size_t i) const {
  const Entry& entry = entries_.at(i);
  if (entry.png) return *entry.png;
  std::vector<std::uint8_t> out;
  // These fields take 40 bytes whatever header_size says; changing it alters only the number
  // stored first.
  Put32(out, static_cast<std::uint32_t>(entry.header_size));
  Put32(out, static_cast<std::uint32_t>(entry.header_width));
  Put32(out, static_cast<std::uint32_t>(entry.header_height));
  Put16(out, 1);  // planes
  Put16(out, static_cast<std::uint16_t>(entry.header_bit_count));
  Put32(out, entry.compression);
  Put32(out, 0);  // image size
  Put32(out, 0);  // horizontal resolution
  Put32(out, 0);  // vertical resolution
  Put32(out, entry.colors_used);
  Put32(out, 0);  // important colours
  // The order is fixed by the format: table, colour bits, mask bits.
  for (const auto& part : {ColorTableOf(i), ColorBitsOf(i), MaskBitsOf(i)}) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::int64_t IconFileBuilder::DataStart() const {
  // Counts the entries really written, not the number set with Count. Two entries put the data at
  // 6 + 32 = 38.
  return 6 + 16 * static_cast<std::int64_t>(entries_.size());
}

std::int64_t IconFileBuilder::DataOffsetOf(std::size_t i) const {
  const std::size_t owner = entries_.at(i).shares.value_or(i);
  std::int64_t position = DataStart();
  // Repeats the walk Build makes over the data and must stay in step with it. It ignores a value
  // set with Offset, which changes only the claim in the entry. Two 16 x 16 images at 4 bpp take
  // 40 + 64 + 128 + 64 = 296 bytes each, so the second starts at 38 + 296 = 334.
  for (std::size_t k = 0; k < owner; ++k) {
    if (entries_[k].shares) continue;
    position += static_cast<std::int64_t>(entries_[k].padding + DataBytes(k).size());
  }
  return position + static_cast<std::int64_t>(entries_[owner].padding);
}

std::vector<std::uint8_t> IconFileBuilder::Build() const {
  std::vector<std::vector<std::uint8_t>> data(entries_.size());
  std::vector<std::int64_t> offsets(entries_.size());
  std::int64_t position = DataStart();
  // The directory comes before the data but holds its offsets and sizes, so the data is made and
  // placed first.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].shares) continue;
    data[i] = DataBytes(i);
    position += static_cast<std::int64_t>(entries_[i].padding);
    offsets[i] = position;
    position += static_cast<std::int64_t>(data[i].size());
  }

  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, static_cast<std::uint16_t>(resource_type_));
  Put16(out,
        static_cast<std::uint16_t>(count_.value_or(static_cast<std::int16_t>(entries_.size()))));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    const std::size_t owner = entry.shares.value_or(i);
    const Entry& source = entries_[owner];
    const std::int32_t height = source.header_height / 2;
    const std::int32_t bpp = source.header_bit_count;
    // The casts keep the low 8 bits, so a width of 256 is stored as 0. The colour count is 16 at 4
    // bpp but 0 at 8 bpp, where 256 would not fit in the byte.
    const std::array<std::uint8_t, 3> size = entry.entry_size.value_or(std::array<std::uint8_t, 3>{
        static_cast<std::uint8_t>(source.header_width), static_cast<std::uint8_t>(height),
        static_cast<std::uint8_t>(bpp >= 1 && bpp < 8 ? 1 << bpp : 0)});
    out.insert(out.end(), size.begin(), size.end());
    out.push_back(0);  // reserved
    const auto fields =
        entry.fields.value_or(resource_type_ == 2 ? std::pair<std::int16_t, std::int16_t>{0, 0}
                                                  : std::pair<std::int16_t, std::int16_t>{
                                                        1, static_cast<std::int16_t>(bpp)});
    Put16(out, static_cast<std::uint16_t>(fields.first));
    Put16(out, static_cast<std::uint16_t>(fields.second));
    // Defaults come from the owner of the data, overrides from the entry itself, so two entries
    // can make different claims about the same bytes.
    Put32(out, static_cast<std::uint32_t>(entry.bytes_in_resource.value_or(
                   static_cast<std::int32_t>(data[owner].size()))));
    Put32(out, static_cast<std::uint32_t>(
                   entry.offset.value_or(static_cast<std::int32_t>(offsets[owner]))));
  }
  // Must use the same order and skip the same entries as the first loop, or the offsets already
  // written would point at the wrong bytes.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].shares) continue;
    out.resize(out.size() + entries_[i].padding, 0xA5);
    out.insert(out.end(), data[i].begin(), data[i].end());
  }
  // Only shortens: a limit at or beyond the file's length changes nothing.
  if (truncate_at_ && *truncate_at_ < out.size()) out.resize(*truncate_at_);
  return out;
}

}  // namespace morvane::test_support
