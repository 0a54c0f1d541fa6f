// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the seed corpus of the script, bag text or dispatch fuzzer into the directory given:
// make_text_seeds script|bag|dispatch DIR. The scripts and bags are those of the tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/automation/type_library.h"

namespace {

namespace automation = morvane::automation;

// Each entry becomes one seed file numbered by its place in the list, so inserting or reordering
// entries renames the files after them. {ten} stays literal here; the script fuzzer replaces it
// with the path of its own icon file. No line here is a ! directive containing png or bag, because
// the fuzzer drops those before running the script.
const std::vector<std::string> kScripts = {
    "Filename = \"{ten}\"\n? ItemsCount\n? GetItemIndex(\"02102104\")\n? getitemindex(\"3203208\")\n",
    "Filename = \"{ten}\"\nSelectedItem = 2.5\n? SelectedItem.ID\n"
    "? Images(GetItemIndex(SelectedItem.ID)).Selected\n",
    "Filename = \"{ten}\"\n!scroll 7\n? VisibleFirst\n? Thumbnails(1).ThumbTop\n"
    "? Thumbnails(Thumbnails.Count).LabelBottom\n!drag 3\n? VisibleLast\n",
    "Filename = \"{ten}\"\nSet SelectedItem = Images(4)\n? SelectedItem.Width\n"
    "EnsureVisible \"02802804\"\nImages(1).Text = \"first\"\n? Images(\"02002004\").Text\n",
    "? \"say \"\"hi\"\"\"  ' a comment\n? &HFF\n? -2.5\n? -ThumbSize\n? 1E3\n? True\n"
    "? Nothing\n? Null\n? SelectedItem\n? ---1\n? Images(Images(1).Width)\n",
    "? Foo\nThumbSize = \"big\"\nThumbSize = 70000\nItemsCount = 3\n? SelectedItem.ID\n"
    "? GetItemIndex()\n? Images(1, 2)\n!wave\n!size 10\n? ThumbSize & 1\n",
    "Filename = \"{ten}\"\n!events on\n!mouse move 0 0 40 127\n!mouse down 1 0 40 127\n"
    "!mouse up 1 0 40 127\n!dblclick\n!key down 40 0\n!key up 40 0\n!events off\n",
    "Filename = \"{ten}\"\n!queue ? SelectedItem.ID\n!queue Clear\nSelectedItem = 2\n"
    "!usermode off\nSelectedItem = 3\n!size 200 100\nThumbSize = 48\nBorderStyle = 0\n",
};

// The first entry yields a seed file of zero bytes, not a missing one. The escapes in the Name
// entry reach the file as a backslash and a letter, while the line breaks are real bytes, \n or
// \r\n. The last two are malformed: a word where an Integer belongs, and a line without an equals
// sign.
const std::vector<std::string> kBags = {
    "",
    "ThumbSize=Integer:48\n",
    "BorderStyle=Long:0\nThumbSize=Integer:48\n",
    "# a comment\r\nBackColor=Long:-2147483643\r\nQuality=Single:2.5\n",
    "Name=String:tab\\there\\nline\\\\\nEmpty=Empty:\nNothing=Null:\nOn=Boolean:True\n",
    "Big=Double:1E+300\nSmall=Double:-0.000001\nOff=Boolean:False\n",
    "ThumbSize=Integer:lots\n",
    "no equals sign\n",
};

// Looks a member up by name so that the dispatch seeds follow the interface tables when members
// move. The position must fit the single byte the format gives it. An unknown name ends the
// program with status 1, before main has created the directory or written a seed.
std::uint8_t MemberIndex(const automation::InterfaceInfo& interface, std::string_view name) {
  for (std::size_t i = 0; i < interface.members.size(); ++i) {
    if (interface.members[i].name == name) return static_cast<std::uint8_t>(i);
  }
  // A string_view need not end in a NUL, so its length is passed as the precision, which printf
  // takes as an int.
  std::fprintf(stderr, "make_text_seeds: no member %.*s\n", static_cast<int>(name.size()),
               name.data());
  std::exit(1);
}

// Calls in the dispatch fuzzer's format: object, member, flags (1 get, 2 put, 4 method or
// get), argument count, and for each its kind and value.
std::vector<std::vector<std::uint8_t>> DispatchPrograms() {
  const auto& control = automation::ControlInterface();
  const auto& images = automation::ImagesInterface();
  const auto& image = automation::ImageInterface();
  const std::uint8_t load[] = {0, MemberIndex(control, "Filename"), 2, 1, 6, 2};
  // Object numbers count the objects handed out by earlier calls, with 0 for the control. A call
  // returning an object, if inserted here, shifts the numbers used after it: the 2 that begins the
  // Text call and the 2 that ends the SelectedItem call both mean the image from Item.
  const std::vector<std::uint8_t> read_images = {
      0, MemberIndex(control, "Images"), 1, 0,                    // object 1: the images
      1, MemberIndex(images, "Item"), 4, 1, 2, 17,                // object 2: image 1
      2, MemberIndex(image, "Text"), 2, 1, 6, 1,                  // its text put
      0, MemberIndex(control, "SelectedItem"), 3, 1, 9, 2,        // selected by reference
      0, MemberIndex(control, "Thumbnails"), 1, 0,                // object 3: the rows
      0, MemberIndex(control, "EnsureVisible"), 0, 1, 6, 3,
  };
  std::vector<std::vector<std::uint8_t>> programs;
  programs.emplace_back(std::begin(load), std::end(load));
  // The second program starts as a copy of the first, 6 bytes, and gains the 32 bytes of
  // read_images, 38 in all. The first stays as the bare load.
  programs.push_back(programs.back());
  programs.back().insert(programs.back().end(), read_images.begin(), read_images.end());
  // The third program puts no Filename first. Its kind 3 value takes four bytes, where the other
  // kinds used here take one.
  programs.push_back({0, MemberIndex(control, "ThumbSize"), 2, 1, 4, 5,   // infinity
                      0, MemberIndex(control, "ThumbSize"), 2, 1, 3, 0xFF, 0xFF, 0, 0,
                      0, MemberIndex(control, "Clear"), 0, 0});
  return programs;
}

}  // namespace

