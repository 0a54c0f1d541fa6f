// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string_view>

#include "automation/scratch.h"
#include "cli/bag_file.h"
#include "support/icon_file_builder.h"

namespace morvane::cli {
namespace {

using automation::testing_files::Scratch;
using automation::testing_files::TenId;
using automation::testing_files::TenImages;
using test_support::IconFileBuilder;

// Runs scripts through ExecuteScript and compares what they print, which errors they report and
// the status they return. A test passes its script to Run(), which puts real paths in place of the
// bracketed names, feeds the text through string streams and returns a Transcript. Settings do not
// carry over from one run to the next, while files in the scratch folder do. Bag files are also
// read back with ReadBagFile, and pictures as raw bytes.
struct Transcript {
  std::string out, err;
  int status;
};

// Scripts name the test's files as {ten}, {pair}, {twins} and {bag}.
class ScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    // {bag} is a path only: the file comes into being when a script writes it. The twins are equal
    // in size and depth, so the second gets an ID with -2 appended.
    paths_ = {
        {"{ten}", files_.Write("ten.ico", TenImages())},
        {"{pair}",
         files_.Write("pair.ico", IconFileBuilder().Image(32, 32, 8).Image(16, 16, 8).Build())},
        {"{twins}",
         files_.Write("twins.ico", IconFileBuilder().Image(32, 32, 8).Image(32, 32, 8).Build())},
        {"{bag}", files_.Path("saved.bag")},
    };
  }

  Transcript Run(std::string script, bool strict = false) {
    for (const auto& [name, path] : paths_) {
      // Searches from the start after each replacement until the name is gone, which ends because
      // a path does not contain the bracketed names.
      for (std::size_t at; (at = script.find(name)) != std::string::npos;) {
        script.replace(at, name.size(), path);
      }
    }
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = ExecuteScript(in, out, err, {.strict = strict});
    return {out.str(), err.str(), status};
  }

  Scratch files_;
  std::vector<std::pair<std::string, std::string>> paths_;
};

