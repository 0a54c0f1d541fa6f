// morvane info: what an icon or cursor file holds, in display order.
#include <iomanip>
#include <iostream>
#include <memory>

#include <morvane/document/functions.h>
#include <morvane/document/icon_document.h>

#include "cli/commands.h"
#include "cli/json.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

const char* TypeName(std::int32_t type) {
  return type == 1 ? "icon" : type == 2 ? "cursor" : "unknown";
}

void PrintJson(const std::string& file, IconDocument& document) {
  std::cout << "{\"Filename\": " << JsonString(file)
            << ", \"ResourceType\": " << document.ResourceType()
            << ", \"ItemsCount\": " << document.ItemsCount() << ", \"IDs\": [";
  for (std::size_t i = 0; i < document.IDs().size(); ++i) {
    std::cout << (i ? ", " : "") << JsonString(document.IDs()[i]);
  }
  std::cout << "], \"Images\": [";
  const cImages& images = *document.Images();
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const cImage& image = *images.ItemAt(i);
    std::cout << (i > 1 ? ", " : "") << "{\"ID\": " << JsonString(image.ID())
              << ", \"Width\": " << image.Width() << ", \"Height\": " << image.Height()
              << ", \"BPP\": " << image.BPP() << ", \"HotSpotX\": " << image.HotSpotX()
              << ", \"HotSpotY\": " << image.HotSpotY() << ", \"Size\": " << image.Size()
              << ", \"Text\": " << JsonString(image.Text()) << "}";
  }
  std::cout << "]}\n";
}

void PrintTable(const std::string& file, IconDocument& document) {
  std::cout << file << ": " << TypeName(document.ResourceType()) << " (resource type "
            << document.ResourceType() << "), " << document.ItemsCount() << " images\n";
  std::cout << "  #  ID          width  height  bpp  hot spot      size  caption\n";
  const cImages& images = *document.Images();
  for (std::size_t i = 0; i < document.IDs().size(); ++i) {
    const std::shared_ptr<cImage> image = images.ItemByKey(document.IDs()[i]);
    if (image == nullptr) continue;
    const std::string hot_spot =
        std::to_string(image->HotSpotX()) + "," + std::to_string(image->HotSpotY());
    std::cout << std::setw(3) << i + 1 << "  " << std::left << std::setw(10) << image->ID()
              << std::right << std::setw(7) << image->Width() << std::setw(8) << image->Height()
              << std::setw(5) << image->BPP() << "  " << std::left << std::setw(9) << hot_spot
              << std::right << std::setw(9) << image->Size() << "  " << image->Text() << '\n';
  }
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
  std::string file;
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "morvane info: unknown option '" << arg << "'\n";
      return kExitUsage;
    } else if (file.empty()) {
      file = arg;
    } else {
      std::cerr << "morvane info: one file at a time\n";
      return kExitUsage;
    }
  }
  if (file.empty()) {
    std::cerr << "usage: morvane info FILE [--json]\n";
    return kExitUsage;
  }

  const auto messages = std::make_shared<headless::RecordingMessageBoxes>();
  IconDocument document(messages);
  document.Clear();
  if (!document.LoadIconFile(file)) {
    std::cerr << "morvane info: " << file << ": " << mFunctions::WhyNotLoaded(file, document)
              << '\n';
    return kExitFailed;
  }
  document.SortIDs();
  if (json) {
    PrintJson(file, document);
  } else {
    PrintTable(file, document);
  }
  return kExitOk;
}

}  // namespace morvane::cli
