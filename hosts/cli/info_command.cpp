// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane info: what icon and cursor files and animated cursors hold, in display order.
#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <morvane/document/functions.h>
#include <morvane/document/icon_document.h>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json.h"
#include "cli/options.h"
#include "cli/text_table.h"
#include "headless/recording_message_boxes.h"

namespace morvane::cli {
namespace {

// Lists what each named file holds, as a table, as one JSON object a line or as one JSON array.
// RunInfo keeps a single document for the whole run: LoadFacts clears and refills it for a file,
// then PrintTable or JsonObject writes that file out before the next load replaces its contents.
// Both writers take their facts from the document, and from the InputFile only the name. A file
// that cannot be read is reported on standard error and skipped, the others are still listed, and
// the exit status tells of the failure.
const char* TypeName(std::int32_t type) {
  return type == 1 ? "icon" : type == 2 ? "cursor" : "unknown";
}

const char* CommentKindName(formats::XcursorCommentKind kind) {
  switch (kind) {
    case formats::XcursorCommentKind::Copyright:
      return "copyright";
    case formats::XcursorCommentKind::License:
      return "license";
    default:
      return "comment";
  }
}

// The codes are those of the PNG header; 1 and 5 are not defined by the PNG standard and so come
// out as "unknown", like any other value.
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

// "png", "xcursor" or "bitmap"; a PNG stream's colour type and depth are of its own header,
// which may differ from the directory's 32 bpp.
const char* StorageName(const ImageStorage& storage) {
  // PNG is tested first, so it wins should both pointers or flags be set; "bitmap" is what remains
  // when neither is.
  return storage.png ? "png" : storage.xcursor ? "xcursor" : "bitmap";
}

// Writes the digits straight onto out, with no string made for each number. A 64-bit integer needs
// at most 20 characters, sign included, so 24 always suffice and the result's error code need not
// be looked at.
template <class Integer>
void AppendDecimal(std::string& out, Integer value) {
  std::array<char, 24> digits{};
  out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

// What the file is when it is no icon file but was read as one: "a PNG image named .ico, read
// as one image"; empty otherwise.
std::string FileKindNote(const IconDocument& document) {
  // Rules are told apart by address, not by their text, so the note must point at the one
  // kPngFileRule object. The first such note decides.
  for (const LoadNote& note : document.Notes()) {
    if (note.rule == &kPngFileRule) return NoteText(note);
  }
  return {};
}

// Images are written in the order the document stores them, while "IDs" gives the display order;
// each image's "Index" ties the two together. "Note", "Animation" and "XCursor" are left out
// altogether when the file has none, so a consumer must test for the keys.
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
  std::map<std::string, std::size_t> display_index;
  // Positions count from 1, so with the IDs "b", "a" the map holds b = 1 and a = 2. Were an ID
  // listed twice, its last position would stand.
  for (std::size_t i = 0; i < document.IDs().size(); ++i) display_index[document.IDs()[i]] = i + 1;
  for (std::int32_t i = 1; i <= images.Count(); ++i) {
    const cImage& image = *images.ItemAt(i);
    const ImageStorage& storage = image.Storage();
    // The map's operator[] gives 0 for an ID that is not in the list, which no real position uses
    // as they start at 1.
    out << (i > 1 ? ", " : "") << "{\"ID\": " << JsonString(image.ID())
        << ", \"Index\": " << display_index[image.ID()] << ", \"Width\": " << image.Width()
        << ", \"Height\": " << image.Height() << ", \"BPP\": " << image.BPP() << ", \"Storage\": \""
        << StorageName(storage) << '"';
    if (storage.png) {
      out << ", \"PngColorType\": \"" << PngColorTypeName(storage.png_color_type)
          << "\", \"PngBitDepth\": " << storage.png_bit_depth;
    }
    out << ", \"HotSpotX\": " << image.HotSpotX() << ", \"HotSpotY\": " << image.HotSpotY()
        << ", \"Size\": " << image.Size() << ", \"Text\": " << JsonString(image.Text()) << "}";
  }
  out << "]";
  if (const std::string kind = FileKindNote(document); !kind.empty()) {
    out << ", \"Note\": " << JsonString(kind);
  }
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
      // "Frame" is the index into "Frames" above, counted from 0; the table in PrintAnimation adds
      // 1 to the same value.
      out << (i ? ", " : "") << "{\"Frame\": " << step.frame << ", \"Jiffies\": " << step.jiffies
          << ", \"Milliseconds\": "
          << JsonNumber(step.exact_milliseconds >= 0 ? static_cast<double>(step.exact_milliseconds)
                                                     : step.jiffies * 1000.0 / 60)
          << "}";
    }
    out << "], \"DroppedSteps\": " << animation->dropped_steps
        << ", \"Title\": " << JsonString(animation->title)
        << ", \"Artist\": " << JsonString(animation->artist) << "}";
  }
  if (const std::shared_ptr<const XcursorFacts> xcursor = document.Xcursor()) {
    out << ", \"XCursor\": {\"NominalSizes\": [";
    // Sizes are written as the document lists them, repeats included, whereas PrintTable shows
    // each size once.
    for (std::size_t i = 0; i < xcursor->nominal_sizes.size(); ++i) {
      out << (i ? ", " : "") << xcursor->nominal_sizes[i];
    }
    out << "], \"Comments\": [";
    for (std::size_t i = 0; i < xcursor->comments.size(); ++i) {
      out << (i ? ", " : "") << "{\"Kind\": \"" << CommentKindName(xcursor->comments[i].kind)
          << "\", \"Text\": " << JsonString(xcursor->comments[i].text) << "}";
    }
    out << "]}";
  }
  out << "}";
  return out.str();
}

