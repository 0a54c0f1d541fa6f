// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "formats/file_kind.h"

#include "formats/file_signature.h"
#include "formats/icon_directory.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace morvane {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  // The size is compared first, so std::equal never runs past the bytes. The cast matters where
  // char is signed: 0x89 or 0xFF would otherwise be negative and match no byte.
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Reads lowest byte first and checks no bounds: the caller must know that at + 3 is inside. Each
// byte is widened before its shift, so a top byte of 0x80 or more does not overflow an int.
std::uint32_t UInt32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Printable ASCII, UTF-8 sequences and the usual white space, no NUL or other control bytes.
bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  // Bytes from 0x80 up pass without a check that they form valid UTF-8. Empty input counts as
  // text.
  for (const std::uint8_t b : bytes) {
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') return false;
    if (b == 0x7F) return false;
  }
  return true;
}

std::string Plural(std::uint64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// An icon (1) or cursor (2) directory: reserved 0, the type, a positive count. Cut short when
// the directory or an image's data (offset plus bytes in resource) reaches past the end.
std::optional<std::string> Truncation(std::span<const std::uint8_t> head, std::uint64_t size) {
  // Needs at least 6 bytes of head, which the caller checks.
  const std::uint32_t count = std::uint32_t{head[4]} | std::uint32_t{head[5]} << 8;
  if (count == 0 || count > 32767) return std::nullopt;
  // Three images need 6 + 48 = 54 bytes, so a file of 50 is reported as needing 4 bytes more.
  const std::uint64_t directory_end = 6 + std::uint64_t{16} * count;
  if (directory_end > size) {
    return "truncated: the directory of " + Plural(count, "image") + " needs " +
           Plural(directory_end - size, "byte") + " more";
  }
  // The directory is within the file but not wholly within the head, so its entries cannot all be
  // read here and nothing is claimed.
  if (directory_end > head.size()) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + std::size_t{16} * i;
    // Summed in 64 bits, as two 32-bit values can pass 4 GiB and would wrap to a small end that
    // looks to be inside the file. Only the first image that reaches too far is reported.
    const std::uint64_t end = std::uint64_t{UInt32At(head, entry + 12)} + UInt32At(head, entry + 8);
    if (end > size) {
      return "truncated: image " + std::to_string(i + 1) + " of " + std::to_string(count) +
             " needs " + Plural(end - size, "byte") + " more";
    }
  }
  return std::nullopt;
}

}  // namespace

FileSignature SignatureOf(std::span<const std::uint8_t> head) {
  if (head.size() >= 12 && StartsWith(head, "RIFF") && StartsWith(head.subspan(8), "ACON")) {
    return FileSignature::AnimatedCursor;
  }
  if (StartsWith(head, "Xcur")) return FileSignature::Xcursor;
  // Runs before any of these bytes is read below. A count of zero is no directory, so an icon
  // header that lists no images gives None.
  if (head.size() < 6 || head[0] != 0 || head[1] != 0 || head[3] != 0 ||
      (head[4] == 0 && head[5] == 0)) {
    return FileSignature::None;
  }
  return head[2] == 1   ? FileSignature::Icon
         : head[2] == 2 ? FileSignature::Cursor
                        : FileSignature::None;
}

