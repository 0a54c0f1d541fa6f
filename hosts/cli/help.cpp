// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The tool's help: a summary of the commands and a page for each.
#include <array>
#include <iostream>
#include <string_view>

#include "cli/commands.h"
#include "cli/script.h"

namespace morvane::cli {
namespace {

// Keeps the command help as constant text and prints it, either as the list of commands with their
// usage or as one command's page. Both forms read the same table, so one entry serves the list,
// the usage section and the page; the page for script is printed from kScriptSyntax instead. Text
// that several commands share stands outside the table and is added to a page according to the
// command's name. Commands also report wrong usage through here, as RunFix does, so that their
// messages and exit status agree. The text is constant and the functions keep no state, so they
// can be called in any order.
constexpr const char* kAppearanceHelp = R"(
Appearance options (set as a host sets the control's properties):
  --thumb-size N      the side of the thumbnails, 22 to 200 (default 60)
  --thumb-space N     the space around them, 1 to 20 (default 10)
  --thumb-border S    the thumbnails' frame: thin-raised-light|0, thin-raised-dark|1,
                      thin-sunken-light|2, thin-sunken-dark|3, raised|4, sunken|5, etched|6,
                      bump|7
  --label-border S    the captions' frame, the same styles
  --border B          the control's border: none|0, fixed-single|1
  --back-color COLOR  a colour (see below), the control's own 0x00BBGGRR (0x000000FF is red),
                      or a system colour 0x800000NN (0x8000000F the button face, 0x80000005 the
                      window background); not transparent, the control paints its background
  --quality Q         low|0, medium|1, high|2: how thumbnails of 32-bpp images are scaled
                      (low: nearest neighbour, medium: high-quality bilinear, high:
                      high-quality bicubic); images of 8 bpp and less are always scaled by
                      dropping and repeating pixels, whatever the quality
)";

// Separate from the appearance text because draw takes colours without taking the appearance
// options. The raw string opens with a line break, which leaves a blank line after whatever was
// printed before it, and it closes with one, so the page ends on a whole line.
constexpr const char* kColorHelp = R"(
Colours: #RRGGBB or RRGGBB (six hexadecimal digits, red first: FF0000 and #ff0000 are red), or
a CSS colour name in any case (red, SteelBlue, rebeccapurple).
)";

// One command's entry in the help. The views point at string literals, which live as long as the
// program, so nothing is copied or freed; an entry built from a temporary std::string would be
// left dangling.
struct CommandHelp {
  // The key that Find compares, and the first column of the summary. PrintSummary pads it to nine
  // characters by an unsigned subtraction, so a name may not be longer than nine, and one of
  // exactly nine would touch its summary.
  std::string_view name;
  std::string_view summary;  // one line for the list of commands
  // Holds neither the "usage: " prefix nor a final line break, as the printing functions add what
  // they need. A usage of several lines indents the later ones by seven spaces, the width of
  // "usage: ", so that on the command's page they line up under the first "morvane".
  std::string_view usage;
  // Follows the usage line directly. It opens with a line break, which makes the blank line
  // between the two, and ends with one, so that shared text or the shell prompt starts on a new
  // line. It is empty for script, whose page PrintCommandHelp takes from kScriptSyntax.
  std::string_view text;
};

// The order here is the order in which the summary shows the commands. The 13 has to follow the
// number of entries: one entry too many does not compile, but one too few compiles and leaves an
// empty entry at the end, which would print as blank lines in the summary. The texts repeat values
// that the commands hold themselves, so both change together: the fix page's 10 for a step of 0
// jiffies is kZeroStepJiffies, and its depths 1, 4, 8 and 32 are those WrittenDepth accepts.
constexpr std::array<CommandHelp, 13> kCommands = {{
    {"info", "list the images of icon and cursor files and animated cursors",
     "morvane info FILE... [--json | --json-array]", R"(
Lists the images of icon (.ico) and cursor (.cur) files and animated cursors (.ani) in display
order: ID, width, height, bits per pixel, storage (bitmap, or PNG with the PNG's own colour
type and bit depth), the hot spot for cursors, the size in bytes and the caption. For an
animated cursor, whose frames' images are listed frame by frame, then the frame and step
counts, the title and artist (control characters such as line breaks written as \r, \n,
\xNN), and each step's frame (from 1), duration in jiffies (1/60 s) and in milliseconds rounded
to the nearest, and the frame's images. # is the display index, which extract --index and draw
--index take. - reads standard input. A PNG file named as an icon or cursor (many favicons are)
is read as an icon of its one image, 32 bpp, stored as PNG, with the note "a PNG image named
.ico, read as one image". XCursor files are listed as cursors (an animated one, whose nominal
sizes have several images, as an animated cursor: frame k the k-th image of every size, each
step's milliseconds as the file gives them), with their nominal sizes and comments. A file that
does not load is reported on standard error and the others are still listed.
  --json        one JSON object a line per file: {"Filename", "ResourceType", "ItemsCount",
                "IDs": [display order], "Images": [file order: {"ID", "Index" (the display
                index), "Width", "Height", "BPP", "Storage", "PngColorType", "PngBitDepth"
                (PNG images only), "HotSpotX", "HotSpotY", "Size", "Text"}], "Note" for a
                PNG file read as an icon, and for an
                animated cursor "Animation": {"Frames": [{"ResourceType", "IDs"}], "Steps":
                [{"Frame" (from 0), "Jiffies", "Milliseconds" (exact: 10 jiffies are
                166.66666666666666)}], "DroppedSteps", "Title", "Artist"}, and for an
                XCursor file "XCursor": {"NominalSizes": [file order], "Comments": [{"Kind"
                (copyright, license, comment), "Text"}]}}
  --json-array  the same objects in one JSON array
Strings are UTF-8. In a file name that is not UTF-8, each byte that is not part of UTF-8 is
written as \udcXX, XX the byte in hexadecimal (in Python, .encode("utf-8", "surrogateescape")
of the string gives the name's bytes back). Titles and artists are UTF-8 already: their bytes
that are not UTF-8 were read as Latin-1.
Examples:
  morvane info app.ico
  morvane info --json icons/*.ico | jq .ItemsCount
)"},
    {"extract", "write the images as PNG files with their transparency",
     "morvane extract FILE... [-o DIR] [--id ID | --index N]", R"(
Writes every image of each file (or the one named by ID, or by display index N) as an RGBA PNG
at its own size, named STEM-ID.png after the file's name without its extension and the image's
ID, into DIR (default the current folder, made when missing), in file order; of an animated
cursor, every image of every frame, in frame order. - reads standard
input (named stdin-ID.png). 32-bpp images keep their alpha channel; the others take alpha from
their mask: opaque where the mask bit is clear, transparent where it is set. A pixel whose mask
bit is set but whose colour is not black, which the control ORs into what lies below (inverting
cursors use them), is written transparent with its colour kept in the red, green and blue
channels. A file that does not load is reported and the others are still extracted; the exit
status is then 1. N is the display index: info's #, pick's index and the JSON's "Index". Each
output replaces an existing file of its name atomically (a link there is replaced, not written
through); a failed write leaves what was there. A PNG stored as it would be written is copied,
up to 4 times the file's size in all.
Examples:
  morvane extract app.ico -o out        out/app-01601604.png, out/app-03203232.png, ...
  morvane extract --id 04804832 *.ico
  curl -s https://example.org/favicon.ico | morvane extract - -o icons
)"},
    {"create", "make an icon, cursor or animated cursor from PNG files and other icon files",
     "morvane create -o OUT INPUT... [--type icon|cursor|animated] [options]", R"(
Makes OUT (an icon for .ico, a cursor for .cur, an animated cursor for .ani, or as --type says)
from the inputs: PNG files of any colour type and size, and icon, cursor and animated-cursor
files (their images). OUT is written whole beside itself and renamed into place, so a failed
write leaves what was there; it is never one of the inputs.
  --sizes LIST        sides to make, N or WxH, separated by commas (icons: 16,24,32,48,64,128,256;
                      cursors: the sizes of their inputs); each from the smallest input at least
                      that large, else from the largest, enlarged by a whole factor by
                      repeating pixels (and said so on standard error)
  --exact             the inputs' images as they are, one image each
  --filter NAME       how images are scaled down: nearest, bilinear, bicubic, high-bilinear,
                      high-bicubic (default; in premultiplied alpha, so edges do not darken)
  --store S           png, bitmap, or auto (default: PNG at 256 and above, bitmaps below)
  --depth D           bits per pixel of bitmap entries: 32 (default; with a mask from alpha),
                      8 and 4 (median-cut palette), 1 (black and white by luminance)
  --dither            Floyd-Steinberg dithering for 8 and 4 bpp
  --hotspot X,Y       a cursor's hot spot, in the pixels of the largest input, scaled to each
                      size; a cursor input keeps its own
  --frames            animated cursors: each input is a frame, in order
  --rate J            every step's duration in jiffies (1/60 s; default 10)
  --rates LIST        a duration for each step
  --sequence LIST     the steps' frames, counted from 1 (default each frame once)
  --title T, --artist A   the animated cursor's texts
  --keep ID, --drop ID    keep only, or leave out, the inputs' images with that ID (repeatable)
  --json              print what was written: {"Filename", "Type", "Images" (or "Frames" and
                      "Steps"): [{"ID", "Width", "Height", "BPP", "Storage", "Bytes",
                      "HotSpotX", "HotSpotY" (cursors)}], "Bytes"}
With icon, cursor or animated-cursor inputs and no --sizes, --exact, --store or --depth, every
image is kept as its file stores it, byte for byte (re-packing).
Examples:
  morvane create -o app.ico logo.png
  morvane create -o pointer.cur --hotspot 3,2 --sizes 32,48,64 pointer.png
  morvane create -o busy.ani --frames --rate 6 --hotspot 16,16 busy-*.png
  morvane create -o small.ico --drop 25602532 app.ico
)"},
    {"lint", "report what readers of icon and cursor files would stumble on",
     "morvane lint FILE... [--json] [--readers] | morvane lint --rules", R"(
Reads each icon, cursor or animated cursor as the control does and reports what the reader
forgave or found unusual, one finding a line: FILE: ID SEVERITY NAME: image ID: what it found.
Each rule has a stable ID (ICO directory and entries, BMP bitmaps and masks, PNG entries, CUR
hot spots, ANI animated cursors). An error is a finding some common reader fails on or shows
wrongly; a warning, one readers disagree on; a note, legal but unusual. A file that does not
load is an error (ICO000). A PNG file named .ico or .cur is read as an icon of one image, and
reported (ICO001). - reads standard input. The exit status is 0 when nothing above a note was
found, 1 otherwise.
  --readers  after each finding, the readers it affects and how (refuses the file, drops the
             image, shows it wrong), among icoutils, ImageMagick, Pillow, Qt's ico plugin and
             gdk-pixbuf, as the project's cross-reader test shows them
  --json     one JSON object a line per file: {"Filename", "Findings": [{"ID", "Name",
             "Severity", "Image" (an ID, or null for the file), "Text"}], "LeftOut"}, with
             --readers also "Readers": {reader: effect}. A file's first 1024 findings are
             reported, and how many more there are (LeftOut)
  --rules    every rule, one a line: ID, severity, name, meaning and the readers it affects
             (- for none), apart by tabs
Examples:
  morvane lint favicon.ico
  morvane lint --readers --json cursors/*.cur
)"},
    {"fix", "rewrite a file in the plain form every reader takes",
     "morvane fix FILE (-o OUT | --in-place)", R"(
Rewrites an icon, cursor or animated cursor through the writer, so that every image keeps the
pixels and hot spot the control's reader sees, in the plain form every reader takes: directory
fields that match the images, bitmaps with doubled heights and whole rows, PNG entries as 8-bit
RGBA, images over 256 pixels a side as PNG, animated cursors with plain header, rates and
sequence. Depths other than 1, 4, 8 and 32 bpp, and palettes the writer cannot keep, are
written at 32 bpp. A 32-bpp bitmap whose alpha is all 0 takes its alpha from its mask, as the
platform draws it. A step of 0 jiffies is written as 10. A hot spot outside its image is moved
to its nearest pixel. An XCursor file is rewritten through the XCursor writer with its images'
nominal sizes, pixels and delays and its comments; a hot spot on its image's right or bottom
edge moves onto the last pixel. Prints each finding of lint as fixed or left, and what else it
changed.
OUT is never FILE: --in-place writes beside FILE and renames over it. The exit status is 0 when
the written file has nothing above a note, 1 when something is left or the file cannot be
fixed (nothing is written then), 2 for bad usage.
Examples:
  morvane fix favicon.ico -o favicon-fixed.ico
  morvane fix --in-place pointer.cur
)"},
    {"pick", "the image to use at a size",
     "morvane pick FILE --size N [--scale S] [--why] [--json]", R"(
Prints the ID of the image to use for N x N pixels at scale S (default 1), for a target of
T = N x S pixels, rounded: the smallest image both at least T wide and T high, else the
largest; among images of equal size the greater depth, then the first in the file. Scaling an
image down looks better than scaling one up.
  --why    print every image in the order of preference, the chosen first, with its display
           index (index, what extract --index and draw --index take) and its place in the
           file (file, from 1)
  --json   print {"Filename", "Target", "ID", "Index" (the display index), "FileIndex" (the
           place in the file, from 1), "Width", "Height", "BPP"}, with --why "Ranking": [IDs]
Examples:
  morvane pick app.ico --size 32            03203232
  morvane pick app.ico --size 24 --scale 1.5 --why
)"},
    {"render", "the list control showing a file, as a PNG",
     "morvane render FILE -o OUT.png [--size WxH] [--value N] [--select N]\n"
     "       [--props FILE] [--font NAME] [--no-scrollbar] [--json] [APPEARANCE]",
     R"(
Shows the file in the list control as a host would, with a client area of WxH (default
120x300, each 1 to 32767), and writes what a user sees as PNG: the control's surface with its
vertical scroll bar (arrows, track and a thumb sized by the page and placed by the value;
greyed when the control is disabled) unless --no-scrollbar.
  --value N     scroll to row N as a user would; 0, where every list starts, is always
                taken; another N is an error when nothing scrolls (the list fits, the scroll
                bar is hidden) or N is past the scroll bar's range
  --select N    select display index N (1 to the image count), scrolling it into view
  --props FILE  restore the control from a saved property bag first (see props)
  --font NAME   the host's font; when the system has no such face, DejaVu Sans is used and
                standard error says so once
  --json        print the view's metrics, range, scroll bar and the rectangles of the rows
The appearance options are applied after --props. OUT.png is replaced atomically (a link there
is replaced, not written through); a failed write leaves what was there.
Examples:
  morvane render app.ico -o list.png
  morvane render app.ico -o list.png --size 200x150 --value 2 --back-color '#336699'
  morvane render busy.ani -o busy.png --back-color lavender
)"},
    {"draw", "one image drawn at any size, as a PNG",
     "morvane draw FILE (--id ID | --index N) [--size WxH] [--at X,Y] [--canvas WxH]\n"
     "       [--src X,Y,W,H] [--quality Q] [--background COLOR|transparent] -o OUT.png",
     R"(
Draws one image (by ID, or by display index N: info's #, pick's index and the JSON's "Index")
through its Render method into the rectangle at X,Y (default 0,0) of size WxH (default the
image's) on a canvas (default the draw size, each side 1 to 32767) filled with the background
(default white; a colour as below), and writes the canvas as PNG. --background transparent
(or none) leaves the canvas transparent and writes RGBA. --src picks the source rectangle (a
width or height of 0: the whole image's). OUT.png is replaced atomically (a link there is
replaced, not written through); a failed write leaves what was there.
  --quality Q   the interpolation of 32-bpp images: default|0, low|1, high|2, bilinear|3,
                bicubic|4, nearest|5, hq-bilinear|6, hq-bicubic|7. default, low and bilinear
                draw alike, as do high and hq-bicubic. Images of 8 bpp and less are drawn
                through their mask by dropping and repeating pixels at every quality.
Examples:
  morvane draw app.ico --index 7 --size 64x64 --quality hq-bicubic -o big.png
  morvane draw pointer.cur --id 03203232 --background transparent -o pointer.png
  morvane draw app.ico --index 1 --size 64x64 --background '#336699' -o small.png
)"},
    {"props", "the property bag a host saves for these settings",
     "morvane props [APPEARANCE] [-o FILE]", R"(
Writes the property bag a host saves for a control with these settings (only what differs
from the defaults), one key a line as Key=Type:Value, to FILE or standard output. FILE is
replaced atomically (a link there is replaced, not written through).
Example:
  morvane props --thumb-size 32 --border 0 -o saved.bag
)"},
    {"script", "drive the control through its automation interface",
     "morvane script [--strict] [FILE]", ""},
    {"typelib", "the control's type library as interface definition text", "morvane typelib", R"(
Prints the control's type library as interface definition text: the classes, their interfaces
with every member's identifier, and the enumerations.
)"},
    {"theme", "Windows cursor schemes as X cursor themes, and back",
     "morvane theme import SCHEME -o THEME_DIR [--name NAME] [--sizes LIST] [--filter NAME]\n"
     "       [--inherits THEME]\n"
     "       morvane theme export THEME_DIR -o DIR [--name NAME]", R"(
import: makes an X cursor theme of a Windows cursor scheme. SCHEME is an .inf file (every scheme
it sets up; with several, THEME_DIR holds a theme each, named after the scheme) or a folder of
.cur and .ani files (its .inf when it holds one, else the files by their usual names: arrow,
help, busy, text, ...). File names are matched in any case. Each of the seventeen roles found
becomes one XCursor file in THEME_DIR/cursors, named by its CSS name, with links by every other
name desktops ask for (the legacy X11 names and the hash names toolkits use). Every size is drawn
from the image that suits it best (the smallest at least that large, else the largest) with the
filter; hot spots are scaled and rounded. Animated cursors keep their steps in order, each
showing for its duration in milliseconds. index.theme names the theme and the one to take the
missing roles and the other names from. The roles not found are listed.
  --name NAME         the theme's name (a source of one scheme; default the scheme's own)
  --sizes LIST        the nominal sizes to make (default 24,32,48,64,96), each 1 to 1024
  --filter NAME       nearest, bilinear, bicubic, high-bilinear, high-bicubic (default)
  --inherits THEME    the theme index.theme inherits from (default Adwaita; empty for none)
export: writes the cursors of an X cursor theme as a Windows scheme into DIR: one .cur (or .ani,
when it animates) a role, with every size the theme holds, in straight alpha, and install.inf,
which installs them as the scheme NAME (default the theme's name) on a right-click.
Examples:
  morvane theme import Downloads/Scheme/install.inf -o ~/.local/share/icons/Scheme
  morvane theme export /usr/share/icons/Adwaita -o adwaita-scheme
)"},
    {"convert", "convert one cursor between .cur or .ani and an XCursor file",
     "morvane convert IN OUT [--sizes LIST] [--filter NAME]", R"(
Converts IN to OUT: a cursor or animated cursor to an XCursor file (each image at its own size,
or the --sizes drawn as theme import draws them), or an XCursor file to a .cur (one image a
size) or .ani (when a size has several images: frame k the k-th image of every size, its
duration rounded to the nearest jiffy). OUT is written whole beside itself and renamed into place.
Examples:
  morvane convert busy.ani wait
  morvane convert --sizes 32,48 arrow.cur default
  morvane convert /usr/share/icons/Adwaita/cursors/watch watch.ani
)"},
}};

// Looks a command up by its exact name, letter case included, and gives null when there is none,
// so callers must test the result. The pointer leads into kCommands and stays valid for the whole
// run. The words help and --version have no entry in the table and are not found here.
const CommandHelp* Find(std::string_view name) {
  // The loop variable has to be a reference: its address is returned below, and the address of a
  // copy would dangle as soon as the function ended. A linear search is enough for a table this
  // short.
  for (const CommandHelp& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Names the commands whose pages end with the appearance options, the same two whose usage shows
// [APPEARANCE]. It decides what the help prints and parses nothing, so a command that starts or
// stops taking these options needs a change here as well as in its own usage text.
bool TakesAppearance(std::string_view name) {
  return name == "render" || name == "props";
}

// Builds on TakesAppearance because the appearance options include --back-color, whose description
// sends the reader to the colour text. Draw is added for its --background. So render gets both
// shared texts, draw the colours alone, and info neither.
bool TakesColors(std::string_view name) {
  return TakesAppearance(name) || name == "draw";
}

}  // namespace

// The version line without a line break at its end; the caller adds one if it needs it. The text
// is a literal with static storage, so the pointer stays valid and must not be freed.
const char* Version() {
  // The two literals are joined by the compiler, not at run time, which works only while
  // MORVANE_VERSION expands to a quoted string. Defined as a bare number, it would not compile.
  return "morvane " MORVANE_VERSION;
}

// Writes to the stream it is given, so the caller decides between standard output and standard
// error. It goes through the table twice, first for the one-line summaries and then for the usage,
// so that the short list can be read as a whole before the longer lines.
void PrintSummary(std::ostream& out) {
  out << "usage: morvane COMMAND [ARGS]\n\nCommands:\n";
  // A new command appears in this list by being added to kCommands; nothing here names the
  // commands of the table.
  for (const CommandHelp& command : kCommands) {
    // Pads every name to nine characters after an indent of two, so the summaries start in one
    // column: "info" gets 5 spaces and "extract" gets 2. The subtraction is unsigned, so a name of
    // ten characters would wrap round to a huge count and std::string would throw
    // std::length_error instead of printing. A longer name needs a larger 9 here and more spaces
    // in the help line below.
    out << "  " << command.name << std::string(9 - command.name.size(), ' ') << command.summary
        << '\n';
  }
  // These two are written by hand because they are not in the table. The five spaces after "help"
  // repeat the padding computed above, 9 less 4, and must be adjusted along with it to keep the
  // column straight.
  out << "  help     this text, or a command's: morvane help COMMAND, morvane COMMAND --help\n"
         "  --version\n\nUsage:\n";
  // Each usage is indented by two here, while the later lines of a long one bring their own seven
  // spaces. They therefore stand deeper than the first line, which shows that they continue it,
  // or, for theme, that they give another form of the same command.
  for (const CommandHelp& command : kCommands) out << "  " << command.usage << '\n';
  // Describes the exit statuses in general, and a command's own page may add to them. Fix, for
  // one, also ends with kExitFailed after writing its file when a finding above a note remains, as
  // its Report does. Changing the meaning of a status means changing this text and those pages
  // together.
  out << "\n"
         "Options may come before or after the files; after --, every argument is a file.\n"
         "Exit status: 0 when the command did its job, 1 when a file did not load, an image\n"
         "does not exist or could not be drawn or written (the reason on standard error, one\n"
         "line), 2 for bad usage. Message boxes the control shows go to standard error as\n"
         "\"TITLE: TEXT\".\n";
}

// Prints one command's page to standard output and returns the exit status for the process, so
// that the caller can pass it straight on. An unknown name counts as bad usage and yields
// kExitUsage, with the reason on standard error and nothing on standard output.
int PrintCommandHelp(const std::string& name) {
  const CommandHelp* command = Find(name);
  // This test has to come before anything reads the entry, since Find returns null for a name it
  // does not know. The message uses the name as the user typed it and points to the summary,
  // because there is no page to point to.
  if (command == nullptr) {
    std::cerr << "morvane help: unknown command '" << name << "' (see morvane --help)\n";
    return kExitUsage;
  }
  // The entry for script has an empty text, so its page is kScriptSyntax alone. Returning here
  // also skips the usage line and the shared texts below; the entry's usage still shows in the
  // summary. Without this branch the page would be a single usage line.
  if (command->name == "script") {
    std::cout << kScriptSyntax;
    return kExitOk;
  }
  // The line break after the usage and the one that opens the text together make the blank line
  // between them. The "usage: " prefix is seven characters wide, which the indent of the longer
  // usages in the table relies on.
  std::cout << "usage: " << command->usage << '\n' << command->text;
  // The appearance text goes before the colour text because its --back-color entry says "see
  // below" for the way colours are written. For the same reason both follow the command's own
  // text, where draw says "a colour as below".
  if (TakesAppearance(command->name)) std::cout << kAppearanceHelp;
  if (TakesColors(command->name)) std::cout << kColorHelp;
  return kExitOk;
}

// Reports a mistake in the arguments as one line on standard error and returns kExitUsage, so a
// command can end with "return UsageError(...)", as RunFix does. UsageError("fix", "name one file
// to fix") prints "morvane fix: name one file to fix (see morvane fix --help)". The reason is
// therefore given without a full stop or a line break.
int UsageError(const std::string& name, const std::string& why) {
  // The name is used twice, as the prefix and in the hint, and is not looked up in the table. It
  // must be spelled as the user types the command, or the hint leads to a page that
  // PrintCommandHelp does not find.
  std::cerr << "morvane " << name << ": " << why << " (see morvane " << name << " --help)\n";
  return kExitUsage;
}

// Puts a count before its noun for messages: 1 and "image" give "1 image", while 0 and 2 give "0
// images" and "2 images". The word is passed in the singular, and it must be one whose plural just
// adds an s, since "entry" would come out as "entrys".
std::string CountOf(std::size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace morvane::cli
