// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "document/icon_document.h"
#include "document/rgba_picture.h"
#include "formats/animated_cursor_writer.h"
#include "formats/icon_writer.h"
#include "formats/xcursor_peer.h"
#include "support/scratch_dir.h"
#include "themes/cursor_theme.h"
#include "themes/scheme_inf.h"

namespace morvane::themes {
namespace {

namespace fs = std::filesystem;
using formats::XcursorImage;
using test_support::ScratchDir;

// Checks the path from Windows cursor schemes to X cursor themes and back: the tables of names,
// the installer parser, the import and export, the command-line tool and the conversion
// arithmetic. Source cursors are not files on disk but pictures computed from a side and a seed,
// so a test can compute the same picture again and compare it with what comes out at the far end.
// Tests write into a ScratchDir and share nothing but constants and helpers. Role dereferences its
// lookup unchecked, so it must be given a registry name that the table holds.
std::size_t Role(std::string_view registry_name) {
  return *RoleOfRegistryName(registry_name);
}

TEST(CursorRoles, EveryNameADesktopAsksForBelongsToOneRole) {
  // Maps each X name to the first role that lists it. emplace keeps that entry and returns false
  // for a second one, so a name repeated within one role fails as well as a name shared by two.
  std::map<std::string_view, std::size_t> owner;
  for (std::size_t role = 0; role < kRoleCount; ++role) {
    for (const std::string_view name : CursorRoles()[role].x_names) {
      EXPECT_TRUE(owner.emplace(name, role).second) << name << " has two roles";
    }
  }
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"default", "Arrow"},
      {"left_ptr", "Arrow"},
      {"help", "Help"},
      {"question_arrow", "Help"},
      {"progress", "AppStarting"},
      {"left_ptr_watch", "AppStarting"},
      {"wait", "Wait"},
      {"watch", "Wait"},
      {"crosshair", "Crosshair"},
      {"text", "IBeam"},
      {"xterm", "IBeam"},
      {"pencil", "NWPen"},
      {"not-allowed", "No"},
      {"crossed_circle", "No"},
      {"ns-resize", "SizeNS"},
      {"sb_v_double_arrow", "SizeNS"},
      {"ew-resize", "SizeWE"},
      {"sb_h_double_arrow", "SizeWE"},
      {"nwse-resize", "SizeNWSE"},
      {"size_fdiag", "SizeNWSE"},
      {"nesw-resize", "SizeNESW"},
      {"size_bdiag", "SizeNESW"},
      {"move", "SizeAll"},
      {"fleur", "SizeAll"},
      {"up_arrow", "UpArrow"},
      {"pointer", "Hand"},
      {"hand2", "Hand"},
      {"e29285e634086352946a0e7090d73106", "Hand"},
      {"pin", "Pin"},
      {"person", "Person"},
  };
  // The count is asserted first because operator[] would insert a missing name with role 0, and
  // the check would then look at the table's first row instead of reporting the gap.
  for (const auto& [name, role] : expected) {
    ASSERT_TRUE(owner.count(name)) << name;
    EXPECT_EQ(CursorRoles()[owner[name]].registry_name, role) << name;
  }
}

TEST(CursorRoles, FilesAreKnownByTheirUsualNames) {
  // nullopt marks a name that must give no role. The others cover a folder before the name, mixed
  // case, a misspelling, and a name that begins with another role's word: Handwriting.cur is the
  // pen, not Hand.
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"Normal Select.ani", "Arrow"}, {"arrow.CUR", "Arrow"},        {"busy.ani", "Wait"},
      {"Working.ani", "AppStarting"}, {"IBeam.cur", "IBeam"},        {"unavailiable.cur", "No"},
      {"dgn1.cur", "SizeNWSE"},       {"Diagonal2.cur", "SizeNESW"}, {"horz.cur", "SizeWE"},
      {"sub/link.cur", "Hand"},       {"Handwriting.cur", "NWPen"},  {"readme.cur", std::nullopt},
  };
  for (const auto& [file, role] : cases) {
    const auto found = RoleOfFileName(file);
    // Both must agree on having a role before either is dereferenced; the assertion stops the test
    // when one has a role and the other has none.
    ASSERT_EQ(found.has_value(), role.has_value()) << file;
    if (role) {
      EXPECT_EQ(CursorRoles()[*found].registry_name, *role) << file;
    }
  }
}