// Works out from the head alone where the file should end. No value means the head is too short,
// or the format gives no size this function reads; head_needed is written only in the first case
// and is otherwise left as it was.
std::optional<std::int64_t> ClaimedFileSize(std::span<const std::uint8_t> head,
                                            std::size_t* head_needed) {
  const auto need = [&](std::size_t bytes) -> std::optional<std::int64_t> {
    if (head_needed != nullptr) *head_needed = bytes;
    return std::nullopt;
  };
  switch (SignatureOf(head)) {
    case FileSignature::AnimatedCursor:
      // The RIFF size leaves out the 4 bytes of the id and the 4 of the size itself, hence the 8.
      return 8 + std::int64_t{UInt32At(head, 4)};
    case FileSignature::Xcursor:
      return std::nullopt;
    case FileSignature::Icon:
    case FileSignature::Cursor:
      break;
    case FileSignature::None:
      // A short head may still turn out to be a known kind, so more bytes are asked for; a long
      // enough one is settled as none.
      return head.size() < kFileSignatureBytes ? need(kFileSignatureBytes) : std::nullopt;
  }
  constexpr auto kHeader = static_cast<std::size_t>(kDirectoryHeaderBytes);
  constexpr auto kEntry = static_cast<std::size_t>(kDirectoryEntryBytes);
  const std::size_t count = head[4] | std::size_t{head[5]} << 8;
  const std::size_t directory = kHeader + kEntry * count;
  if (head.size() < directory) return need(directory);
  // Images may lie in any order, so the furthest end counts, and never less than the directory's
  // own. Two images give a directory of 38 bytes; with data at 38 of 100 bytes and at 138 of 50,
  // the result is 188.
  auto end = static_cast<std::int64_t>(directory);
  for (std::size_t entry = kHeader; entry < directory; entry += kEntry) {
    end = std::max(end, std::int64_t{UInt32At(head, entry + 12)} + UInt32At(head, entry + 8));
  }
  return end;
}

// Goes from the surest signs to the vaguest: known signatures, then an icon or cursor type, then
// text, then the raw bytes. No value means there is nothing to add here.
std::optional<std::string> DescribeFileKind(std::span<const std::uint8_t> head,
                                            std::uint64_t file_size) {
  if (file_size == 0) return "an empty file";
  constexpr const char* kNot = ", not an icon or cursor file";
  if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return std::string("a PNG image") + kNot;
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) {
    return std::string("a GIF image") + kNot;
  }
  if (StartsWith(head, "\xFF\xD8\xFF")) return std::string("a JPEG image") + kNot;
  if (StartsWith(head, "BM")) return std::string("a BMP image") + kNot;
  // An animated cursor or an XCursor file: the reader's reason says more.
  if (StartsWith(head, "RIFF") && head.size() >= 12 && StartsWith(head.subspan(8), "ACON")) {
    return std::nullopt;
  }
  if (StartsWith(head, "Xcur")) return std::nullopt;
  // The type says icon or cursor (the reader does not insist on the reserved bytes).
  if (head.size() >= 4 && (head[2] == 1 || head[2] == 2) && head[3] == 0) {
    if (file_size < 6) {
      return "truncated: the directory's header needs " + Plural(6 - file_size, "byte") + " more";
    }
    // Returned even when it is empty, so a directory that shows no cut is not described further
    // down as text or as unknown.
    if (head.size() >= 6) return Truncation(head, file_size);
  }
  // Only the first 4096 bytes are judged, however long the head is.
  if (LooksLikeText(head.first(std::min<std::size_t>(head.size(), 4096)))) {
    return std::string("text") + kNot;
  }
  // Nothing known: say what the start holds rather than what it would mean as a directory.
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string start;
  for (std::size_t i = 0; i < std::min<std::size_t>(head.size(), 4); ++i) {
    if (i > 0) start.push_back(' ');
    // High half first, so the byte 0x4D becomes "4D".
    start.push_back(kHex[head[i] >> 4]);
    start.push_back(kHex[head[i] & 15]);
  }
  return "not an icon or cursor file: it starts with " + start +
         ", where an icon starts with 00 00 01 00 and a cursor with 00 00 02 00";
}

std::optional<std::string> DescribeFileKind(ByteSource& file) {
  // Sized to the file when that is shorter, since ReadAt fills what lies past the end with zeros,
  // and those would be taken for bytes of the file.
  std::vector<std::uint8_t> head(
      static_cast<std::size_t>(std::min<std::int64_t>(file.size(), kFileKindHeadBytes)));
  // After a read error the content is unknown, so no description is given.
  if (!file.ReadAt(0, head)) return std::nullopt;
  return DescribeFileKind(head, static_cast<std::uint64_t>(file.size()));
}

}  // namespace morvane