// Frame and step counts, then each step's frame (from 1) and duration, title and artist.
void PrintAnimation(const IconAnimation& animation) {
  std::cout << "  animation: " << CountOf(animation.frames.size(), "frame") << ", "
            << CountOf(animation.steps.size(), "step");
  // Testing for more than zero first also keeps a negative count from reaching the cast, which
  // would turn it into a huge one.
  if (animation.dropped_steps > 0) {
    std::cout << " (" << CountOf(static_cast<std::size_t>(animation.dropped_steps), "step")
              << " naming no frame left out)";
  }
  std::cout << '\n';
  if (!animation.title.empty()) std::cout << "  title: " << Printable(animation.title) << '\n';
  if (!animation.artist.empty()) std::cout << "  artist: " << Printable(animation.artist) << '\n';
  using Align = TextTable::Align;
  TextTable table({{"step", Align::Right},
                   {"frame", Align::Right},
                   {"jiffies", Align::Right},
                   {"ms", Align::Right},
                   {"images", Align::Left}});
  for (std::size_t i = 0; i < animation.steps.size(); ++i) {
    const IconAnimation::Step& step = animation.steps[i];
    std::string ids;
    // The frame number is used as an index unchecked, so each step kept must name an existing
    // frame; those that name none are counted in dropped_steps instead.
    for (const std::string& id : animation.frames[static_cast<std::size_t>(step.frame)].image_ids) {
      ids += (ids.empty() ? "" : " ") + id;
    }
    table.AddRow({std::to_string(i + 1), std::to_string(step.frame + 1),
                  std::to_string(step.jiffies), std::to_string(step.Milliseconds()), ids});
  }
  table.Print(std::cout, "  ");
}

// Rows are written a chunk of this many bytes at a time.
constexpr std::size_t kLinesAtOnce = 1 << 16;

