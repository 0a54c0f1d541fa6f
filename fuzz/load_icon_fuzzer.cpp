// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Loads arbitrary bytes as an icon file or animated cursor, sorts the IDs and reads back
// everything the load made, pixel memory and the animation included, so that a surface whose
// fields promise more than it holds, or a step past the frames, shows up. Then loads them again
// with PNG data left for first use, and decodes each image: what both loads hold is the same.
// Each image's storage facts lie within the file, and the stored PNG copy of each is a whole
// stream inside the image's bytes.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/icon_document.h"
#include "formats/stored_png.h"
#include "host/message_box.h"
#include "platform/limits.h"

namespace {

class SilentMessageBoxes final : public morvane::host::MessageBoxService {
 public:
  void ShowMessageBox(const morvane::host::MessageBox& /*box*/) override {}
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the range as a whole: the sanitizer checks that every byte is addressable, and a read of
// its first and last bytes and of up to 64 pages spread between shows that it is mapped
// (surfaces of a load are mappings of the arena, which the sanitizer does not track; mappings
// are whole pages). Reading every page showed no more, and made each page of a large surface
// resident: long runs slowed to a crawl and filled the memory limit.
std::uint32_t ReadRange(const std::uint8_t* bytes, std::size_t size) {
  constexpr std::size_t kPage = 4096, kPagesRead = 64;
  Check(__asan_region_is_poisoned(const_cast<std::uint8_t*>(bytes), size) == nullptr);
  const volatile std::uint8_t* const range = bytes;
  std::uint32_t sum = range[0] + range[size - 1];
  const std::size_t pages = (size + kPage - 1) / kPage;
  const std::size_t stride = (pages + kPagesRead - 1) / kPagesRead;
  for (std::size_t page = 0; page < pages; page += stride) sum += range[page * kPage];
  return sum;
}

// Reads every field and every byte of the surface; returns its pixel bytes.
std::int64_t ReadSurface(const morvane::cDIB& dib, std::uint32_t& sum) {
  sum += static_cast<std::uint32_t>(dib.hDC() ^ dib.hDIB() ^ dib.Width() ^ dib.Height() ^
                                    dib.BPP() ^ dib.BytesPerScanline());
  if (dib.hDIB() == 0) return 0;
  Check(dib.lpBits() != nullptr);
  Check(dib.Width() > 0 && dib.Width() <= morvane::platform::kMaxSurfaceSide);
  Check(dib.Height() > 0 && dib.Height() <= morvane::platform::kMaxSurfaceSide);
  Check(dib.BytesPerScanline() == (dib.Width() * dib.BPP() + 31) / 32 * 4);
  Check(dib.Size() == dib.BytesPerScanline() * dib.Height());
  sum += ReadRange(dib.lpBits(), static_cast<std::size_t>(dib.Size()));
  std::array<std::uint8_t, 1024> table{};
  dib.GetPalette(table);
  sum += table[0] + table[table.size() - 1];
  return dib.Size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto messages = std::make_shared<SilentMessageBoxes>();
  morvane::IconDocument document(messages);
  document.Clear();
  const bool loaded = document.LoadIconData(std::span<const std::uint8_t>(data, size));
  Check(loaded == (document.LastFailure().error == morvane::LoadError::None));
  // As the control does: only a loaded list is sorted. Sorting the up to 32767 blank IDs of a
  // failed load would take most of the time of a run and reach no code of ours.
  if (loaded) document.SortIDs();

  std::uint32_t sum = 0;
  std::int64_t total = 0;
  const auto& images = document.Images();
  // Every image has an ID of its own: its fields' ID, with "-2", "-3", ... for later images of it.
  std::unordered_map<std::string, std::int32_t> occurrences;
  for (std::int32_t i = 1; i <= images->Count(); ++i) {
    const auto image = images->ItemAt(i);
    Check(image != nullptr);
    const std::string id =
        morvane::IconDocument::MakeImageID(image->Width(), image->Height(), image->BPP());
    Check(image->ID() == morvane::IconDocument::MakeUniqueImageID(id, ++occurrences[id]));
    sum += static_cast<std::uint32_t>(image->Size() ^ image->HotSpotX() ^ image->HotSpotY() ^
                                      image->Text().size() ^ image->Selected());
    total += ReadSurface(*image->ColorDIB(), sum);
    total += ReadSurface(*image->MaskDIB(), sum);
  }
  Check(total <= morvane::platform::kLoadSurfaceBudget);
  // What the reader forgave: each note of a rule of the table, naming the file or an image the
  // directory listed, within the notes' bound, with a value for each blank of its text.
  Check(document.Notes().size() <= morvane::LoadNotes::kMaxNotes);
  for (const morvane::LoadNote& note : document.Notes()) {
    Check(note.rule != nullptr && morvane::FindLintRule(note.rule->id) == note.rule);
    Check(note.image >= -1 && note.image < std::max(document.ItemsCount(), 1));
    std::size_t blanks = 0;
    for (std::size_t at = note.rule->text.find("{}"); at != std::string_view::npos;
         at = note.rule->text.find("{}", at + 2)) {
      ++blanks;
    }
    Check(blanks == note.values.size() && !morvane::NoteText(note).empty());
  }
  const std::vector<std::string>& ids = document.IDs();
  // The display order: ascending, or for an animated cursor ascending within each frame, whose
  // images then follow one another in frame order.
  std::vector<std::size_t> frame_starts = {0};
  const std::shared_ptr<const morvane::IconAnimation> animation = document.Animation();
  if (animation != nullptr) {
    Check(loaded && !animation->steps.empty());
    std::size_t at = 0;
    for (const auto& frame : animation->frames) {
      Check(!frame.image_ids.empty() && frame.offset >= 0 && frame.size >= 0 &&
            frame.offset + frame.size <= static_cast<std::int64_t>(size));
      std::vector<std::string> sorted = frame.image_ids;
      std::sort(sorted.begin(), sorted.end());
      for (const std::string& id : sorted) Check(at < ids.size() && ids[at++] == id);
      frame_starts.push_back(at);
    }
    Check(at == ids.size());
    for (const auto& step : animation->steps) {
      Check(step.frame >= 0 && static_cast<std::size_t>(step.frame) < animation->frames.size());
    }
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool frame_start =
        std::find(frame_starts.begin(), frame_starts.end(), i) != frame_starts.end();
    if (loaded && !frame_start && static_cast<std::int32_t>(i) < document.ItemsCount()) {
      Check(ids[i - 1] <= ids[i]);
    }
    if (loaded) Check(images->ItemByKey(ids[i]) != nullptr);
  }
  // The bytes of the PNG budget the walk of a stream takes may differ from what decoding it
  // takes, so either load may run out where the other does not.
  morvane::IconDocument deferred(messages);
  deferred.Clear();
  const bool kept = deferred.LoadIconData(std::span<const std::uint8_t>(data, size),
                                          morvane::PngDecoding::OnFirstUse);
  Check(kept || !loaded || deferred.LastFailure().error == morvane::LoadError::OverLimit);
  const auto& kept_images = deferred.Images();
  if (loaded && kept) Check(kept_images->Count() == images->Count());
  for (std::int32_t i = 1; i <= kept_images->Count(); ++i) {
    const auto image = kept_images->ItemAt(i);
    const bool decoded = image->DecodePixels();
    const morvane::cDIB& mine = *image->ColorDIB();
    ReadSurface(mine, sum);
    if (loaded && kept && decoded) {
      const morvane::cDIB& theirs = *images->ItemAt(i)->ColorDIB();
      const auto bytes = static_cast<std::size_t>(mine.Size());
      Check(mine.Size() == theirs.Size());
      Check(bytes == 0 || std::memcmp(mine.lpBits(), theirs.lpBits(), bytes) == 0);
    }
  }
  morvane::StoredPngs streams(std::span<const std::uint8_t>(data, size));
  for (std::int32_t i = 1; i <= kept_images->Count(); ++i) {
    const morvane::ImageStorage& storage = kept_images->ItemAt(i)->Storage();
    Check(storage.offset >= 0 && storage.offset < storage.end &&
          storage.end <= static_cast<std::int64_t>(size));
    // A frame's image has its frame; so has one of an animated cursor that failed later.
    if (deferred.Animation() != nullptr) {
      Check(storage.frame >= 0 &&
            static_cast<std::size_t>(storage.frame) < deferred.Animation()->frames.size());
    } else if (size < 4 || std::memcmp(data, "RIFF", 4) != 0) {
      Check(storage.frame == -1);
    }
    const auto copy = streams.Copy(storage);
    if (copy == nullptr) continue;
    Check(storage.png && copy->size() >= 8 + 25 + 12 &&
          static_cast<std::int64_t>(copy->size()) <= storage.end - storage.offset);
    Check(std::memcmp(copy->data(), data + storage.offset, copy->size()) == 0);
    Check(std::memcmp(copy->data() + copy->size() - 8, "IEND", 4) == 0);
  }
  // Keeps the reads from being optimised away.
  volatile std::uint32_t sink = sum;
  (void)sink;
  return 0;
}
