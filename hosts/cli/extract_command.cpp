// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane extract: the images of icon and cursor files as PNG files, with their transparency.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include <morvane/host/output_file.h>

#include "cli/commands.h"
#include "cli/file_writers.h"
#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/rgba_picture.h"
#include "headless/png_writer.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

// The PNG stream of the image as the file stores it, when it already is what extraction writes
// (an 8-bit RGBA picture of the image's size, not interlaced) and whole within the reader's
// bounds, so it is copied rather than decoded and encoded again; null otherwise.
std::shared_ptr<const std::vector<std::uint8_t>> StoredRgbaPng(StoredPngs& streams,
                                                               const cImage& image) {
  const ImageStorage& storage = image.Storage();
  if (!storage.png || storage.png_color_type != 6 || storage.png_bit_depth != 8 ||
      storage.png_interlaced) {
    return nullptr;
  }
  return streams.Copy(storage);
}

// A stream several entries share is copied once per output name; what all copies from one
// input add up to is bound to this many times its size, so a small file cannot fill a disk.
constexpr std::int64_t kCopiedBytesPerInputByte = 4;

// The stems of the inputs, hashed, sorted. Outputs are named STEM-ID.png, IDs are unique within
// a file and a name gives back its stem (an ID is eight digits, then '-' and a count when
// repeated), so two inputs' outputs can take one name only when the inputs' stems are equal. Only
// such inputs' names are kept to find a second write of one, so what a run keeps does not grow
// with its number of files; stems whose hashes collide just keep a few names more.
std::vector<std::size_t> StemHashes(const std::vector<std::string>& names) {
  std::vector<std::size_t> hashes;
  hashes.reserve(names.size());
  for (const std::string& name : names)
    hashes.push_back(std::hash<std::string>{}(InputFile(name).Stem()));
  std::ranges::sort(hashes);
  return hashes;
}

// Threads beside the loading one, leaving a processor to it.
std::size_t WriterThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min(3u, processors - 1);
}

}  // namespace

int RunExtract(const std::vector<std::string>& args) {
  std::string out_dir = ".";
  std::string id;
  std::optional<std::int64_t> index;
  const Option options[] = {
      Text("-o", out_dir),
      Text("--id", id),
      Valued("--index",
             [&](const std::string& text) {
               index = ParseInteger(text, 1, 32767);
               return index ? "" : "--index wants a display index from 1 to 32767";
             }),
  };
  std::vector<std::string> files;
  if (!ParseArguments("extract", args, options, files)) return kExitUsage;
  if (files.empty()) return UsageError("extract", "name at least one file");
  if (!id.empty() && index) return UsageError("extract", "--id and --index: one of them");
  std::error_code ignored;  // a folder that cannot be made is found just below
  std::filesystem::create_directories(out_dir, ignored);
  if (!std::filesystem::is_directory(out_dir)) {
    std::cerr << "morvane extract: " << out_dir << ": cannot make the folder\n";
    return kExitFailed;
  }

  const auto messages = std::make_shared<headless::RecordingMessageBoxes>();
  IconDocument document(messages);
  const std::vector<std::size_t> stem_hashes = StemHashes(files);
  // Output name: the input it came from, for the inputs whose names may meet another's.
  std::map<std::string, std::size_t> written;
  FileWriters writers(WriterThreads());
  bool failed = false;
  const auto fail = [&](const std::string& file, const std::string& why) {
    std::cerr << "morvane extract: " << file << ": " << why << '\n';
    failed = true;
  };
  for (std::size_t input = 0; input < files.size(); ++input) {
    const std::string& name = files[input];
    InputFile file(name);
    const auto [first, last] = std::equal_range(stem_hashes.begin(), stem_hashes.end(),
                                                std::hash<std::string>{}(file.Stem()));
    const bool may_share_names = last - first > 1;
    std::string why;
    if (!file.Load(document, why)) {
      fail(name, why);
      continue;
    }
    const cImages& images = *document.Images();
    std::int64_t copy_allowance = kCopiedBytesPerInputByte * file.Size();
    std::vector<std::string> over_allowance;  // the IDs of images whose copy would pass it
    const std::unique_ptr<StoredPngs> streams = file.StoredPngStreams();
    std::vector<std::shared_ptr<cImage>> chosen;
    if (index) {
      const std::vector<std::string>& ids = document.IDs();
      if (static_cast<std::size_t>(*index) > ids.size()) {
        fail(name, "--index " + std::to_string(*index) + " is out of range: the file has " +
                       CountOf(ids.size(), "image") + ", 1 to " + std::to_string(ids.size()));
        continue;
      }
      const std::string& key = ids[static_cast<std::size_t>(*index - 1)];
      chosen.push_back(images.ItemByKey(key));
    } else if (!id.empty()) {
      if (images.ItemByKey(id) == nullptr) {
        fail(name, "no image with the ID " + id);
        continue;
      }
      chosen.push_back(images.ItemByKey(id));
    } else {
      for (std::int32_t i = 1; i <= images.Count(); ++i) chosen.push_back(images.ItemAt(i));
    }
    for (const std::shared_ptr<cImage>& image : chosen) {
      if (image == nullptr) continue;
      const std::string out_name = file.Stem() + "-" + image->ID() + ".png";
      if (may_share_names) {
        const auto [slot, fresh] = written.try_emplace(out_name, input);
        if (!fresh) {
          fail(name, "image " + image->ID() + " would overwrite " + out_name + " from " +
                         files[slot->second]);
          continue;
        }
      }
      std::string out = (std::filesystem::path(out_dir) / out_name).string();
      const std::string prefix = "morvane extract: " + name + ": ";
      // A PNG stored as extraction would write it is copied, not decoded and encoded again.
      if (std::shared_ptr<const std::vector<std::uint8_t>> stored =
              StoredRgbaPng(*streams, *image)) {
        const auto bytes = static_cast<std::int64_t>(stored->size());
        if (bytes > copy_allowance) {
          over_allowance.push_back(image->ID());
          continue;
        }
        copy_allowance -= bytes;
        writers.Submit(
            [out = std::move(out), stored = std::move(stored), prefix] {
              const std::string error = host::WriteOutputFile(out, *stored);
              return error.empty() ? error : prefix + error;
            },
            static_cast<std::size_t>(bytes));
        continue;
      }
      if (!image->DecodePixels()) {
        fail(name, "image " + image->ID() + " holds PNG data that does not decode");
        continue;
      }
      RgbaPicture picture = PictureOf(*image);
      if (picture.pixels.empty()) {
        fail(name, "image " + image->ID() + " cannot be converted");
        continue;
      }
      const std::size_t bytes = picture.pixels.size();
      writers.Submit(
          [out = std::move(out), picture = std::move(picture), prefix] {
            const std::string error = headless::WriteRgbaPng(out, picture);
            return error.empty() ? error : prefix + error;
          },
          bytes);
    }
    if (!over_allowance.empty()) {
      const bool one = over_allowance.size() == 1;
      fail(name, "image " + over_allowance.front() +
                     (one ? std::string(" is not written: copying its")
                          : " and " + CountOf(over_allowance.size() - 1, "other") +
                                " are not written: copying their") +
                     " stored PNG would write more than " +
                     std::to_string(kCopiedBytesPerInputByte) + " times the file's size");
    }
    document.DropImages();
  }
  for (const std::string& error : writers.Finish()) {
    std::cerr << error << '\n';
    failed = true;
  }
  return failed ? kExitFailed : kExitOk;
}

}  // namespace morvane::cli
