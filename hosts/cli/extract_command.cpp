// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane extract: the images of icon and cursor files as PNG files, with their transparency.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include "cli/commands.h"
#include "cli/file_writers.h"
#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/rgba_picture.h"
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

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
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
  std::map<std::string, std::string> written;  // output name: the file it came from
  FileWriters writers(WriterThreads());
  bool failed = false;
  const auto fail = [&](const std::string& file, const std::string& why) {
    std::cerr << "morvane extract: " << file << ": " << why << '\n';
    failed = true;
  };
  for (const std::string& name : files) {
    InputFile file(name);
    std::string why;
    if (!file.Load(document, why)) {
      fail(name, why);
      continue;
    }
    const cImages& images = *document.Images();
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
      const auto [slot, fresh] = written.try_emplace(out_name, name);
      if (!fresh) {
        fail(name,
             "image " + image->ID() + " would overwrite " + out_name + " from " + slot->second);
        continue;
      }
      std::string out = (std::filesystem::path(out_dir) / out_name).string();
      const std::string cannot = "morvane extract: " + name + ": cannot write " + out;
      // A PNG stored as extraction would write it is copied, not decoded and encoded again.
      if (std::shared_ptr<const std::vector<std::uint8_t>> stored =
              StoredRgbaPng(*streams, *image)) {
        writers.Submit([out = std::move(out), stored = std::move(stored), cannot] {
          return WriteBytes(out, *stored) ? std::string() : cannot;
        });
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
      writers.Submit([out = std::move(out), picture = std::move(picture), cannot] {
        return WriteRgbaPng(out, picture) ? std::string() : cannot;
      });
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
