// morvane render: the control's view of a file, as a host shows it, written to PNG.
#include <functional>
#include <iostream>
#include <map>

#include "cli/commands.h"
#include "cli/json.h"
#include "cli/options.h"
#include "document/functions.h"
#include "headless/headless_container.h"

namespace morvane::cli {
namespace {

constexpr const char* kRenderUsage =
    "usage: morvane render FILE -o OUT.png [--size WxH] [--value N] [--thumb-size N]\n"
    "       [--thumb-space N] [--thumb-border N] [--label-border N] [--border 0|1]\n"
    "       [--back-color 0xNNNNNNNN] [--quality 0|1|2] [--font NAME] [--select N] [--json]\n";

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
  // Appearance settings, applied through the control's setters in this order once it exists.
  std::vector<std::function<void(Morvane&)>> settings;

  const auto integer_setting = [&](const std::string& arg, const std::string& text,
                                   std::int64_t low, std::int64_t high,
                                   void (Morvane::*setter)(std::int32_t)) {
    const auto v = ParseInteger(text, low, high);
    if (!v) {
      std::cerr << "morvane render: " << arg << " wants a number from " << low << " to " << high
                << ", not '" << text << "'\n";
      return false;
    }
    settings.push_back([setter, n = static_cast<std::int32_t>(*v)](Morvane& c) { (c.*setter)(n); });
    return true;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
    } else {
      static const std::map<std::string,
                            std::tuple<std::int64_t, std::int64_t, void (Morvane::*)(std::int32_t)>>
          kSettings = {
              {"--thumb-size", {-32768, 32767, &Morvane::setThumbSize}},
              {"--thumb-space", {-32768, 32767, &Morvane::setThumbSpace}},
              {"--thumb-border", {INT32_MIN, INT32_MAX, &Morvane::setThumbBorderStyle}},
              {"--label-border", {INT32_MIN, INT32_MAX, &Morvane::setLabelBorderStyle}},
              {"--border", {0, 1, &Morvane::setBorderStyle}},
              {"--quality", {0, 2, &Morvane::setQuality}},
          };
      if (arg == "--back-color") {
        const auto color = ParseInteger(next(), 0, 0xFFFFFFFF);
        if (!color) {
          std::cerr << "morvane render: --back-color wants 0xNNNNNNNN\n";
          return kExitUsage;
        }
        settings.push_back(
            [c = static_cast<std::uint32_t>(*color)](Morvane& m) { m.setBackColor(c); });
        continue;
      }
      const auto found = kSettings.find(arg);
      if (found == kSettings.end()) {
        std::cerr << "morvane render: unknown option '" << arg << "'\n" << kRenderUsage;
        return kExitUsage;
      }
      const auto& [low, high, setter] = found->second;
      if (!integer_setting(arg, next(), low, high, setter)) return kExitUsage;
    }
  }
  if (file.empty() || out.empty()) {
    std::cerr << kRenderUsage;
    return kExitUsage;
  }

  headless::HeadlessHost host({size.first, size.second, &std::cerr, font});
  Morvane& control = *host.control;
  for (const auto& apply : settings) apply(control);
  host.site->SetClientSize(size.first, size.second);  // the border may have changed
  if (!mFunctions::FileExists(file)) {
    std::cerr << "morvane render: " << file << ": no such file\n";
    return kExitFailed;
  }
  control.setFilename(file);
  if (control.ItemsCount() == 0) {
    std::cerr << "morvane render: " << file << ": " << control.Document().LastFailure().detail
              << '\n';
    return kExitFailed;
  }
  // As a user's scroll: the bar takes the value (within its range) and raises Change.
  if (value) control.ScrollBar().UserChange(static_cast<std::int32_t>(*value));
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
