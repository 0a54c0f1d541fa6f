// morvane extract: the images of icon and cursor files as PNG files, with their transparency.
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/rgba_picture.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {

int RunExtract(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::filesystem::path out_dir = ".";
  std::string id;
  std::optional<std::int64_t> index;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
      continue;
    }
    if (arg == "--help") return PrintCommandHelp("extract");
    if (i + 1 >= args.size()) return UsageError("extract", arg + " wants a value");
    const std::string& value = args[++i];
    if (arg == "-o") {
      out_dir = value;
    } else if (arg == "--id") {
      id = value;
    } else if (arg == "--index") {
      if (!(index = ParseInteger(value, 1, 32767))) {
        return UsageError("extract", "--index wants a display index from 1 to 32767");
      }
    } else {
      return UsageError("extract", "unknown option '" + arg + "'");
    }
  }
  if (files.empty()) return UsageError("extract", "name at least one file");
  if (!id.empty() && index) return UsageError("extract", "--id and --index: one of them");
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (!std::filesystem::is_directory(out_dir)) {
    std::cerr << "morvane extract: " << out_dir.string() << ": cannot make the folder\n";
    return kExitFailed;
  }

  const auto messages = std::make_shared<headless::RecordingMessageBoxes>();
  IconDocument document(messages);
  std::map<std::string, std::string> written;  // output name: the file it came from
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
    std::vector<std::shared_ptr<cImage>> chosen;
    if (index) {
      const std::vector<std::string>& ids = document.IDs();
      if (static_cast<std::size_t>(*index) > ids.size()) {
        fail(name, "--index " + std::to_string(*index) + " is out of range: the file has " +
                       CountOf(ids.size(), "image") + ", 1 to " + std::to_string(ids.size()));
        continue;
      }
      chosen.push_back(images.ItemByKey(ids[static_cast<std::size_t>(*index - 1)]));
    } else if (!id.empty()) {
      chosen.push_back(images.ItemByKey(id));
      if (chosen.back() == nullptr) {
        fail(name, "no image with the ID " + id);
        continue;
      }
    } else {
      for (std::int32_t i = 1; i <= images.Count(); ++i) chosen.push_back(images.ItemAt(i));
    }
    for (const std::shared_ptr<cImage>& image : chosen) {
      if (image == nullptr) continue;
      const std::string out_name = file.Stem() + "-" + image->ID() + ".png";
      const auto [slot, fresh] = written.try_emplace(out_name, name);
      if (!fresh) {
        fail(name, "image " + image->ID() + " would overwrite " + out_name + " from " +
                       slot->second);
        continue;
      }
      const std::string out = (out_dir / out_name).string();
      const RgbaPicture picture = PictureOf(*image);
      if (picture.pixels.empty()) {
        fail(name, "image " + image->ID() + " cannot be converted");
      } else if (!WriteRgbaPng(out, picture)) {
        fail(name, "cannot write " + out);
      }
    }
    document.DropImages();
  }
  return failed ? kExitFailed : kExitOk;
}

}  // namespace morvane::cli