// An installer as real ones are written: a misspelt string name, names in other cases, comments,
// a second scheme in another section.
constexpr std::string_view kInf =
    "; a scheme; with comments\r\n"
    "[Version]\r\nsignature=\"$CHICAGO$\"\r\n\r\n"
    "[DefaultInstall]\r\nCopyFiles = Scheme.Cur\r\nAddReg = Scheme.Reg, Wreg\r\n\r\n"
    "[scheme.reg]\r\n"
    "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"%10%\\%CUR_DIR%\\%pointer%,"
    "%10%\\%CUR_DIR%\\%help%,%10%\\%CUR_DIR%\\%work%,%10%\\%CUR_DIR%\\%busy%,,,,"
    "%10%\\%CUR_DIR%\\%unavailiable%\"\r\n"
    "[Other.Reg]\r\n"
    "hkey_current_user,\"control panel\\cursors\\schemes\",\"Second; "
    "scheme\",,\"C:\\x\\Text.cur\"\r\n"
    "[Wreg]\r\n"
    "HKCU,\"Control Panel\\Cursors\",Arrow,0x00020000,\"%10%\\%CUR_DIR%\\%pointer%\"\r\n"
    "[Strings]\r\n"
    "CUR_DIR = \"Cursors\\Test Scheme\"\r\n"
    "SCHEME_NAME = \"Test \"\"Scheme\"\"\"\r\n"
    "Pointer = \"Arrow.cur\"  ; the arrow\r\n"
    "help = \"help.cur\"\r\n"
    "work = \"working.ani\"\r\n"
    "busy = \"Busy.ani\"\r\n"
    "unavailable = \"no.cur\"\r\n";

TEST(SchemeInf, EverySchemeIsReadAsRealFilesWriteThem) {
  // The text is plain ASCII, so its UTF-16 form is the little-endian byte order mark and then each
  // character followed by a zero byte. The braces append two characters, the zero included, which
  // a string literal would drop.
  std::string utf16 = "\xFF\xFE";
  for (const char c : kInf) utf16 += {c, '\0'};
  // The same installer as bare text, with a UTF-8 byte order mark, and in UTF-16: the three must
  // parse alike.
  for (const std::string& text : {std::string(kInf), "\xEF\xBB\xBF" + std::string(kInf), utf16}) {
    const std::vector<CursorScheme> schemes = ParseSchemeInf(text);
    // Two, though AddReg does not list Other.Reg: the second scheme is found all the same. The
    // Arrow line in Wreg adds no third one, since scheme lines are present.
    ASSERT_EQ(schemes.size(), 2u);
    // A doubled quote inside a quoted string stands for one quote. The files below are bare names:
    // the folder part, here %10% and %CUR_DIR%, is dropped.
    EXPECT_EQ(schemes[0].name, "Test \"Scheme\"");
    EXPECT_EQ(schemes[0].files[Role("Arrow")], "Arrow.cur");
    EXPECT_EQ(schemes[0].files[Role("Help")], "help.cur");
    EXPECT_EQ(schemes[0].files[Role("AppStarting")], "working.ani");
    EXPECT_EQ(schemes[0].files[Role("Wait")], "Busy.ani");
    // Position in the list decides the role. After busy come three empty fields, IBeam's among
    // them, and then the eighth, which is No. A list that ends early, as before Person, leaves the
    // remaining roles empty too.
    EXPECT_EQ(schemes[0].files[Role("IBeam")], "");
    EXPECT_EQ(schemes[0].files[Role("No")], "no.cur");  // %unavailiable% as unavailable
    EXPECT_EQ(schemes[0].files[Role("Person")], "");
    // The semicolon is inside quotes, so it belongs to the name and starts no comment.
    EXPECT_EQ(schemes[1].name, "Second; scheme");
    EXPECT_EQ(schemes[1].files[Role("Arrow")], "Text.cur");
  }
  // Without a scheme line, the roles set one by one make the scheme.
  const std::vector<CursorScheme> single = ParseSchemeInf(
      "[Wreg]\nHKCU,\"Control Panel\\Cursors\",,0x00020000,\"Mine\"\n"
      "HKCU,\"Control Panel\\Cursors\",IBEAM,0x00020000,\"%10%\\Cursors\\beam.cur\"\n");
  ASSERT_EQ(single.size(), 1u);
  // The value with an empty name, the key's default, gives the scheme its name; IBEAM finds its
  // role in spite of its case.
  EXPECT_EQ(single[0].name, "Mine");
  EXPECT_EQ(single[0].files[Role("IBeam")], "beam.cur");
  EXPECT_TRUE(ParseSchemeInf("[Version]\nsignature=x\n").empty());
}

// Straight RGBA with every kind of alpha: clear, opaque and between.
std::vector<std::uint8_t> Picture(std::int32_t side, std::uint32_t seed) {
  std::vector<std::uint8_t> rgba;
  for (std::int32_t i = 0; i < side * side; ++i) {
    // Seven steps through the remainders of five, so any five neighbouring pixels include one
    // clear and one opaque. With seed 1, pixel 0 has k = 31 and is (31, 3, 224, 255), pixel 1 has
    // k = 38 and alpha 494 cut to 238, and pixel 2 has k = 45 and alpha 0.
    const std::uint32_t k = static_cast<std::uint32_t>(i) * 7 + seed * 31;
    const std::uint8_t alpha = k % 5 == 0   ? 0
                               : k % 5 == 1 ? 255
                                            : static_cast<std::uint8_t>(k * 13);
    // The casts keep the low byte, so large k wraps round. A clear pixel still has colour here,
    // which premultiplying turns to zero.
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 3),
                             static_cast<std::uint8_t>(255 - k), alpha});
  }
  return rgba;
}