// Each row is a whole script with its exact output. ThumbSize = 70000 overflows because an Integer
// has 16 bits. In the events script Y 127 is the middle of row 2, and the Down key after !events
// off still moves the selection, to image 4. Queued statements print ahead of "after", so they ran
// within the SelectedItem assignment.
TEST_F(ScriptTest, Transcripts) {
  // In the scroll case row 7 begins at 10 + 6 * 87 = 532 in a list 10 + 10 * 87 = 880 high. At its
  // end the 300 pixel client area shows from 580 on, hence ThumbTop -48, and the last label ends
  // 10 above the bottom, at 290. Thumbnails(1) is the first row on screen, not the first image.
  const struct {
    const char* name;
    std::string script, out, err;
  } cases[] = {
      {"the images of a 32 and 16 file by their display index",
       "Filename = \"{pair}\"\n"
       "? ItemsCount\n"
       "? GetItemIndex(\"01601608\")\n"
       "? GetItemIndex(\"03203208\")\n"
       "? getitemindex(\"3203208\")\n",
       "2\n1\n2\n0\n", ""},
      {"an index of 2.5 selects display index 3",
       "Filename = \"{ten}\"\nSelectedItem = 2.5\n? SelectedItem.ID\n? "
       "GetItemIndex(SelectedItem.ID)\n? Images(GetItemIndex(SelectedItem.ID)).Selected\n",
       TenId(3) + "\n3\nTrue\n", ""},
      {"the first row of the ten images at the end of the list",
       "Filename = \"{ten}\"\n!scroll 7\n? VisibleFirst\n? Thumbnails(1).ThumbTop\n"
       "? Thumbnails(1)\n? Thumbnails(Thumbnails.Count).LabelBottom\n",
       "7\n-48\n" + TenId(7) + "\n290\n", ""},
      {"a drag of the scroll box", "Filename = \"{ten}\"\n!drag 3\n? VisibleFirst\n? VisibleLast\n",
       "4\n7\n", ""},
      {"a saved bag holds only what differs from the defaults",
       "ThumbSize = 48\n!bag write\n!bag write {bag}\nThumbSize = 60\n? ThumbSize\n!bag read "
       "{bag}\n? ThumbSize\n",
       "ThumbSize=Integer:48\n60\n48\n", ""},
      {"by name and by reference",
       "Filename = \"{ten}\"\nSet SelectedItem = Images(4)\n? SelectedItem.Width\n"
       "EnsureVisible \"" +
           TenId(9) +
           "\"\n? VisibleLast\nImages(1).Text = \"first\"\n"
           "? Images(\"" +
           TenId(1) + "\").Text\n",
       "23\n10\nfirst\n", ""},
      {"literals",
       "? \"say \"\"hi\"\"\"  ' a comment\n? &HFF\n? -2.5\n? -ThumbSize\n? 1E3\n? True\n"
       "? Nothing\n? Null\n? SelectedItem\n",
       "say \"hi\"\n255\n-2.5\n-60\n1000\nTrue\nNothing\nNull\nNothing\n", ""},
      {"errors name their line, and the script goes on",
       "? Foo\nThumbSize = \"big\"\nThumbSize = 70000\nItemsCount = 3\n? SelectedItem.ID\n"
       "? GetItemIndex()\n? Images(1, 2)\n!wave\n!size 10\n? ThumbSize & 1\n? ThumbSize\n",
       "60\n",
       "line 1: unknown name 'Foo'\nline 2: type mismatch\nline 3: overflow\n"
       "line 4: member not found\nline 5: object required\nline 6: argument not optional\n"
       "line 7: wrong number of arguments\nline 8: unknown directive '!wave'\n"
       "line 9: usage: !size W H\nline 10: syntax error: unexpected '&'\n"},
      {"each directive given the wrong words answers with its usage",
       "!size 0 5\n!mouse left 1 0 4 4\n!key sideways 40 0\n!wheel\n!scroll 1 2\n!drag x\n"
       "!events maybe\n!usermode\n!font  ' a comment only\n!bag\n!png\n!dblclick now\n",
       "",
       "line 1: usage: !size W H\nline 2: usage: !mouse move|down|up BUTTON SHIFT X Y\n"
       "line 3: usage: !key down|up KEYCODE SHIFT\nline 4: usage: !wheel DELTA\n"
       "line 5: usage: !scroll VALUE\nline 6: usage: !drag VALUE\n"
       "line 7: usage: !events on|off\nline 8: usage: !usermode on|off\n"
       "line 9: usage: !font FAMILY\nline 10: usage: !bag read FILE, !bag write [FILE]\n"
       "line 11: usage: !png FILE\nline 12: usage: !dblclick\n"},
      {"events by name with their arguments",
       "Filename = \"{ten}\"\n!events on\n!mouse move 0 0 40 127\n!mouse down 1 0 40 127\n"
       "!mouse up 1 0 40 127\n!key down 40 0\n!events off\n!key down 40 0\n? SelectedItem.ID\n",
       "event MouseMove Button=0 Shift=0 X=40 Y=127\nevent HitTest Img=" + TenId(2) +
           "\nevent MouseDown Img=" + TenId(2) +
           " Button=1 Shift=0 X=40 Y=127\n"
           "event SelChanged Img=" +
           TenId(2) + "\nevent MouseUp Img=" + TenId(2) +
           " Button=1 Shift=0 X=40 Y=127\nevent Click Img=" + TenId(2) + "\nevent SelChanged Img=" +
           TenId(3) + "\nevent KeyDown KeyCode=40 Shift=0\n" + TenId(4) + "\n",
       ""},
      {"two images of one size and depth: a row, a record and a selection each, no message",
       "Filename = \"{twins}\"\n? Images.Count\n? Images(2).ID\n!events on\nSelectedItem = 1\n"
       "!key down 40 0\n!events off\n? SelectedItem.ID\n? SelectedItem.Text\n",
       "2\n03203208-2\nevent SelChanged Img=03203208\nevent SelChanged Img=03203208-2\n"
       "event KeyDown KeyCode=40 Shift=0\n03203208-2\n32x32 256 colors\n",
       ""},
      {"a statement queued for the paint of a selection",
       "Filename = \"{ten}\"\n!queue ? SelectedItem.ID\n!queue ? SelectedItem.Selected\n"
       "SelectedItem = 2\n? \"after\"\n",
       TenId(2) + "\nTrue\nafter\n", ""},
      {"design mode ignores the puts of SelectedItem",
       "Filename = \"{ten}\"\n!usermode off\nSelectedItem = 2\n? SelectedItem\n", "Nothing\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Transcript t = Run(c.script);
    EXPECT_EQ(t.out, c.out);
    EXPECT_EQ(t.err, c.err);
    // Failed lines leave the status at 0, as these scripts are not strict.
    EXPECT_EQ(t.status, 0);
  }
}

TEST_F(ScriptTest, AStrictScriptStopsAtItsFirstError) {
  // ThumbSpace is not reached: out holds only the 60 of the first line.
  const Transcript t = Run("? ThumbSize\n? Foo\n? ThumbSpace\n", true);
  EXPECT_EQ(t.out, "60\n");
  EXPECT_EQ(t.err, "line 2: unknown name 'Foo'\n");
  EXPECT_EQ(t.status, 1);
  EXPECT_EQ(Run("? ThumbSize\n? ThumbSpace\n", true).status, 0);
}

TEST_F(ScriptTest, DeepNestingIsAnErrorOfItsLine) {
  const auto repeat = [](std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  const std::string too_deep = "line 1: too deeply nested: more than 256 expressions one inside "
                               "another\n";
  // The operand counts as well: 255 signs and the 1 make 256 and pass, 256 signs make 257 and do
  // not. An odd number of signs gives -1. In the last row the call, 254 signs and the 1 make
  // exactly 256; no image has the ID 1, so the index is 0.
  const struct {
    const char* name;
    std::string line, out, err;
  } cases[] = {
      {"255 unary minus signs and their operand", "? " + repeat("-", 255) + "1", "-1\n", ""},
      {"256 unary minus signs and their operand", "? " + repeat("-", 256) + "1", "", too_deep},
      {"50000 unary minus signs", "? " + repeat("-", 50000) + "1", "", too_deep},
      {"15000 nested calls", "? " + repeat("Images(", 15000) + "1" + repeat(")", 15000), "",
       too_deep},
      {"the depth of arguments after a deep one", "? GetItemIndex(" + repeat("-", 254) + "1)",
       "0\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second line must still print 2: a refused line neither ends the script nor leaves its
    // depth to the next.
    const Transcript t = Run(c.line + "\n? 2\n");
    EXPECT_EQ(t.out, c.out + "2\n");
    EXPECT_EQ(t.err, c.err);
  }
}

TEST_F(ScriptTest, BagFilesThatDoNotRead) {
  const std::string fifo = files_.Path("fifo");
  // Opening a FIFO for reading normally blocks until a writer appears, so the reader has to refuse
  // it without waiting for data.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = files_.Path("large.bag");
  std::filesystem::resize_file(files_.Write("large.bag", {}), kMaxBagFileBytes + 1);
  const std::string at_limit = files_.Write("limit.bag", {});
  std::filesystem::resize_file(at_limit, kMaxBagFileBytes);  // zeros: no line is Key=Type:Value
  // At exactly the limit a file passes the size check and fails on its content, so the bound is
  // inclusive. Path("") is the scratch folder itself, and /dev/zero would never end.
  const struct {
    std::string path, error;
  } cases[] = {
      {files_.Path("none.bag"), "no such file"},
      {files_.Path(""), "not a regular file"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {large, "larger than the 1024 KiB a bag file may hold"},
      {at_limit, "line 1: not Key=Type:Value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(ReadBagFile(c.path, &error));
    EXPECT_EQ(error, c.error);
    const Transcript t = Run("!bag read " + c.path + "\n");
    EXPECT_EQ(t.err, "line 1: " + c.path + ": " + c.error + "\n");
  }
}

TEST_F(ScriptTest, OutputsAreWrittenWholeNeverThroughALink) {
  // A link planted at each output name is replaced; the file it points to is untouched.
  const std::string victim = files_.Write("victim", {'k', 'e', 'p', 't'});
  const std::string bag = files_.Path("kept.bag"), png = files_.Path("list.png");
  for (const std::string& link : {bag, png}) std::filesystem::create_symlink(victim, link);
  Transcript t = Run("Filename = \"{ten}\"\nThumbSize = 48\n!bag write " + bag + "\n!png " + png +
                     "\n!png /nonexistent/dir/x.png\n!bag write " + files_.Path("") + "\n");
  EXPECT_EQ(t.err,
            "line 5: cannot write /nonexistent/dir/x.png: No such file or directory\n"
            "line 6: cannot write " +
                files_.Path("") + ": Is a directory\n");
  std::string error;
  // Filename was set too, but one value is expected: the bag does not hold the file name.
  EXPECT_EQ(ReadBagFile(bag, &error)->values().size(), 1u) << error;  // ThumbSize
  std::ifstream file(png, std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(bag) || std::filesystem::is_symlink(png));
}

TEST_F(ScriptTest, BoundsAreSaidWhereTheyAreMet) {
  // A line is bound, so a file without newlines is refused once that much is read.
  Transcript t = Run("? 1\n" + std::string(kMaxScriptLineBytes + 1, '\0') + "\n? 2\n");
  EXPECT_EQ(t.out, "1\n");
  EXPECT_EQ(t.err, "line 2: longer than the 1 MiB a line may hold\n");
  // The status is 1 even without strict, and the "? 2" after the long line is not run.
  EXPECT_EQ(t.status, 1);
  // A line of exactly the limit is still accepted; its blanks print nothing and the script goes
  // on.
  EXPECT_EQ(Run("? 1\n" + std::string(kMaxScriptLineBytes, ' ') + "\n? 2\n").out, "1\n2\n");
  // A surface over its limit is refused at the size, not at the next picture.
  t = Run("!size 30000 30000\n!size 200 100\n");
  // 30000 x 30000 is 900 million pixels, above 256 MiB (about 268 million bytes) even at one byte
  // a pixel. The second !size fits and reports nothing.
  EXPECT_EQ(t.err,
            "line 1: !size 30000 30000: the surface would be over the 256 MiB a surface may "
            "take\n");
}

TEST_F(ScriptTest, TheHostsFontChangesTheCaptionsOfAShownList) {
  const auto bytes = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string sans = files_.Path("sans.png"), changed = files_.Path("changed.png"),
                    serif = files_.Path("serif.png");
  Transcript t = Run("Filename = \"{ten}\"\n!png " + sans + "\n!font DejaVu Serif\n!png " +
                     changed + "\n!font\n");
  EXPECT_EQ(t.err, "line 5: usage: !font FAMILY\n");
  // Sets the face before loading, as the picture to compare with. The apostrophe begins a comment,
  // so the family name is DejaVu Serif alone.
  t = Run("!font DejaVu Serif ' the captions' face\nFilename = \"{ten}\"\n!png " + serif + "\n");
  EXPECT_EQ(t.err, "");
  // Shows that the two faces really draw differently; if they did not, the equality below would
  // prove nothing.
  EXPECT_NE(bytes(changed), bytes(sans));
  EXPECT_EQ(bytes(changed), bytes(serif));
}

}  // namespace
}  // namespace morvane::cli
