// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane pick: the image of a file to use at a given size.
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>

#include <morvane/document/image_choice.h>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json.h"
#include "cli/options.h"
#include "cli/text_table.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

// Finds which image of a file suits a square of a given pixel size. RunPick multiplies --size by
// --scale for the target, loads the file, gives the shape of each image to RankImagesForSize and
// reports the first of the ranking as an ID, as JSON or in a table of the whole ranking. Three
// kinds of position meet here: ranks and the entries of the ranking count from 0, ItemAt counts
// from 1, and the display index follows the order of IDs().
std::optional<double> ParseScale(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as !(value > 0) so that NaN, for which every such comparison is false, is refused as
  // well. Infinity passes here and is stopped by the range test on the target in RunPick.
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int RunPick(const std::vector<std::string>& args) {
  std::optional<std::int64_t> size;
  double scale = 1;
  bool why = false, json = false;
  const Option options[] = {
      Flag("--why", why),
      Flag("--json", json),
      Valued("--size",
             [&](const std::string& text) {
               size = ParseInteger(text, 1, 32767);
               return size ? "" : "--size wants a number of pixels from 1 to 32767";
             }),
      Valued("--scale",
             [&](const std::string& text) {
               const auto parsed = ParseScale(text);
               if (parsed) scale = *parsed;
               return parsed ? "" : "--scale wants a number above 0, such as 1.5";
             }),
  };
  std::vector<std::string> files;
  if (!ParseArguments("pick", args, options, files)) return kExitUsage;
  if (files.size() > 1) return UsageError("pick", "one file at a time");
  if (files.empty() || !size) return UsageError("pick", "a file and --size N are needed");
  const std::string& name = files.front();
  // A half rounds away from zero: 17 at scale 1.5 is 25.5 and gives 26.
  const double target_size = std::round(static_cast<double>(*size) * scale);
  // Tested while still a double, because casting a value that does not fit the integer is
  // undefined. It also refuses a target that rounds to nothing, as 16 at scale 0.01 does.
  if (target_size < 1 || target_size > 32767) {
    return UsageError("pick", "--size times --scale is outside 1 to 32767 pixels");
  }
  const auto target = static_cast<std::int32_t>(target_size);

  const auto messages = std::make_shared<headless::RecordingMessageBoxes>();
  IconDocument document(messages);
  InputFile file(name);
  std::string reason;
  if (!file.Load(document, reason)) {
    std::cerr << "morvane pick: " << name << ": " << reason << '\n';
    return kExitFailed;
  }
  const cImages& images = *document.Images();
  std::vector<ImageShape> shapes;
  // shapes[0] is ItemAt(1), and so on; the ranking names images by their place in shapes, so none
  // may be left out here.
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const cImage& image = *images.ItemAt(i);
    shapes.push_back({image.Width(), image.Height(), image.BPP()});
  }
  const std::vector<std::size_t> ranking = RankImagesForSize(shapes, target);
  // The image at a rank, 0 being the best. Rank 0 is read below without a test, so this relies on
  // a successful load leaving at least one image.
  const auto image_at = [&](std::size_t rank) {
    return images.ItemAt(static_cast<std::int32_t>(ranking[rank]) + 1);
  };

  // The display index of each image, as extract --index and draw --index take it.
  std::map<std::string, std::size_t> display_index;
  for (std::size_t i = 0; i < document.IDs().size(); ++i) display_index[document.IDs()[i]] = i + 1;

  if (json) {
    const cImage& chosen = *image_at(0);
    // Index is the place in the display order and FileIndex the place in the image list; both
    // count from 1.
    std::cout << "{\"Filename\": " << JsonString(name) << ", \"Target\": " << target
              << ", \"ID\": " << JsonString(chosen.ID())
              << ", \"Index\": " << display_index[chosen.ID()]
              << ", \"FileIndex\": " << ranking[0] + 1 << ", \"Width\": " << chosen.Width()
              << ", \"Height\": " << chosen.Height() << ", \"BPP\": " << chosen.BPP();
    if (why) {
      std::cout << ", \"Ranking\": [";
      for (std::size_t r = 0; r < ranking.size(); ++r) {
        std::cout << (r ? ", " : "") << JsonString(image_at(r)->ID());
      }
      std::cout << ']';
    }
    std::cout << "}\n";
  } else if (why) {
    const std::string square = std::to_string(target) + "x" + std::to_string(target);
    std::cout << "target " << square << " (" << *size << " at scale " << scale << ")\n";
    using Align = TextTable::Align;
    TextTable table({{"rank", Align::Right},
                     {"ID", Align::Left},
                     {"size", Align::Right},
                     {"bpp", Align::Right},
                     {"index", Align::Right},
                     {"file", Align::Right},
                     {"", Align::Left}});
    for (std::size_t r = 0; r < ranking.size(); ++r) {
      const cImage& image = *image_at(r);
      // Both sides must reach the target, equality included: for 48, an image of 48x48 covers it
      // and one of 64x32 does not.
      const bool covers = image.Width() >= target && image.Height() >= target;
      table.AddRow(
          {std::to_string(r + 1), image.ID(),
           std::to_string(image.Width()) + "x" + std::to_string(image.Height()),
           std::to_string(image.BPP()), std::to_string(display_index[image.ID()]),
           std::to_string(ranking[r] + 1),
           (covers ? "covers " : "does not cover ") + square + (r == 0 ? ", chosen" : "")});
    }
    table.Print(std::cout, "");
  } else {
    // Without --json or --why the ID stands alone on its line, ready for use by another command.
    std::cout << image_at(0)->ID() << '\n';
  }
  return kExitOk;
}

}  // namespace morvane::cli