// Cursor scheme installers as real ones are written: string names, a misspelling, comments,
// two schemes, roles set one by one, and UTF-16 text.
const std::vector<std::string> kInfs = {
    "; a scheme\r\n[Version]\r\nsignature=\"$CHICAGO$\"\r\n[DefaultInstall]\r\n"
    "AddReg = Scheme.Reg, Wreg\r\n[Scheme.Reg]\r\n"
    "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"%10%\\%CUR_DIR%\\%pointer%,"
    "%10%\\%CUR_DIR%\\%help%,,,,,,%10%\\%CUR_DIR%\\%unavailiable%\"\r\n"
    "[Other.Reg]\r\nhkcu,\"control panel\\cursors\\schemes\",\"Second\",,\"C:\\x\\Text.cur\"\r\n"
    "[Wreg]\r\nHKCU,\"Control Panel\\Cursors\",Arrow,0x00020000,\"%10%\\%CUR_DIR%\\%pointer%\"\r\n"
    "[Strings]\r\nCUR_DIR = \"Cursors\\Test\"\r\nSCHEME_NAME = \"Test \"\"Scheme\"\"\"\r\n"
    "Pointer = \"Arrow.cur\"  ; the arrow\r\nhelp = \"help.cur\"\r\nunavailable = \"no.cur\"\r\n",
    "[Install]\nHKCU,\"Control Panel\\Cursors\",Wait,,\"busy.ani\"\n"
    "HKCU,\"Control Panel\\Cursors\",IBeam,,\"%t%\"\n[Strings]\nt=text.cur\n",
    std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12),
};

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_text_seeds script|bag|dispatch|inf DIR\n");
    return 2;
  }
  const std::string kind = argv[1];
  std::vector<std::vector<std::uint8_t>> seeds;
  // Both dispatch and an unknown kind give an empty list here, so the loop body does not run for
  // them.
  for (const auto& text : kind == "script" ? kScripts
                          : kind == "bag"  ? kBags
                          : kind == "inf"  ? kInfs
                                           : std::vector<std::string>{}) {
    // Copying by iterators keeps embedded NULs, so the UTF-16 entry arrives with all 12 bytes.
    seeds.emplace_back(text.begin(), text.end());
  }
  if (kind == "dispatch") seeds = DispatchPrograms();
  // Every known kind has at least one seed, so an empty list means a mistyped kind. Testing before
  // the directory is created leaves nothing behind.
  if (seeds.empty()) {
    std::fprintf(stderr, "make_text_seeds: unknown kind %s\n", argv[1]);
    return 2;
  }
  std::filesystem::create_directories(argv[2]);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    // Names are the kind and the index, as in bag_0, so kinds can share a directory. Binary mode
    // keeps \n and \r\n as written on every platform.
    std::ofstream out(std::filesystem::path(argv[2]) / (kind + "_" + std::to_string(i)),
                      std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()),
              static_cast<std::streamsize>(seeds[i].size()));
    // A file that could not be opened also ends here, since writing to it leaves the stream
    // failed.
    if (!out) return 1;
  }
  return 0;
}
