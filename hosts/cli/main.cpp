// morvane: looks at icon and cursor files through the list control.
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

constexpr const char* kUsage = R"(usage: morvane COMMAND [ARGS]

Commands:
  info FILE [--json]   List the images of an icon (.ico) or cursor (.cur) file in display
                       order: ID, width, height, bits per pixel, hot spot, byte size and
                       caption. --json prints one object:
                       {"Filename", "ResourceType", "ItemsCount", "IDs": [display order],
                        "Images": [file order: {"ID", "Width", "Height", "BPP", "HotSpotX",
                        "HotSpotY", "Size", "Text"}]}
  render FILE -o OUT.png [--size WxH] [--value N] [--select N] [--props FILE]
         [--font NAME] [--json] [APPEARANCE]
                       Show the file in the list control as a host would (client area
                       WxH, default 120x300), scroll it to row N as a user would, select
                       display index N (scrolling it into view), and write the control's
                       surface as PNG. --props restores the control from a saved property
                       bag first; the APPEARANCE options then set properties as a host
                       would; --font is the host's font. --json prints the view's
                       metrics, range, scroll bar and the rectangles of the painted rows.
  draw FILE (--id ID | --index N) [--size WxH] [--at X,Y] [--canvas WxH]
       [--src X,Y,W,H] [--quality 0-7] [--background RRGGBB] -o OUT.png
                       Draw one image (by ID, or by display index) through its Render
                       method into the rectangle X,Y (default 0,0) of size WxH (default
                       the image's) on a canvas (default the draw size) filled with the
                       background (default FFFFFF), and write the canvas as PNG. --src
                       picks the source rectangle (a width or height of 0: the whole
                       image's); --quality the interpolation of 32-bpp images: 0 default,
                       1 low, 2 high, 3 bilinear, 4 bicubic, 5 nearest neighbour,
                       6 high-quality bilinear, 7 high-quality bicubic.
  props [APPEARANCE] [-o FILE]
                       Write the property bag a host saves for a control with these
                       settings (only what differs from the defaults), one key a line as
                       Key=Type:Value, to FILE or standard output.
  script [--strict] [FILE]
                       Run the statements of FILE (standard input without one) against the
                       control through its automation interface, one a line:
                       ? ItemsCount, ThumbSize = 48, Set SelectedItem = Images(3),
                       EnsureVisible "01601608", and host directives such as !size W H,
                       !mouse down 1 0 X Y, !events on, !bag write. Errors print one line,
                       "line N: WHAT", on standard error and the script goes on; --strict
                       stops at the first, with status 1. script --help gives the syntax.
  typelib              Print the control's type library as interface definition text: the
                       classes, their interfaces with every member's identifier, and the
                       enumerations.
  help                 Show this text.

APPEARANCE: --thumb-size N  --thumb-space N  --thumb-border N  --label-border N
            --border 0|1  --back-color 0xNNNNNNNN  --quality 0|1|2

Exit status: 0 when the command did its job, 1 when the file did not load, the image does not
exist or could not be drawn (the reason on standard error, in one line), 2 for bad usage.
Message boxes the control shows go to standard error as "TITLE: TEXT".
)";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return morvane::cli::kExitUsage;
  }
  const std::string& command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "help" || command == "--help" || command == "-h") {
    std::cout << kUsage;
    return morvane::cli::kExitOk;
  }
  if (command == "info") return morvane::cli::RunInfo(rest);
  if (command == "render") return morvane::cli::RunRender(rest);
  if (command == "draw") return morvane::cli::RunDraw(rest);
  if (command == "props") return morvane::cli::RunProps(rest);
  if (command == "script") return morvane::cli::RunScript(rest);
  if (command == "typelib") return morvane::cli::RunTypelib(rest);
  std::cerr << "morvane: unknown command '" << command << "' (see morvane --help)\n";
  return morvane::cli::kExitUsage;
}