// Works in two passes over the same records: the first only widens the columns, the second writes
// the rows. Both must skip the same records and build cells through make_row, or the widths would
// not fit what is printed.
void PrintTable(const InputFile& file, IconDocument& document) {
  const bool cursor = document.ResourceType() == 2;
  const std::shared_ptr<const IconAnimation> animation = document.Animation();
  std::cout << file.name() << ": " << (animation ? "animated " : "")
            << TypeName(document.ResourceType()) << " (resource type " << document.ResourceType()
            << "), " << CountOf(static_cast<std::size_t>(document.ItemsCount()), "image") << '\n';
  if (const std::string kind = FileKindNote(document); !kind.empty())
    std::cout << "  " << kind << '\n';
  using Align = TextTable::Align;
  std::vector<std::pair<std::string, Align>> columns = {
      {"#", Align::Right},      {"ID", Align::Left},   {"width", Align::Right},
      {"height", Align::Right}, {"bpp", Align::Right}, {"storage", Align::Left}};
  if (cursor) columns.emplace_back("hot spot", Align::Left);
  columns.emplace_back("size", Align::Right);
  columns.emplace_back("caption", Align::Left);
  TextTable table(std::move(columns));
  // The records in display order (null for an ID of none); their rows are made twice, to
  // measure the columns and then to print, so that no row of a file of thousands is held.
  const std::vector<const cImage*> shown = document.ImagesInIDOrder();
  // A row's cells, written one after the other into one buffer that keeps its room.
  std::string text;
  // Six fixed columns, then size and caption make 8, and the hot spot makes 9 for cursors. This
  // must match the columns set up above and the end_cell calls in make_row, which store into ends
  // without a bounds check.
  std::vector<std::string_view> cells(cursor ? 9 : 8);
  std::vector<std::size_t> ends(cells.size());
  // Fills text and notes where each cell ends, then points cells into it. The views hold only
  // until the next call, which overwrites the buffer.
  const auto make_row = [&](std::size_t number, const cImage& image, bool caption) {
    const ImageStorage& storage = image.Storage();
    text.clear();
    std::size_t c = 0;
    const auto end_cell = [&] { ends[c++] = text.size(); };
    AppendDecimal(text, number);
    end_cell();
    text += image.ID();
    end_cell();
    AppendDecimal(text, image.Width());
    end_cell();
    AppendDecimal(text, image.Height());
    end_cell();
    AppendDecimal(text, image.BPP());
    end_cell();
    if (storage.png) {
      text.append("PNG ").append(PngColorTypeName(storage.png_color_type)).append(" ");
      AppendDecimal(text, storage.png_bit_depth);
    } else {
      text += StorageName(storage);
    }
    end_cell();
    if (cursor) {
      AppendDecimal(text, image.HotSpotX());
      text += ',';
      AppendDecimal(text, image.HotSpotY());
      end_cell();
    }
    AppendDecimal(text, image.Size());
    end_cell();
    // The cell is ended even when the caption is left out, so the number of cells stays the same
    // in both passes.
    if (caption) AppendPrintable(text, image.Text());
    end_cell();
    // Views are cut only now, as appending may move the buffer and leave earlier ones dangling.
    // For number 1, ID "7" and width 32 the text starts "1732" with ends 1, 2, 4, which gives "1",
    // "7" and "32". The step takes the end of the cell just cut as the next start, then moves i
    // on.
    for (std::size_t from = 0, i = 0; i < cells.size(); from = ends[i++]) {
      cells[i] = std::string_view(text).substr(from, ends[i] - from);
    }
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // A record missing here leaves a gap in the numbers instead of shifting those after it: with
    // the second one null, the rows are numbered 1 and 3.
    if (shown[i] == nullptr) continue;
    // The caption, last, needs no room after it: the measure leaves it out.
    make_row(i + 1, *shown[i], false);
    for (std::size_t c = 0; c + 1 < cells.size(); ++c) {
      table.Widen(c, TextTable::Columns(cells[c]));
    }
  }
  // The heading shares the column widths, so it can go out only after the first pass has seen the
  // rows.
  table.PrintHeading(std::cout, "  ");
  std::string lines;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == nullptr) continue;
    make_row(i + 1, *shown[i], true);
    table.AppendRow(lines, "  ", cells);
    // Checked after a whole row is added, so the buffer passes the limit by less than one row and
    // no row is split between writes.
    if (lines.size() >= kLinesAtOnce) {
      std::cout << lines;
      lines.clear();
    }
  }
  std::cout << lines;
  if (const std::shared_ptr<const XcursorFacts> xcursor = document.Xcursor()) {
    std::vector<std::uint32_t> sizes;
    for (const std::uint32_t size : xcursor->nominal_sizes) {
      // A linear search keeps the sizes in the order they first appear: 24, 32, 24 is shown as 24,
      // 32.
      if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    std::cout << "  XCursor file, nominal sizes:";
    for (std::size_t i = 0; i < sizes.size(); ++i) std::cout << (i ? ", " : " ") << sizes[i];
    std::cout << '\n';
    for (const formats::XcursorComment& comment : xcursor->comments) {
      std::cout << "  " << CommentKindName(comment.kind) << ": " << Printable(comment.text) << '\n';
    }
  }
  if (animation) PrintAnimation(*animation);
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
  enum class Format { Table, JsonLines, JsonArray } format = Format::Table;
  // Both flags set the same variable, so they do not combine: the one handled last decides the
  // format.
  const Option options[] = {
      Flag("--json", [&] { format = Format::JsonLines; }),
      Flag("--json-array", [&] { format = Format::JsonArray; }),
  };
  std::vector<std::string> files;
  if (!ParseArguments("info", args, options, files)) return kExitUsage;
  if (files.empty()) return UsageError("info", "name at least one file");

  // Never deleted: the process ends with the listing, and what the last file holds goes with
  // it rather than being freed record by record (for 32767 images, as long as reading them).
  static IconDocument& document =
      *new IconDocument(std::make_shared<headless::RecordingMessageBoxes>());
  bool failed = false;
  std::size_t listed = 0;
  // The brackets are written outside the loop, so the output is a valid, empty array even when no
  // file loads.
  if (format == Format::JsonArray) std::cout << '[';
  for (const std::string& name : files) {
    InputFile file(name);
    std::string why;
    if (!file.LoadFacts(document, why)) {
      std::cerr << "morvane info: " << name << ": " << why << '\n';
      failed = true;
      continue;
    }
    switch (format) {
      case Format::Table:
        // listed counts the files written, not those named, so a failed first file leaves no stray
        // blank line here and no leading comma in the array.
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
  }
  if (format == Format::JsonArray) std::cout << "]\n";
  return failed ? kExitFailed : kExitOk;
}

}  // namespace morvane::cli