// What is needed to make one image of a source file and later to check it: the pixels are not
// stored, as Picture gives them again from side and seed.
struct SourceImage {
  std::int32_t side;
  std::int32_t hot_x, hot_y;
  formats::IconStorage storage;
  std::uint32_t seed;
};

// Builds writer input from the descriptions. Each image is given a bare pointer to its pixels,
// which live in keep, so the caller must hold keep until the writer is done with the images.
std::vector<formats::IconImage> Images(std::span<const SourceImage> sources,
                                       std::vector<std::vector<std::uint8_t>>& keep) {
  std::vector<formats::IconImage> images;
  for (const SourceImage& s : sources) {
    // keep may reallocate as it grows, but that moves the inner vectors without moving their
    // buffers, so pointers taken for earlier images stay good.
    keep.push_back(Picture(s.side, s.seed));
    formats::IconImage image;
    // Rows are packed: the stride is four bytes a pixel, 128 for a side of 32.
    image.rgba = {keep.back().data(), s.side, s.side, std::ptrdiff_t{s.side} * 4, 32};
    image.storage = s.storage;
    image.hot_spot_x = s.hot_x;
    image.hot_spot_y = s.hot_y;
    images.push_back(image);
  }
  return images;
}

// Two sizes, one in each storage form. The hot spots differ in x and y, so swapped coordinates
// would show, and the seeds differ, so an image taken from the wrong size would too.
constexpr SourceImage kArrow[] = {{32, 5, 9, formats::IconStorage::Bitmap, 1},
                                  {48, 8, 14, formats::IconStorage::Png, 2}};
// Three frames of 32 pixels, the second stored as a bitmap; steps 0, 1, 2, 1.
constexpr SourceImage kBusyFrames[] = {{32, 16, 16, formats::IconStorage::Png, 3},
                                       {32, 16, 16, formats::IconStorage::Bitmap, 4},
                                       {32, 16, 16, formats::IconStorage::Png, 5}};
// One duration a step, not a frame: frame 1 is shown twice, for 7 jiffies and then for 11. The
// four values differ so that steps out of order are noticed.
constexpr std::uint32_t kBusyJiffies[] = {5, 7, 9, 11};
constexpr std::int32_t kBusySequence[] = {0, 1, 2, 1};

std::vector<std::uint8_t> ArrowFile() {
  std::vector<std::vector<std::uint8_t>> keep;
  // keep is a local, which is enough because the writer has returned its bytes before keep is
  // destroyed.
  return formats::WriteIconFile(formats::IconFileType::Cursor, Images(kArrow, keep)).bytes;
}

std::vector<std::uint8_t> BusyFile() {
  std::vector<std::vector<std::uint8_t>> keep;
  formats::AnimationContent content;
  for (const SourceImage& frame : kBusyFrames) {
    // Each frame holds a single image, passed as a span of one over the loop's reference. The
    // reference is to the constant array, not to a copy.
    content.frames.push_back(Images(std::span(&frame, 1), keep));
  }
  // Pairs the two arrays by index, so they must have the same length: four steps over three
  // frames.
  for (std::size_t k = 0; k < std::size(kBusySequence); ++k) {
    content.steps.push_back({kBusySequence[k], kBusyJiffies[k]});
  }
  return formats::WriteAnimatedCursor(content).bytes;
}

// The scheme folder: the installer, its files in other cases than it names them, and a
// cursor the installer does not name, found by its usual name.
std::string WriteScheme(const ScratchDir& scratch) {
  fs::create_directories(scratch.Path("scheme/sub"));
  scratch.Write("scheme/install.inf", {kInf.begin(), kInf.end()});
  // The installer also names help.cur, working.ani and no.cur. They are left out on purpose: the
  // import and tool tests expect those roles to be missing.
  scratch.Write("scheme/arrow.CUR", ArrowFile());
  scratch.Write("scheme/sub/BUSY.ani", BusyFile());
  scratch.Write("scheme/Text Select.cur", ArrowFile());
  return scratch.Path("scheme/install.inf");
}

// Puts a theme or an exported scheme on disk. An ASSERT in here ends this helper and not the test
// that called it, which goes on with the failure recorded.
void WriteThemeFiles(const fs::path& folder, const ThemeFiles& files) {
  for (const auto& file : files.files) {
    fs::create_directories((folder / file.path).parent_path());
    ASSERT_TRUE(test_support::WriteFileBytes((folder / file.path).string(), file.bytes));
  }
  // Links come after the files, because making a link does not make its folder; cursors/ exists
  // once a cursor file is written. The target is used as it stands, relative to the link's own
  // folder.
  for (const auto& link : files.links) fs::create_symlink(link.target, folder / link.path);
}

