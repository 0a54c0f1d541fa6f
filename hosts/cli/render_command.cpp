// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// morvane render: the control's view of a file, as a host shows it, written to PNG.
#include <iostream>

#include "cli/appearance_options.h"
#include "cli/bag_file.h"
#include "cli/commands.h"
#include "cli/font_fallback.h"
#include "cli/json.h"
#include "cli/options.h"
#include "cli/scroll_bar_picture.h"
#include "headless/headless_container.h"
#include "headless/png_writer.h"

namespace morvane::cli {
namespace {

// Draws a control's view of one file to a PNG and, on request, prints the layout numbers behind
// it. RunRender builds a headless host, brings its control into the wanted state and copies its
// surface; PrintJson then reports on the same control. The steps depend on their order: saved
// properties, single appearance options, client size, file, scroll position, selection. A step
// that cannot be carried out ends the command with its reason and a failure status.
const char* Bool(bool value) {
  return value ? "true" : "false";
}

// Writes one JSON object on one line from the state the control is in at the call, so it belongs
// after scrolling and selection. IDs go through JsonString; the other values are numbers and the
// words Bool gives.
void PrintJson(Morvane& control) {
  const view::Metrics& m = control.Metrics();
  const view::VisibleRange& r = control.Range();
  const host::VScroll& bar = control.ScrollBar();
  std::cout << "{\"ScaleWidth\": " << control.Surface().ScaleWidth()
            << ", \"ScaleHeight\": " << control.Surface().ScaleHeight()
            << ", \"ItemsCount\": " << control.ItemsCount()
            << ", \"VisibleFirst\": " << control.VisibleFirst()
            << ", \"VisibleLast\": " << control.VisibleLast()
            << ", \"VisibleItems\": " << control.VisibleItems()
            << ", \"RowsVisible\": " << r.m_RowsVisible << ", \"TopOffset\": " << r.m_TopOffset
            << ", \"ItemHeight\": " << m.m_ItemHeight << ", \"LabelHeight\": " << m.m_LabelHeight
            << ", \"TextHeight\": " << m.m_TextHeight
            << ", \"ScrollBar\": {\"Visible\": " << Bool(bar.Visible())
            << ", \"Max\": " << bar.Max() << ", \"LargeChange\": " << bar.LargeChange()
            << ", \"Value\": " << bar.Value() << ", \"Enabled\": " << Bool(bar.Enabled())
            << ", \"Left\": " << bar.Left() << ", \"Top\": " << bar.Top()
            << ", \"Width\": " << bar.Width() << ", \"Height\": " << bar.Height()
            << "}, \"Thumbnails\": [";
  const cThumbnails& rows = *control.Thumbnails();
  for (std::int32_t i = 1; i <= rows.Count(); ++i) {
    const cThumbnail& t = *rows.ItemAt(i);
    std::cout << (i > 1 ? ", " : "") << "{\"ID\": " << JsonString(t.ID())
              << ", \"ThumbLeft\": " << t.ThumbLeft() << ", \"ThumbTop\": " << t.ThumbTop()
              << ", \"ThumbRight\": " << t.ThumbRight() << ", \"ThumbBottom\": " << t.ThumbBottom()
              << ", \"LabelTop\": " << t.LabelTop() << ", \"LabelBottom\": " << t.LabelBottom()
              << "}";
  }
  std::cout << "]}\n";
}

}  // namespace

int RunRender(const std::vector<std::string>& args) {
  std::string out, font = "DejaVu Sans";
  bool json = false, scroll_bar = true;
  std::pair<std::int32_t, std::int32_t> size{120, 300};
  std::optional<std::int64_t> value, select;
  std::string props;
  AppearanceOptions appearance;
  std::vector<Option> options = {
      Flag("--json", json),
      Flag("--no-scrollbar", [&] { scroll_bar = false; }),
      Text("-o", out),
      Text("--font", font),
      Text("--props", props),
      Valued("--size",
             [&](const std::string& text) {
               const auto parsed = ParseSize(text);
               // Spelled as std::string because the returns of a lambda must agree in type and
               // SurfaceSizeProblem returns one.
               if (!parsed) return std::string("--size wants WxH, 1 to 32767 each");
               size = *parsed;
               return SurfaceSizeProblem("--size", parsed->first, parsed->second);
             }),
      Valued("--select",
             [&](const std::string& text) {
               // The number of images is not known before the load, so this tests just the general
               // range; the end of the list is tested further down.
               select = ParseInteger(text, 1, 32767);
               return select ? "" : "--select wants a display index from 1 to 32767";
             }),
      Valued("--value",
             [&](const std::string& text) {
               value = ParseInteger(text, 0, 32767);
               return value ? "" : "--value wants a number from 0 to 32767";
             }),
  };
  appearance.AddTo(options);
  std::vector<std::string> files;
  if (!ParseArguments("render", args, options, files)) return kExitUsage;
  if (files.size() > 1) return UsageError("render", "one file at a time");
  if (files.empty() || out.empty()) return UsageError("render", "a file and -o OUT.png are needed");
  const std::string& file = files.front();

  std::optional<host::MemoryPropertyBag> bag;
  if (!props.empty()) {
    std::string error;
    // Read before the host is built, so a bag file that cannot be used ends the command early.
    bag = ReadBagFile(props, &error);
    if (!bag) {
      std::cerr << "morvane render: " << props << ": " << error << '\n';
      return kExitFailed;
    }
  }
  ReportFontFallback("render", font);
  // A host restores a saved control from its bag instead of initialising a new one.
  headless::HeadlessHost host({size.first, size.second, &std::cerr, font});
  Morvane& control = *host.control;
  if (bag) control.ReadProperties(*bag);
  // After ReadProperties, so that an option wins over the same property in the bag.
  appearance.ApplyTo(control);
  host.site->SetClientSize(size.first, size.second);  // the border may have changed
  // LoadFile has already printed the reason, so the status is all that is left to give.
  if (!LoadFile("render", control, file)) return kExitFailed;
  const auto fail = [&](const std::string& why) {
    std::cerr << "morvane render: " << file << ": " << why << '\n';
    return kExitFailed;
  };
  host::VScroll& bar = control.ScrollBar();
  // Every list starts at 0, so 0 is where a list that fits already is.
  if (value && *value > 0) {
    // A hidden or disabled scroll bar does not move, so each case is refused with its reason;
    // otherwise the picture would show an unscrolled list as if the request had been met.
    if (!bar.Visible() || bar.Max() == 0) {
      return fail("--value " + std::to_string(*value) +
                  ": nothing to scroll, the list fits and the scroll bar is hidden");
    }
    if (!control.Enabled()) {
      return fail("--value " + std::to_string(*value) +
                  ": the control is disabled, its scroll bar does not move");
    }
    // Max itself is a valid position: with Max 5, 5 scrolls to the end and 6 is refused.
    if (*value > bar.Max()) {
      return fail("--value " + std::to_string(*value) +
                  " is past the end: the scroll bar goes "
                  "from 0 to " +
                  std::to_string(bar.Max()));
    }
    // As a user's scroll: the bar takes the value and raises Change.
    host.site->ScrollTo(static_cast<std::int32_t>(*value));
  }
  // Comes after --value, so when both are given the selected item ends in view, even where that
  // moves the list away from the scroll position asked for.
  if (select) {
    if (*select > control.ItemsCount()) {
      return fail("--select " + std::to_string(*select) + " is out of range: the file has " +
                  CountOf(static_cast<std::size_t>(control.ItemsCount()), "image") + ", 1 to " +
                  std::to_string(control.ItemsCount()));
    }
    // As a host's put of a display index: selects it and scrolls it into view.
    control.letSelectedItem(host::Variant(static_cast<std::int32_t>(*select)));
  }
  // What a user sees: the surface with the scroll bar over it.
  const host::UserControl& surface = control.Surface();
  if (surface.Pixels() == nullptr) return fail("the control has no surface to write");
  const auto width = static_cast<std::int32_t>(surface.ScaleWidth());
  const auto height = static_cast<std::int32_t>(surface.ScaleHeight());
  // A copy, so that the scroll bar drawn below leaves the control's own surface as it was. Its
  // length comes from the stride, the distance from one row to the next, and is computed as size_t
  // to keep a large surface from overflowing 32 bits.
  std::vector<std::uint8_t> picture(surface.Pixels(),
                                    surface.Pixels() + std::size_t(surface.Stride()) * height);
  // The copy keeps the row order of the surface, bottom row first, so the view laid over it must
  // be BottomUp too.
  if (scroll_bar) {
    DrawScrollBar(
        bar, control.Enabled(),
        platform::PixelView::BottomUp(picture.data(), width, height, surface.Stride(), 32));
  }
  if (const std::string error =
          headless::WriteSurfacePng(out, picture.data(), width, height, surface.Stride());
      !error.empty()) {
    std::cerr << "morvane render: " << error << '\n';
    return kExitFailed;
  }
  // Printed after the PNG is written, so a run that fails puts no JSON on standard output.
  if (json) PrintJson(control);
  return kExitOk;
}

}  // namespace morvane::cli
