// morvane render: the control's view of a file, as a host shows it, written to PNG.
#include <iostream>

#include "cli/appearance_options.h"
#include "cli/bag_file.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/options.h"
#include "headless/headless_container.h"

namespace morvane::cli {
namespace {

const std::string kRenderUsage =
    std::string(
        "usage: morvane render FILE -o OUT.png [--size WxH] [--value N] [--select N]\n"
        "       [--props FILE] [--font NAME] [--json] ") +
    kAppearanceUsage + "\n";

const char* Bool(bool value) {
  return value ? "true" : "false";
}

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
            << ", \"Value\": " << bar.Value() << "}, \"Thumbnails\": [";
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
  std::string file, out, font = "DejaVu Sans";
  bool json = false;
  std::pair<std::int32_t, std::int32_t> size{120, 300};
  std::optional<std::int64_t> value, select;
  std::string props;
  AppearanceOptions appearance;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    switch (appearance.Take("render", args, i)) {
      case AppearanceOptions::Parsed::Taken:
        continue;
      case AppearanceOptions::Parsed::Bad:
        return kExitUsage;
      case AppearanceOptions::Parsed::NotMine:
        break;
    }
    const bool has_value = i + 1 < args.size();
    const auto next = [&]() -> const std::string& { return args[++i]; };
    if (arg == "--json") {
      json = true;
    } else if (arg.empty() || arg[0] != '-' || arg == "-") {
      if (!file.empty()) {
        std::cerr << "morvane render: one file at a time\n";
        return kExitUsage;
      }
      file = arg;
    } else if (!has_value) {
      std::cerr << "morvane render: " << arg << " wants a value\n" << kRenderUsage;
      return kExitUsage;
    } else if (arg == "-o") {
      out = next();
    } else if (arg == "--font") {
      font = next();
    } else if (arg == "--size") {
      const auto parsed = ParseSize(next());
      if (!parsed) {
        std::cerr << "morvane render: --size wants WxH, 1 to 32767 each\n";
        return kExitUsage;
      }
      size = *parsed;
    } else if (arg == "--select") {
      select = ParseInteger(next(), 1, 32767);
      if (!select) {
        std::cerr << "morvane render: --select wants a display index from 1\n";
        return kExitUsage;
      }
    } else if (arg == "--value") {
      value = ParseInteger(next(), 0, 32767);
      if (!value) {
        std::cerr << "morvane render: --value wants a number from 0 to 32767\n";
        return kExitUsage;
      }
    } else if (arg == "--props") {
      props = next();
    } else {
      std::cerr << "morvane render: unknown option '" << arg << "'\n" << kRenderUsage;
      return kExitUsage;
    }
  }
  if (file.empty() || out.empty()) {
    std::cerr << kRenderUsage;
    return kExitUsage;
  }

  std::optional<host::MemoryPropertyBag> bag;
  if (!props.empty()) {
    std::string error;
    bag = ReadBagFile(props, &error);
    if (!bag) {
      std::cerr << "morvane render: " << props << ": " << error << '\n';
      return kExitFailed;
    }
  }
  // A host restores a saved control from its bag instead of initialising a new one.
  headless::HeadlessHost host({size.first, size.second, &std::cerr, font});
  Morvane& control = *host.control;
  if (bag) control.ReadProperties(*bag);
  appearance.ApplyTo(control);
  host.site->SetClientSize(size.first, size.second);  // the border may have changed
  if (!LoadFile("render", control, file)) return kExitFailed;
  // As a user's scroll: the bar takes the value (within its range) and raises Change.
  if (value && !host.site->ScrollTo(static_cast<std::int32_t>(*value))) {
    if (control.Enabled()) {
      std::cerr << "morvane render: --value: nothing to scroll, the list fits in " << size.first
                << " x " << size.second << " pixels\n";
    } else {
      std::cerr << "morvane render: --value: the control is disabled, its scroll bar does not "
                   "move\n";
    }
    return kExitFailed;
  }
  // As a host's put of a display index: selects it and scrolls it into view.
  if (select) control.letSelectedItem(host::Variant(static_cast<std::int32_t>(*select)));
  if (!host.site->SavePng(out)) {
    std::cerr << "morvane render: cannot write " << out << '\n';
    return kExitFailed;
  }
  if (json) PrintJson(control);
  return kExitOk;
}

}  // namespace morvane::cli
