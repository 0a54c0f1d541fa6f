// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane info: what icon and cursor files and animated cursors hold, in display order.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include <morvane/document/functions.h>
#include <morvane/document/icon_document.h>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

const char* TypeName(std::int32_t type) {
  return type == 1 ? "icon" : type == 2 ? "cursor" : "unknown";
}

const char* PngColorTypeName(std::int32_t type) {
  switch (type) {
    case 0:
      return "gray";
    case 2:
      return "rgb";
    case 3:
      return "palette";
    case 4:
      return "gray+alpha";
    case 6:
      return "rgba";
    default:
      return "unknown";
  }
}

// "png" or "bitmap"; a PNG stream's colour type and depth are of its own header, which may
// differ from the directory's 32 bpp.
const char* StorageName(const ImageStorage& storage) {
  return storage.png ? "png" : "bitmap";
}

std::string JsonObject(const InputFile& file, IconDocument& document) {
  std::ostringstream out;
  out << "{\"Filename\": " << JsonString(file.name())
      << ", \"ResourceType\": " << document.ResourceType()
      << ", \"ItemsCount\": " << document.ItemsCount() << ", \"IDs\": [";
  for (std::size_t i = 0; i < document.IDs().size(); ++i) {
    out << (i ? ", " : "") << JsonString(document.IDs()[i]);
  }
  out << "], \"Images\": [";
  const cImages& images = *document.Images();
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const cImage& image = *images.ItemAt(i);
    const ImageStorage& storage = image.Storage();
    out << (i > 1 ? ", " : "") << "{\"ID\": " << JsonString(image.ID())
        << ", \"Width\": " << image.Width() << ", \"Height\": " << image.Height()
        << ", \"BPP\": " << image.BPP() << ", \"Storage\": \"" << StorageName(storage) << '"';
    if (storage.png) {
      out << ", \"PngColorType\": \"" << PngColorTypeName(storage.png_color_type)
          << "\", \"PngBitDepth\": " << storage.png_bit_depth;
    }
    out << ", \"HotSpotX\": " << image.HotSpotX() << ", \"HotSpotY\": " << image.HotSpotY()
        << ", \"Size\": " << image.Size() << ", \"Text\": " << JsonString(image.Text()) << "}";
  }
  out << "]";
  if (const std::shared_ptr<const IconAnimation> animation = document.Animation()) {
    out << ", \"Animation\": {\"Frames\": [";
    for (std::size_t f = 0; f < animation->frames.size(); ++f) {
      const IconAnimation::Frame& frame = animation->frames[f];
      out << (f ? ", " : "") << "{\"ResourceType\": " << frame.resource_type << ", \"IDs\": [";
      for (std::size_t i = 0; i < frame.image_ids.size(); ++i) {
        out << (i ? ", " : "") << JsonString(frame.image_ids[i]);
      }
      out << "]}";
    }
    out << "], \"Steps\": [";
    for (std::size_t i = 0; i < animation->steps.size(); ++i) {
      const IconAnimation::Step& step = animation->steps[i];
      out << (i ? ", " : "") << "{\"Frame\": " << step.frame << ", \"Jiffies\": " << step.jiffies
          << ", \"Milliseconds\": " << step.Milliseconds() << "}";
    }
    out << "], \"DroppedSteps\": " << animation->dropped_steps
        << ", \"Title\": " << JsonString(animation->title)
        << ", \"Artist\": " << JsonString(animation->artist) << "}";
  }
  out << "}";
  return out.str();
}

// Frame and step counts, then each step's frame (from 1) and duration, title and artist.
void PrintAnimation(const IconAnimation& animation) {
  std::cout << "  animation: " << CountOf(animation.frames.size(), "frame") << ", "
            << CountOf(animation.steps.size(), "step");
  if (animation.dropped_steps > 0) {
    std::cout << " (" << CountOf(static_cast<std::size_t>(animation.dropped_steps), "step")
              << " naming no frame left out)";
  }
  std::cout << '\n';
  if (!animation.title.empty()) std::cout << "  title: " << animation.title << '\n';
  if (!animation.artist.empty()) std::cout << "  artist: " << animation.artist << '\n';
  std::cout << "  step  frame  jiffies      ms  images\n";
  for (std::size_t i = 0; i < animation.steps.size(); ++i) {
    const IconAnimation::Step& step = animation.steps[i];
    std::cout << std::setw(6) << i + 1 << std::setw(7) << step.frame + 1 << std::setw(9)
              << step.jiffies << std::setw(8) << step.Milliseconds() << " ";
    for (const std::string& id : animation.frames[static_cast<std::size_t>(step.frame)].image_ids) {
      std::cout << ' ' << id;
    }
    std::cout << '\n';
  }
}

void PrintTable(const InputFile& file, IconDocument& document) {
  const bool cursor = document.ResourceType() == 2;
  const std::shared_ptr<const IconAnimation> animation = document.Animation();
  std::cout << file.name() << ": " << (animation ? "animated " : "")
            << TypeName(document.ResourceType()) << " (resource type " << document.ResourceType()
            << "), " << CountOf(static_cast<std::size_t>(document.ItemsCount()), "image") << '\n';
  std::cout << "  #  ID          width  height  bpp  storage          "
            << (cursor ? "hot spot  " : "") << "     size  caption\n";
  const cImages& images = *document.Images();
  for (std::size_t i = 0; i < document.IDs().size(); ++i) {
    const std::shared_ptr<cImage> image = images.ItemByKey(document.IDs()[i]);
    if (image == nullptr) continue;
    const ImageStorage& storage = image->Storage();
    const std::string stored =
        storage.png ? "PNG " + std::string(PngColorTypeName(storage.png_color_type)) + " " +
                          std::to_string(storage.png_bit_depth)
                    : "bitmap";
    std::cout << std::setw(3) << i + 1 << "  " << std::left << std::setw(10) << image->ID()
              << std::right << std::setw(7) << image->Width() << std::setw(8) << image->Height()
              << std::setw(5) << image->BPP() << "  " << std::left << std::setw(17) << stored;
    if (cursor) {
      std::cout << std::setw(10)
                << std::to_string(image->HotSpotX()) + "," + std::to_string(image->HotSpotY());
    }
    std::cout << std::right << std::setw(9) << image->Size() << "  " << image->Text() << '\n';
  }
  if (animation) PrintAnimation(*animation);
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  enum class Format { Table, JsonLines, JsonArray } format = Format::Table;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      format = Format::JsonLines;
    } else if (arg == "--json-array") {
      format = Format::JsonArray;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return UsageError("info", "unknown option '" + arg + "'");
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return UsageError("info", "name at least one file");

  const auto messages = std::make_shared<headless::RecordingMessageBoxes>();
  IconDocument document(messages);
  bool failed = false;
  std::size_t listed = 0;
  if (format == Format::JsonArray) std::cout << '[';
  for (const std::string& name : files) {
    InputFile file(name);
    std::string why;
    if (!file.Load(document, why)) {
      std::cerr << "morvane info: " << name << ": " << why << '\n';
      failed = true;
      continue;
    }
    switch (format) {
      case Format::Table:
        if (listed > 0) std::cout << '\n';
        PrintTable(file, document);
        break;
      case Format::JsonLines:
        std::cout << JsonObject(file, document) << '\n';
        break;
      case Format::JsonArray:
        std::cout << (listed > 0 ? ",\n " : "") << JsonObject(file, document);
        break;
    }
    ++listed;
    document.DropImages();
  }
  if (format == Format::JsonArray) std::cout << "]\n";
  return failed ? kExitFailed : kExitOk;
}

}  // namespace morvane::cli