// Packs straight RGBA into one premultiplied word a pixel, the form XCursor images hold. Pictures
// are compared in this form because the colour under a clear pixel does not survive it. The
// input's length must be a multiple of four.
std::vector<std::uint32_t> Premultiplied(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    pixels.push_back(formats::PremultipliedArgb(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]));
  }
  return pixels;
}

// Looks among the regular files and not the links, so a name that exists as a link gives null. The
// pointer is into the theme and lasts as long as its file list is unchanged.
const ThemeFiles::File* FileOf(const ImportedTheme& theme, const std::string& path) {
  for (const auto& file : theme.files.files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

TEST(ThemeImport, EachRoleAtEverySizeFromItsBestImage) {
  ScratchDir scratch;
  ImportOptions options;
  options.sizes = {24, 32, 48};
  const ThemeImport result = ImportCursorScheme(WriteScheme(scratch), options);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.themes.size(), 2u);
  const ImportedTheme& theme = result.themes[0];
  EXPECT_EQ(theme.name, "Test \"Scheme\"");
  // The quotes of the name become underscores in the folder's name, while the name itself keeps
  // them.
  EXPECT_EQ(theme.folder, "Test _Scheme_");
  // Arrow and busy by the names the installer gives, text by its usual name; help, working and
  // unavailable named but not there.
  std::vector<std::size_t> found;
  // Turns the list of missing roles into the list of those found, in table order. The expected
  // list below must therefore follow the table too: Arrow, Wait, IBeam.
  for (std::size_t role = 0; role < kRoleCount; ++role) {
    if (std::find(theme.missing.begin(), theme.missing.end(), role) == theme.missing.end()) {
      found.push_back(role);
    }
  }
  EXPECT_EQ(found, (std::vector<std::size_t>{Role("Arrow"), Role("Wait"), Role("IBeam")}));
  EXPECT_THAT(theme.problems, testing::Contains(testing::HasSubstr("help.cur is not there")));
  const ThemeFiles::File* index = FileOf(theme, "index.theme");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(
      std::string(index->bytes.begin(), index->bytes.end()),
      "[Icon Theme]\nName=Test \"Scheme\"\nComment=The Windows cursor scheme Test \"Scheme\"\n"
      "Inherits=Adwaita\n");

  const ThemeFiles::File* arrow = FileOf(theme, "cursors/default");
  ASSERT_NE(arrow, nullptr);
  const formats::XcursorRead read = formats::ReadXcursor(arrow->bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.content.images.size(), 3u);
  // 24 from the 32 (the smallest at least as large), its hot spot's centre scaled: 5.5 x 0.75 is
  // 4.125, in pixel 4; 9.5 x 0.75 is 7.125, in pixel 7. 32 and 48 are their own images.
  const struct {
    std::int32_t side, hot_x, hot_y;
    const SourceImage* same;
  } expected[] = {{24, 4, 7, nullptr}, {32, 5, 9, &kArrow[0]}, {48, 8, 14, &kArrow[1]}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const XcursorImage& image = read.content.images[i];
    EXPECT_EQ(image.nominal_size, static_cast<std::uint32_t>(expected[i].side));
    EXPECT_EQ(image.width, expected[i].side);
    EXPECT_EQ(image.hot_spot_x, expected[i].hot_x) << expected[i].side;
    EXPECT_EQ(image.hot_spot_y, expected[i].hot_y) << expected[i].side;
    // The 24 is drawn by scaling and has no source to equal, so for it the size and hot spot are
    // checked but not the pixels.
    if (expected[i].same != nullptr) {
      EXPECT_EQ(image.pixels,
                Premultiplied(Picture(expected[i].same->side, expected[i].same->seed)))
          << expected[i].side;
    }
  }
  // The animation: at every size one image a step, in sequence order, its rate in milliseconds.
  const formats::XcursorRead busy = formats::ReadXcursor(FileOf(theme, "cursors/wait")->bytes);
  ASSERT_TRUE(busy.ok()) << busy.error;
  ASSERT_EQ(busy.content.images.size(), 3 * std::size(kBusySequence));
  for (std::size_t i = 0; i < busy.content.images.size(); ++i) {
    // Images are grouped by size, with the steps in order inside each group: image 5 of the 12 is
    // step 1 of the second size.
    const std::size_t step = i % std::size(kBusySequence);
    const XcursorImage& image = busy.content.images[i];
    // A jiffy is a sixtieth of a second, 50/3 ms, and adding 1 before the division rounds to the
    // nearest: 5 jiffies give 251 / 3 = 83, and 7 give 351 / 3 = 117.
    EXPECT_EQ(image.delay, (kBusyJiffies[step] * 50 + 1) / 3) << i;
    // The frames are 32 pixels wide, so at 24 and 48 the pixels are scaled ones and cannot be
    // compared with the source.
    if (image.width == 32) {
      EXPECT_EQ(image.pixels, Premultiplied(Picture(32, kBusyFrames[kBusySequence[step]].seed)))
          << i;
    }
  }
  // Every other name a link to the role's file.
  std::set<std::string> links;
  for (const auto& link : theme.files.links) {
    links.insert(link.path + " -> " + link.target);
  }
  EXPECT_TRUE(links.count("cursors/left_ptr -> default"));
  EXPECT_TRUE(links.count("cursors/watch -> wait"));
  EXPECT_TRUE(links.count("cursors/xterm -> text"));
  // No file was found for Hand, so its names must get no links, which would point at nothing.
  EXPECT_FALSE(links.count("cursors/hand2 -> pointer"));
}

TEST(ThemeImport, AFolderWithoutAnInstallerIsMappedByFileNames) {
  ScratchDir scratch;
  fs::create_directories(scratch.Path("loose"));
  scratch.Write("loose/Normal Select.cur", ArrowFile());
  scratch.Write("loose/Link.cur", ArrowFile());
  // Four bytes are too few for a cursor. Such a file must not stop the import of the two good ones
  // beside it.
  scratch.Write("loose/broken.cur", {0, 0, 2, 0});
  ImportOptions options;
  options.sizes = {32};
  options.name = "Loose";
  const ThemeImport result = ImportCursorScheme(scratch.Path("loose"), options);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.themes.size(), 1u);
  EXPECT_EQ(result.themes[0].name, "Loose");
  EXPECT_EQ(result.themes[0].missing.size(), kRoleCount - 2);
  EXPECT_NE(FileOf(result.themes[0], "cursors/pointer"), nullptr);

  const ThemeImport none = ImportCursorScheme(scratch.Path("nothing"), options);
  EXPECT_THAT(none.error, testing::HasSubstr("neither an .inf file nor a folder"));
  std::string many = "[Scheme.Reg]\n";
  // 65 schemes with different names, S0 to S64: one more than the limit. The file is written after
  // the folder was imported, so it does not affect that result.
  for (int k = 0; k < 65; ++k) {
    many += "HKCU,\"Control Panel\\Cursors\\Schemes\",\"S" + std::to_string(k) + "\",,\"a.cur\"\n";
  }
  const ThemeImport too_many =
      ImportCursorScheme(scratch.Write("loose/many.inf", {many.begin(), many.end()}), options);
  EXPECT_THAT(too_many.error, testing::HasSubstr("sets up 65 cursor schemes, more than the 64"));
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // Inside single quotes the shell treats nothing as special but the closing quote. A quote in the
  // text therefore closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'. Theme folders here have spaces, which need this.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the shell command; its exit status, its standard output and error in output.
int RunShell(const std::string& command, std::string& output) {
  // The redirection applies to the last command of the string, so callers should pass one command
  // and no list.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  output.clear();
  char buffer[65536];
  // Reads to the end of the output before pclose, so the command is never left writing to a closed
  // pipe. A read of zero bytes ends the loop.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status. -1 cannot be mistaken for one, as those run
  // from 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "width height xhot yhot pixels...", as xfixes_probe prints an image.
std::string ServerLine(const XcursorImage& image) {
  std::string line = std::to_string(image.width) + " " + std::to_string(image.height) + " " +
                     std::to_string(image.hot_spot_x) + " " + std::to_string(image.hot_spot_y);
  // Room for the space, eight digits and the terminating zero, exactly. The leading zeros matter:
  // a clear pixel is 00000000 in the probe's output as well.
  char hex[10];
  for (const std::uint32_t pixel : image.pixels) {
    std::snprintf(hex, sizeof hex, " %08x", pixel);
    line += hex;
  }
  return line;
}

// The imported theme through the X cursor library, every name at every size; then exported and
// read back as Windows cursors.
TEST(ThemeImport, TheXLibraryFindsEveryNameAndAnExportGivesTheSourceBack) {
  ScratchDir scratch;
  ImportOptions options;
  options.sizes = {24, 32, 48};
  options.name = "Proof";
  fs::create_directories(scratch.Path("one"));
  scratch.Write("one/arrow.cur", ArrowFile());
  scratch.Write("one/busy.ani", BusyFile());
  const ThemeImport result = ImportCursorScheme(scratch.Path("one"), options);
  ASSERT_TRUE(result.ok()) << result.error;
  const fs::path icons = scratch.Path("icons");
  // The library looks for a theme by its folder's name under the search path, so the folder must
  // be Proof, the name asked for below.
  WriteThemeFiles(icons / "Proof", result.themes[0].files);

  for (const std::size_t role : {Role("Arrow"), Role("Wait")}) {
    const auto& names = CursorRoles()[role].x_names;
    // The role's first name is the real file and the others link to it, so this one reading is
    // what each name should give.
    const formats::XcursorRead ours = formats::ReadXcursor(
        test_support::ReadBytes((icons / "Proof/cursors" / names[0]).string()));
    ASSERT_TRUE(ours.ok());
    for (const std::string_view name : names) {
      for (const std::int32_t size : options.sizes) {
        const auto seen = test_support::XcursorLibraryThemeImages(icons.string(), "Proof",
                                                                  std::string(name), size);
        std::vector<XcursorImage> expected;
        // The sizes asked for are all in the file, so the library should return the images of
        // exactly that nominal size: one for the arrow, four for the animation.
        for (const XcursorImage& image : ours.content.images) {
          if (image.nominal_size == static_cast<std::uint32_t>(size)) expected.push_back(image);
        }
        // Stops the test when the counts differ, since the loop below indexes expected by the
        // length of seen.
        ASSERT_EQ(seen.size(), expected.size()) << name << " at " << size;
        for (std::size_t i = 0; i < seen.size(); ++i) {
          EXPECT_EQ(seen[i].width, expected[i].width) << name;
          EXPECT_EQ(seen[i].hot_spot_x, expected[i].hot_spot_x) << name;
          EXPECT_EQ(seen[i].hot_spot_y, expected[i].hot_spot_y) << name;
          EXPECT_EQ(seen[i].delay, expected[i].delay) << name;
          EXPECT_EQ(seen[i].pixels, expected[i].pixels) << name << " at " << size;
        }
      }
    }
  }

  // The display server, given the theme's cursors by name at two sizes, shows our images.
  if (std::string(MORVANE_XVFB_RUN).empty()) {
    // A message and not a skip, because a skip would return from the test and leave the export
    // below unchecked.
    std::cout << "xvfb-run is not installed: the display server's view is not checked\n";
  } else {
    for (const std::int32_t size : {32, 48}) {
      std::string output;
      // -a lets xvfb-run choose a free display number, so runs side by side do not collide. The
      // three names all belong to the arrow, hence three equal lines below.
      ASSERT_EQ(
          RunShell(Quoted(MORVANE_XVFB_RUN) + " -a env XCURSOR_PATH=" + Quoted(icons.string()) +
                       " XCURSOR_THEME=Proof XCURSOR_SIZE=" + std::to_string(size) + " " +
                       Quoted(MORVANE_XFIXES_PROBE) + " default left_ptr top_left_arrow",
                   output),
          0)
          << output;
      const formats::XcursorRead arrow =
          formats::ReadXcursor(test_support::ReadBytes((icons / "Proof/cursors/default").string()));
      const auto image = std::find_if(arrow.content.images.begin(), arrow.content.images.end(),
                                      [&](const XcursorImage& i) { return i.width == size; });
      ASSERT_NE(image, arrow.content.images.end());
      const std::string line = ServerLine(*image);
      // The whole output is compared, and RunShell mixes standard error into it, so a warning from
      // the probe or the server fails this too.
      EXPECT_EQ(output, line + "\n" + line + "\n" + line + "\n") << "at " << size;
    }
  }

  const ThemeExport exported = ExportCursorTheme((icons / "Proof").string(), "");
  ASSERT_TRUE(exported.ok()) << exported.error;
  EXPECT_EQ(exported.missing.size(), kRoleCount - 2);
  const fs::path windows = scratch.Path("windows");
  WriteThemeFiles(windows, exported.files);
  // The installer names both files as the scheme "Proof", and reads back so.
  const std::vector<std::uint8_t> inf = test_support::ReadBytes((windows / "install.inf").string());
  const std::vector<CursorScheme> schemes =
      ParseSchemeInf({reinterpret_cast<const char*>(inf.data()), inf.size()});
  ASSERT_EQ(schemes.size(), 1u);
  EXPECT_EQ(schemes[0].name, "Proof");
  // The exporter gives files its own names: what was imported from arrow.cur comes out as
  // pointer.cur.
  EXPECT_EQ(schemes[0].files[Role("Arrow")], "pointer.cur");
  EXPECT_EQ(schemes[0].files[Role("Wait")], "busy.ani");
  EXPECT_EQ(schemes[0].files[Role("Help")], "");

  // The arrow: its source sizes with the source's pixels and hot spots.
  IconDocument arrow({});
  arrow.Clear();
  ASSERT_TRUE(arrow.LoadIconFile((windows / "pointer.cur").string()));
  // Three and not the source's two: the 24 drawn by the import is exported like the others. The
  // loop below compares the two that have a source.
  ASSERT_EQ(arrow.Images()->Count(), 3);
  for (const SourceImage& source : kArrow) {
    bool seen = false;
    // ItemAt counts from 1, so the last index is the count itself.
    for (std::int32_t i = 1; i <= arrow.Images()->Count(); ++i) {
      const auto image = arrow.Images()->ItemAt(i);
      if (image->Width() != source.side) continue;
      seen = true;
      EXPECT_EQ(image->HotSpotX(), source.hot_x);
      EXPECT_EQ(image->HotSpotY(), source.hot_y);
      // Straight colours cannot be had back exactly from the premultiplied ones of the theme, so
      // both sides are premultiplied before they are compared.
      EXPECT_EQ(Premultiplied(PictureOf(*image).pixels),
                Premultiplied(Picture(source.side, source.seed)));
    }
    // Without this, a size absent from the file would pass unnoticed, as the loop would skip each
    // image.
    EXPECT_TRUE(seen) << source.side;
  }
  // The animation: a frame a step, each lasting the source's step within a jiffy.
  IconDocument busy({});
  busy.Clear();
  ASSERT_TRUE(busy.LoadIconFile((windows / "busy.ani").string()));
  const auto animation = busy.Animation();
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->steps.size(), std::size(kBusySequence));
  for (std::size_t k = 0; k < animation->steps.size(); ++k) {
    // The durations went to whole milliseconds and back, and each way rounds; 5 jiffies become 83
    // ms, which is 4.98 jiffies.
    EXPECT_NEAR(animation->steps[k].jiffies, kBusyJiffies[k], 1) << k;
    const auto& frame = animation->frames[animation->steps[k].frame];
    for (const std::string& id : frame.image_ids) {
      const auto image = busy.Images()->ItemByKey(id);
      if (image->Width() != 32) continue;
      EXPECT_EQ(Premultiplied(PictureOf(*image).pixels),
                Premultiplied(Picture(32, kBusyFrames[kBusySequence[k]].seed)))
          << k;
    }
  }
}

// The tool: a scheme of two into two themes, one of them back to a scheme, one cursor each way.
TEST(ThemeTool, ImportExportAndConvert) {
  const std::string cli = MORVANE_CLI;
  // Comes before any file is written: without the tool there is nothing here to run.
  if (cli.empty()) GTEST_SKIP() << "the tool is not built";
  ScratchDir scratch;
  const std::string inf = WriteScheme(scratch);
  const std::string out = scratch.Path("themes");
  std::string output;
  ASSERT_EQ(RunShell(Quoted(cli) + " theme import " + Quoted(inf) + " -o " + Quoted(out) +
                         " --sizes 24,32",
                     output),
            0)
      << output;
  EXPECT_THAT(output, testing::HasSubstr("Test \"Scheme\": Help Select: help.cur is not there"));
  EXPECT_THAT(output,
              testing::HasSubstr(out + "/Test _Scheme_: Test \"Scheme\", 3 roles at sizes 24,32"));
  EXPECT_THAT(
      output,
      testing::HasSubstr(
          "not found (from Adwaita): Help Select, Working in Background, Precision Select"));
  const fs::path theme = fs::path(out) / "Test _Scheme_";
  // symlink_status looks at the entry itself. A plain is_regular_file on the path would follow a
  // link and be true for left_ptr as well.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(theme / "cursors/default")));
  EXPECT_TRUE(fs::is_symlink(theme / "cursors/left_ptr"));
  EXPECT_TRUE(fs::is_regular_file(fs::path(out) / "Second; scheme/index.theme"));

  const std::string windows = scratch.Path("windows");
  ASSERT_EQ(
      RunShell(Quoted(cli) + " theme export " + Quoted(theme.string()) + " -o " + Quoted(windows),
               output),
      0)
      << output;
  for (const char* file : {"install.inf", "pointer.cur", "busy.ani", "text.cur"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(windows) / file)) << file;
  }

  const std::string xcursor = scratch.Path("busy");
  // The output's name has no extension and an XCursor file results; below, a name ending in .ani
  // gives an animated cursor.
  ASSERT_EQ(
      RunShell(Quoted(cli) + " convert " + Quoted(windows + "/busy.ani") + " " + Quoted(xcursor),
               output),
      0)
      << output;
  const formats::XcursorRead busy = formats::ReadXcursor(test_support::ReadBytes(xcursor));
  ASSERT_TRUE(busy.ok()) << busy.error;
  EXPECT_EQ(busy.content.images.size(), 2 * std::size(kBusySequence));  // 24 and 32, a step each
  const std::string back = scratch.Path("back.ani");
  ASSERT_EQ(RunShell(Quoted(cli) + " convert " + Quoted(xcursor) + " " + Quoted(back), output), 0)
      << output;
  IconDocument document({});
  document.Clear();
  ASSERT_TRUE(document.LoadIconFile(back));
  ASSERT_NE(document.Animation(), nullptr);
  EXPECT_EQ(document.Animation()->steps.size(), std::size(kBusySequence));

  // info gives an XCursor file's nominal sizes and comments.
  const formats::XcursorContent commented{
      {formats::XcursorImage{24, 20, 20, 1, 1, 0, std::vector<std::uint32_t>(400, 0xFF000000)},
       formats::XcursorImage{32, 30, 30, 2, 2, 0, std::vector<std::uint32_t>(900, 0xFF000000)}},
      {{formats::XcursorCommentKind::Copyright, "\u00a9 me"}, {formats::XcursorCommentKind::Other, "two\nlines"}}};
  // The images are 20 and 30 pixels wide under nominal sizes 24 and 32, so a listing of widths in
  // place of nominal sizes would fail the checks below.
  const std::string commented_path = scratch.Write("commented", formats::WriteXcursor(commented).bytes);
  ASSERT_EQ(RunShell(Quoted(cli) + " info --json " + Quoted(commented_path), output), 0) << output;
  EXPECT_THAT(output, testing::HasSubstr("\"Storage\": \"xcursor\""));
  EXPECT_THAT(output, testing::HasSubstr("\"XCursor\": {\"NominalSizes\": [24, 32], \"Comments\": "
                                         "[{\"Kind\": \"copyright\", \"Text\": \"\u00a9 me\"}, "
                                         "{\"Kind\": \"comment\", \"Text\": \"two\\nlines\"}]}"));
  // The plain listing escapes the line break inside a comment, as the JSON does, so each comment
  // stays on one line.
  ASSERT_EQ(RunShell(Quoted(cli) + " info " + Quoted(commented_path), output), 0) << output;
  EXPECT_THAT(output, testing::HasSubstr("  XCursor file, nominal sizes: 24, 32\n  copyright: \u00a9 me\n"
                                         "  comment: two\\nlines\n"));

  const struct {
    std::string args;
    // 1 when the arguments are understood but the work is refused, 2 when the command line itself
    // is wrong.
    int status;
    const char* line;
  } refusals[] = {
      {"convert " + Quoted(xcursor) + " " + Quoted(scratch.Path("x.cur")), 1,
       "animates: OUT should be a .ani file"},
      {"convert " + Quoted(xcursor) + " " + Quoted(xcursor), 1, "is the input itself"},
      {"theme import " + Quoted(scratch.Path("none")) + " -o " + Quoted(out), 1,
       "neither an .inf file nor a folder"},
      {"theme import " + Quoted(inf), 2, "import needs -o THEME_DIR"},
      {"theme import " + Quoted(inf) + " -o x --sizes 24,0", 2,
       "--sizes wants different sides from 1 to 1024"},
      {"theme export " + Quoted(windows) + " -o x", 1, "is not a cursor theme"},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(RunShell(Quoted(cli) + " " + r.args, output), r.status) << r.args;
    EXPECT_THAT(output, testing::HasSubstr(r.line)) << r.args;
    // One line break means one line of message, with no usage text or second complaint after it.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  }
}

TEST(CursorConvert, AnAnimationTooLargeAtTheSizesIsRefusedBeforeItIsDrawn) {
  // 20000 steps of one 32-pixel frame: 80 MB at 32, 80 GB at 1024.
  std::vector<std::vector<std::uint8_t>> keep;
  formats::AnimationContent content;
  content.frames.push_back(Images(std::span(kBusyFrames, 1), keep));
  // The steps all show frame 0, so the file stays small while the output, which holds an image for
  // each step, does not.
  content.steps.assign(20000, {0, 1});
  IconDocument document({});
  document.Clear();
  ASSERT_TRUE(document.LoadIconData(formats::WriteAnimatedCursor(content).bytes));
  const std::int32_t huge[] = {1024};
  const CursorImages refused = XcursorOfDocument(document, huge);
  EXPECT_THAT(refused.error,
              testing::HasSubstr("20000 steps at these sizes need more than the 512 MiB"));
  // A refusal leaves no partial result: the images are empty when the error is set.
  EXPECT_TRUE(refused.content.images.empty());
  // At 16 the same steps need 20000 x 16 x 16 x 4 bytes, about 20 MB, well under the limit.
  const std::int32_t small[] = {16};
  EXPECT_TRUE(XcursorOfDocument(document, small).ok());
}

TEST(CursorConvert, HotSpotsScaleByTheCentreOfTheirPixel) {
  const struct {
    // The centre of the pixel is scaled and rounded down: 31 of 32 at 256 is 31.5 x 8 = 252, where
    // scaling the corner would give 248. A hot spot outside the image, 10 of 10, is held to the
    // last pixel, 9.
    std::int32_t hot, from, to, expected;
  } cases[] = {
      {0, 32, 24, 0},   {31, 32, 24, 23},     {5, 32, 48, 8}, {3, 32, 64, 7},
      {16, 32, 24, 12}, {10, 10, 10, 10 - 1}, {1, 3, 1, 0},   {31, 32, 256, 252},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaledHotSpot(c.hot, c.from, c.to), c.expected)
        << c.hot << " of " << c.from << " at " << c.to;
  }
  // Rounds to the nearest jiffy. 83 is what the import writes for 5 jiffies, so that duration
  // survives the round trip; 91 and 92 lie on either side of a half.
  EXPECT_EQ(JiffiesOfMilliseconds(83), 5u);  // 4.98
  EXPECT_EQ(JiffiesOfMilliseconds(91), 5u);  // 5.46
  EXPECT_EQ(JiffiesOfMilliseconds(92), 6u);  // 5.52
}

}  // namespace
}  // namespace morvane::themes
