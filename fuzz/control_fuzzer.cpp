// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Drives a whole control in the headless container through a program of container calls,
// property puts and pointer and key input (control_program.h), with event handlers that call
// back into the control and input that arrives during its yields, and checks after every step
// what the control promises about its visible range, scroll bar, selection, row records and
// surface.
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "control/morvane.h"
#include "control_program.h"
#include "headless/headless_container.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

namespace fuzz = morvane::fuzz;
using morvane::cImage;
using morvane::cThumbnail;
using morvane::IconDocument;
using morvane::Morvane;
using morvane::host::Variant;
using morvane::test_support::IconFileBuilder;

// Top-level ops a program may run; queued ops nest at most this deep.
constexpr int kMaxOps = 64;
constexpr int kMaxQueueNesting = 4;
// Handlers act only while fewer than this many of them are running.
constexpr int kMaxHandlerDepth = 2;

// The images of the ten-image file; one of the foreign images carries the ID of the third.
constexpr std::int32_t kTenSides[10] = {16, 20, 24, 32, 40, 48, 56, 64, 72, 96};
// Goes with kTenSides by index: the third image is 24 x 24 at 8 bpp, and Session builds the first
// foreign ID from the same entries.
constexpr std::int32_t kTenDepths[10] = {1, 4, 8, 24, 32, 4, 8, 32, 24, 1};

// For failures of the set-up, where there is no control to describe; Expect is the counterpart for
// a running session. The abort is what libFuzzer reports as a crash.
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "control_fuzzer: %s\n", what);
  std::abort();
}

// The files programs load, written once per process into a directory of the temporary one.
class Files {
 public:
  Files() : dir_(std::filesystem::temp_directory_path() / "morvane_control_fuzzer") {
    std::error_code error;
    // A directory that already exists is no error, so several processes can start at once.
    std::filesystem::create_directories(dir_, error);
    Require(!error, "cannot make the directory of the icon files");

    IconFileBuilder ten;
    for (int i = 0; i < 10; ++i) ten.Image(kTenSides[i], kTenSides[i], kTenDepths[i]);
    IconFileBuilder many;
    // Widths 8 to 47 at one height and depth, so the 40 images all differ in size.
    for (int i = 0; i < 40; ++i) many.Image(8 + i, 8, 1);
    morvane::test_support::PngPicture picture;
    picture.width = picture.height = 32;
    // Four samples a pixel. As 37 is odd, the values run through all 256 bytes before they repeat;
    // k = 7 gives 259 % 256 = 3.
    for (std::uint32_t k = 0; k < 32 * 32 * 4; ++k) {
      picture.samples.push_back(static_cast<std::uint16_t>(k * 37 % 256));
    }
    paths_[fuzz::kTenFile] = Write("ten.ico", ten.Build());
    paths_[fuzz::kDuplicatesFile] =
        Write("duplicates.ico",
              IconFileBuilder().Image(16, 16, 4).Image(16, 16, 4).Image(16, 16, 4).Build());
    paths_[fuzz::kPngCursorFile] =
        Write("png.cur", IconFileBuilder()
                             .Cursor()
                             .PngImage(morvane::test_support::EncodePng(picture))
                             .HotSpot(3, 5)
                             .Image(16, 16, 1)
                             .Build());
    paths_[fuzz::kOneFile] = Write("one.ico", IconFileBuilder().Image(32, 32, 8).Build());
    // The second image has a depth no bitmap has: the load fails after reading the first.
    paths_[fuzz::kBadFile] = Write(
        "bad.ico", IconFileBuilder().Image(16, 16, 4).Image(24, 24, 4).HeaderBitCount(3).Build());
    paths_[fuzz::kManyFile] = Write("many.ico", many.Build());
    // Names that give no icon file: one that nothing here writes, the empty name, and the
    // directory itself.
    odd_ = {(dir_ / "missing.ico").string(), "", dir_.string()};
  }

  // Takes any number and wraps it, so input bytes and handler arguments can be passed as they
  // come.
  const std::string& Path(std::uint32_t n) const { return paths_[n % paths_.size()]; }
  const std::string& Odd(std::uint32_t n) const { return odd_[n % odd_.size()]; }

 private:
  // The processes of a run (fork mode, parallel jobs) share the directory and write the same
  // bytes: each writes a copy of its own and renames it over the file, so that no load ever
  // sees one half written, and a killed process leaves nothing behind but the files.
  std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = dir_ / name;
    // The process ID keeps the copies of running processes apart, as in ten.ico.4711. The copy
    // lies beside its target because a rename cannot cross file systems.
    const std::filesystem::path copy = dir_ / (name + ("." + std::to_string(getpid())));
    Require(morvane::test_support::WriteFileBytes(copy.string(), bytes),
            "cannot write an icon file");
    std::error_code error;
    std::filesystem::rename(copy, path, error);
    Require(!error, "cannot write an icon file");
    return path.string();
  }

  std::filesystem::path dir_;
  std::array<std::string, fuzz::kFiles> paths_;
  std::vector<std::string> odd_;
};

// Turns the input into values. Reading past the end gives zeros rather than failing, so an op cut
// short by the end of the input still gets all its arguments.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Lowest byte first: 01 02 00 00 reads as 0x201, or 513.
  std::uint32_t Word() {
    std::uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8) word |= std::uint32_t{Byte()} << shift;
    return word;
  }
  // Small numbers cost one byte and are the most likely: 0 to 0xF7 give -16 to 231, so byte 16 is
  // zero. 0xF8 to 0xFE pick one of seven boundary values, and 0xFF takes the next four bytes as a
  // full 32-bit value.
  std::int32_t Int() {
    const std::uint8_t b = Byte();
    if (b < 0xF8) return b - 16;
    if (b < 0xFF) return fuzz::kBoundaryInts[b - 0xF8];
    return static_cast<std::int32_t>(Word());
  }
  // Low bytes pick a listed size. The rest count up from 0, so the byte equal to the table's
  // length gives 0.
  std::int32_t Size() {
    const std::uint8_t b = Byte();
    return b < fuzz::kSizes.size() ? fuzz::kSizes[b]
                                   : b - static_cast<std::int32_t>(fuzz::kSizes.size());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One decoded op: what it does is fixed when it is read, so that a queued op runs later with
// the arguments it was written with.
struct Step {
  std::uint8_t op = 0;
  // The meaning of each slot depends on op; Parse fills them and Execute reads them. Slots an op
  // does not use stay 0.
  std::array<std::int32_t, 5> a{};
  // Set for a Queue op alone, and null there too when the nesting limit was reached. It is shared
  // because the queued closure may outlive the Step that Run holds.
  std::shared_ptr<const Step> queued;
};

// Names for the trace, indexed by op, so they have to stand in the order of the op values. The
// assertion below catches a wrong count but not a wrong order.
const char* const kOpNames[] = {"Load",
                                "LoadOdd",
                                "Clear",
                                "Resize",
                                "SetValue",
                                "UserScroll",
                                "UserEndDrag",
                                "UserChange",
                                "SelectIndex",
                                "SelectRef",
                                "MouseMove",
                                "MouseDown",
                                "MouseUp",
                                "DblClick",
                                "Click",
                                "KeyDown",
                                "KeyUp",
                                "EnsureVisible",
                                "BackColor",
                                "BorderStyle",
                                "Enabled",
                                "ThumbBorderStyle",
                                "LabelBorderStyle",
                                "ThumbSpace",
                                "ThumbSize",
                                "Quality",
                                "UserMode",
                                "AmbientFont",
                                "Redraw",
                                "Refresh",
                                "SetHandler",
                                "Queue"};
static_assert(std::size(kOpNames) == fuzz::kOpCount);

// The event the recorder names, or kEvents for none.
std::size_t EventOf(const std::string& name) {
  std::size_t e = 0;
  while (e < fuzz::kEvents && morvane::kEventTable[e].name != name) ++e;
  return e;
}

// One input's run on a control of its own. The first bytes of the input choose an action for each
// event, and the rest is the program that Run decodes and executes op by op.
class Session {
 public:
  Session(const Files& files, const std::uint8_t* data, std::size_t size)
      : files_(files), host_(100, 200, nullptr), reader_(data, size) {
    for (std::uint8_t& handler : handlers_) handler = reader_.Byte();
    // The first foreign image has the ID of an image in the ten-image file but is a different
    // object, which tells matching by ID from matching by reference. The others have an unknown ID
    // and an empty one.
    const std::string ids[3] = {
        IconDocument::MakeImageID(kTenSides[2], kTenSides[2], kTenDepths[2]), "foreign", ""};
    for (int i = 0; i < 3; ++i) {
      foreign_[i] = std::make_shared<cImage>();
      foreign_[i]->setID(ids[i]);
    }
    // Installed after the handler codes and foreign images are in place, as OnEvent reads both. It
    // captures this, so a Session must stay where it was built.
    host_.events->handler = [this](const std::string& name, std::shared_ptr<cImage>* img) {
      OnEvent(name, img);
    };
    // Any value turns the trace on, even an empty one.
    trace_ = std::getenv("MORVANE_FUZZ_TRACE") != nullptr;
  }

  // Decodes one op at a time until the input or the op limit runs out. Queued ops do not count
  // towards the limit, and an input no longer than the handler bytes runs no op at all.
  void Run() {
    for (int n = 0; n < kMaxOps && !reader_.empty(); ++n) {
      const Step step = Parse(0);
      Execute(step, 0);
      Check();
      host_.events->clear();
    }
  }

 private:
  Morvane& control() { return *host_.control; }

  // The order and number of bytes read here are the input format: changing either gives saved
  // inputs another meaning. The control's state is not consulted, so the same bytes decode to the
  // same steps.
  Step Parse(int nesting) {
    Step s;
    s.op = reader_.Byte() % fuzz::kOpCount;
    auto& a = s.a;
    switch (s.op) {
      case fuzz::kLoad:
      case fuzz::kLoadOdd:
      case fuzz::kEnabled:
      case fuzz::kUserMode:
      case fuzz::kAmbientFont:
        a[0] = reader_.Byte();
        break;
      case fuzz::kResize:
        // The first byte chooses how Execute resizes; the two sizes are read in every case, so the
        // ops after it start at the same byte.
        a[0] = reader_.Byte();
        a[1] = reader_.Size();
        a[2] = reader_.Size();
        break;
      case fuzz::kSetValue:
      case fuzz::kUserScroll:
      case fuzz::kUserChange:
      case fuzz::kBorderStyle:
      case fuzz::kThumbBorderStyle:
      case fuzz::kLabelBorderStyle:
      case fuzz::kThumbSpace:
      case fuzz::kThumbSize:
      case fuzz::kQuality:
        a[0] = reader_.Int();
        break;
      case fuzz::kSelectIndex:
        a[0] = reader_.Byte();
        a[1] = reader_.Int();
        break;
      case fuzz::kSelectRef:
      case fuzz::kKeyDown:
      case fuzz::kKeyUp:
      case fuzz::kEnsureVisible:
      case fuzz::kSetHandler:
        a[0] = reader_.Byte();
        a[1] = reader_.Byte();
        break;
      case fuzz::kMouseMove:
      case fuzz::kMouseDown:
      case fuzz::kMouseUp:
        for (std::int32_t& v : a) v = reader_.Byte();
        break;
      case fuzz::kClick:
        a[0] = reader_.Byte();
        // Slots 2 to 4 hold the point, as in the mouse ops, so Execute passes the same slots to
        // Point. Slot 1, read last, says whether a double click follows.
        for (int k = 2; k < 5; ++k) a[k] = reader_.Byte();
        a[1] = reader_.Byte();
        break;
      case fuzz::kBackColor: {
        const std::uint8_t k = reader_.Byte();
        // An even byte sets the top bit and puts half the byte below it: 30 gives 0x8000000F. An
        // odd byte is followed by a whole 32-bit colour.
        a[0] = static_cast<std::int32_t>(k % 2 == 0 ? 0x80000000u | k / 2u : reader_.Word());
        break;
      }
      case fuzz::kQueue:
        // The queued op is parsed at once, from the bytes that follow. At the nesting limit no
        // bytes are taken and the op does nothing, which bounds the recursion on an input of
        // nothing but Queue ops.
        if (nesting < kMaxQueueNesting) s.queued = std::make_shared<const Step>(Parse(nesting + 1));
        break;
      default:
        break;
    }
    return s;
  }

  // A point of a mouse op from its three bytes: on or around a painted row, or anywhere.
  std::pair<float, float> Point(std::int32_t m, std::int32_t p, std::int32_t q) {
    // The rows are looked up when the op runs, not when it is parsed, so the point follows the
    // layout of that moment.
    const auto& rows = control().Thumbnails();
    if (m % 2 == 0 && rows->Count() > 0) {
      // ItemAt counts from 1: with four rows, m = 6 gives 3 % 4 + 1, the fourth row.
      const std::shared_ptr<cThumbnail> r = rows->ItemAt(m / 2 % rows->Count() + 1);
      const float left = static_cast<float>(r->ThumbLeft());
      const float right = static_cast<float>(r->ThumbRight());
      const float top = static_cast<float>(r->ThumbTop());
      const float bottom = static_cast<float>(r->LabelBottom());
      const float mid = (left + right) / 2;
      float x = mid, y = 0;
      // The spots are the middles of picture and label, two opposite corners, one unit beyond each
      // side, the gap between picture and label, and, by default, half of ThumbSpace below the
      // label.
      switch (p % fuzz::kSpots) {
        case 0:
          y = (top + static_cast<float>(r->ThumbBottom())) / 2;
          break;
        case 1:
          y = (static_cast<float>(r->LabelTop()) + bottom) / 2;
          break;
        case 2:
          x = left;
          y = top;
          break;
        case 3:
          x = right;
          y = bottom;
          break;
        case 4:
          x = left - 1;
          y = top;
          break;
        case 5:
          x = right + 1;
          y = bottom;
          break;
        case 6:
          y = top - 1;
          break;
        case 7:
          y = bottom + 1;
          break;
        case 8:
          y = (static_cast<float>(r->ThumbBottom()) + static_cast<float>(r->LabelTop())) / 2;
          break;
        default:
          y = bottom + static_cast<float>(control().ThumbSpace()) / 2;
          break;
      }
      // From -2 to 2 on both axes at once, so that one spot yields points on either side of an
      // edge.
      const float nudge = static_cast<float>(q % 5 - 2);
      return {x + nudge, y + nudge};
    }
    // Reached for an odd m or when there are no rows. x runs from -20 to 235 and y from -20 to
    // 490, past the edges of the initial 100 x 200 area, and bit 1 of m adds half a unit.
    const float half = (m & 2) != 0 ? 0.5f : 0.0f;
    return {static_cast<float>(p - 20) + half, static_cast<float>(2 * q - 20) + half};
  }

  // A display index for letSelectedItem: a Long, an Integer, a Double, a special Double, a
  // Single, numeric text, other text, Null, Empty, a Boolean or an object.
  Variant IndexValue(std::int32_t kind_byte, std::int32_t n) {
    constexpr int kKinds = 11;
    // The remainder chooses the type and the quotient the variation within it. Byte 27 is kind 5,
    // form 2: hexadecimal text, so n = 10 becomes "&HA". Quotients reach 23, enough to select each
    // entry of the lists below.
    const int form = kind_byte / kKinds;
    switch (kind_byte % kKinds) {
      case 0:
        return Variant(n);
      case 1:
        // The cast keeps the low 16 bits, so a large n may come out negative.
        return Variant(static_cast<std::int16_t>(n));
      case 2:
        // An odd n lands on a half, where rounding has to break a tie: 3 gives 1.5.
        return Variant(n / 2.0);
      case 3: {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        const double specials[] = {std::nan(""), kInf, -kInf, 1e300, -0.0, 0.5, 1.5, 2.5, 1e-300};
        return Variant(specials[form % std::size(specials)]);
      }
      case 4:
        return Variant(static_cast<float>(n) / 2.0f);
      case 5: {
        const std::string decimal = std::to_string(n);
        // Large enough for any 32-bit value: octal needs 2 characters of prefix, 11 digits and the
        // terminator. A negative n is written as its unsigned bits, so -1 becomes "&HFFFFFFFF".
        char hex[16], octal[16];
        std::snprintf(hex, sizeof hex, "&H%X", static_cast<unsigned>(n));
        std::snprintf(octal, sizeof octal, "&o%o", static_cast<unsigned>(n));
        const std::string forms[] = {decimal,        " \t" + decimal + " ", hex,
                                     decimal + ".5", decimal + "e0",        octal,
                                     "+" + decimal,  "." + decimal};
        return Variant(forms[form % std::size(forms)]);
      }
      case 6: {
        const char* const texts[] = {"two", "",    " ",   "True", "&H",    "1e",
                                     "--1", "1,5", "nan", "inf",  "1e400", "&H1FFFFFFFF"};
        return Variant(texts[form % std::size(texts)]);
      }
      case 7:
        return Variant::Null();
      case 8:
        return Variant();
      case 9:
        return Variant((n & 1) != 0);
      default:
        // n can be negative here; the unsigned cast keeps the index within 0 to 2.
        return Variant(foreign_[static_cast<std::uint32_t>(n) % 3]);
    }
  }

  // A value for setSelectedItem: an image of the collection, a foreign image, a row record of
  // the last paint or a new one, Nothing, the collection itself, a non-object, or the selection.
  Variant Reference(std::int32_t kind, std::int32_t n) {
    const auto images = control().Images();
    const auto rows = control().Thumbnails();
    const std::vector<std::string>& ids = control().Document().IDs();
    switch (kind % 8) {
      case 0:
        // With an empty collection the divisor becomes 1 rather than 0, and item 1 is asked for
        // although it does not exist. The rows below are handled the same way.
        return Variant(images->ItemAt(n % std::max(images->Count(), 1) + 1));
      case 1:
        return Variant(foreign_[n % 3]);
      case 2:
        return Variant(rows->ItemAt(n % std::max(rows->Count(), 1) + 1));
      case 3: {
        // Carries a loaded image's ID but belongs to no paint, so it can be matched by its ID but
        // not by reference.
        const auto row = std::make_shared<cThumbnail>();
        row->setID(ids.empty() ? "unknown" : ids[static_cast<std::size_t>(n) % ids.size()]);
        return Variant(row);
      }
      case 4:
        return Variant(nullptr);
      case 5:
        return Variant(images);
      case 6: {
        const Variant others[] = {Variant(n), Variant::Null(), Variant()};
        return others[n % 3];
      }
      default:
        return Variant(control().SelectedItem());
    }
  }

  // An ID for EnsureVisible: a loaded one, an unknown one, "", one of another file, a row's.
  std::string EnsureId(std::int32_t kind, std::int32_t n) {
    const std::vector<std::string>& ids = control().Document().IDs();
    const auto& rows = control().Thumbnails();
    switch (kind % 5) {
      case 0:
        return ids.empty() ? "" : ids[static_cast<std::size_t>(n) % ids.size()];
      case 1:
        return "99999999";
      case 2:
        return "";
      // This is the ID of the third image of the ten-image file, so it is a loaded one whenever
      // that file is.
      case 3:
        return foreign_[0]->ID();
      default:
        return rows->Count() > 0 ? rows->ItemAt(n % rows->Count() + 1)->ID() : "";
    }
  }

  static std::int16_t KeyCode(std::int32_t k) {
    // Mostly navigation keys; among the others, 291, whose low byte is End's.
    constexpr std::int16_t kOthers[] = {0, 8, 13, 27, 32, 41, 65, 112, -1, 291, 32767, -32768};
    // An even k gives 33 to 40: k = 14 is 33 + 7 = 40. An odd one picks from the list, and k = 19
    // gives entry 9, which is 291.
    if (k % 2 == 0) return static_cast<std::int16_t>(33 + k / 2 % 8);
    return kOthers[k / 2 % std::size(kOthers)];
  }

  // Runs a step from Run or, later, from the site's queue. The queued argument is the nesting
  // depth and serves just to indent the trace.
  void Execute(const Step& s, int queued) {
    if (trace_) {
      std::fprintf(stderr, "%*s%s %d %d %d %d %d\n", 2 * queued, "", kOpNames[s.op], s.a[0], s.a[1],
                   s.a[2], s.a[3], s.a[4]);
    }
    Morvane& c = control();
    auto& bar = c.ScrollBar();
    const auto& a = s.a;
    // Three bits each, so every combination of buttons or shift keys occurs. Both are worked out
    // for all ops but used by the mouse and key ones alone.
    const auto button = static_cast<std::int16_t>(a[0] % 8);
    const auto shift = static_cast<std::int16_t>(a[1] % 8);
    switch (s.op) {
      case fuzz::kLoad:
        c.setFilename(files_.Path(static_cast<std::uint32_t>(a[0])));
        break;
      case fuzz::kLoadOdd:
        c.setFilename(files_.Odd(static_cast<std::uint32_t>(a[0])));
        break;
      case fuzz::kClear:
        c.Clear();
        break;
      case fuzz::kResize:
        switch (a[0] % 3) {
          case 0:
            host_.site->SetClientSize(a[1], a[2]);
            break;
          case 1:
            host_.site->SetSize(a[1], a[2]);
            break;
          default:
            // The remainder leaves at most four units a side, to reach areas with hardly any room
            // or none inside the border.
            host_.site->SetSize(a[1] % 5, a[2] % 5);
            break;
        }
        break;
      case fuzz::kSetValue:
        bar.setValue(a[0]);
        break;
      case fuzz::kUserScroll:
        bar.UserScroll(a[0]);
        break;
      case fuzz::kUserEndDrag:
        bar.UserEndDrag();
        break;
      case fuzz::kUserChange:
        bar.UserChange(a[0]);
        break;
      case fuzz::kSelectIndex:
        c.letSelectedItem(IndexValue(a[0], a[1]));
        break;
      case fuzz::kSelectRef:
        c.setSelectedItem(Reference(a[0], a[1]));
        break;
      case fuzz::kMouseMove:
      case fuzz::kMouseDown:
      case fuzz::kMouseUp: {
        const auto [x, y] = Point(a[2], a[3], a[4]);
        if (s.op == fuzz::kMouseMove) c.OnMouseMove(button, shift, x, y);
        if (s.op == fuzz::kMouseDown) c.OnMouseDown(button, shift, x, y);
        if (s.op == fuzz::kMouseUp) c.OnMouseUp(button, shift, x, y);
        break;
      }
      case fuzz::kDblClick:
        c.OnDblClick();
        break;
      case fuzz::kClick: {
        // The point is taken once, so the whole click stays in place even if a handler scrolls or
        // reloads the rows halfway through.
        const auto [x, y] = Point(a[2], a[3], a[4]);
        c.OnMouseMove(button, 0, x, y);
        c.OnMouseDown(button, 0, x, y);
        c.OnMouseUp(button, 0, x, y);
        // DblClick stands in for the second press, and the second release follows it.
        if (a[1] % 2 != 0) {
          c.OnDblClick();
          c.OnMouseUp(button, 0, x, y);
        }
        break;
      }
      case fuzz::kKeyDown:
        c.OnKeyDown(KeyCode(a[0]), shift);
        break;
      case fuzz::kKeyUp:
        c.OnKeyUp(KeyCode(a[0]), shift);
        break;
      case fuzz::kEnsureVisible:
        c.EnsureVisible(EnsureId(a[0], a[1]));
        break;
      case fuzz::kBackColor:
        c.setBackColor(static_cast<std::uint32_t>(a[0]));
        break;
      case fuzz::kBorderStyle:
        c.setBorderStyle(a[0]);
        break;
      case fuzz::kEnabled:
        c.setEnabled(a[0] % 2 != 0);
        break;
      case fuzz::kThumbBorderStyle:
        c.setThumbBorderStyle(a[0]);
        break;
      case fuzz::kLabelBorderStyle:
        c.setLabelBorderStyle(a[0]);
        break;
      case fuzz::kThumbSpace:
        c.setThumbSpace(a[0]);
        break;
      case fuzz::kThumbSize:
        c.setThumbSize(a[0]);
        break;
      case fuzz::kQuality:
        c.setQuality(a[0]);
        break;
      case fuzz::kUserMode:
        // The new value is stored before the notice, which names the property but does not carry
        // its value.
        host_.site->user_mode = a[0] % 2 != 0;
        host_.site->AmbientChanged(morvane::host::ambient::kUserMode);
        break;
      case fuzz::kAmbientFont:
        host_.site->font_name =
            fuzz::kFontNames[static_cast<std::size_t>(a[0]) % fuzz::kFontNames.size()];
        host_.site->AmbientChanged(morvane::host::ambient::kFont);
        break;
      case fuzz::kRedraw:
        c.Redraw();
        break;
      case fuzz::kRefresh:
        c.Refresh();
        break;
      case fuzz::kSetHandler:
        // Replaces an event's action in the middle of a program; the constructor's choice holds
        // until then.
        handlers_[static_cast<std::size_t>(a[0] % fuzz::kEvents)] = static_cast<std::uint8_t>(a[1]);
        break;
      case fuzz::kQueue:
        if (s.queued != nullptr) {
          // The closure keeps its own reference to the step. It runs when the site works through
          // its queue, so it can enter Execute while another op is still inside the control.
          host_.site->Queue([this, next = s.queued, queued] { Execute(*next, queued + 1); });
        }
        break;
      default:
        break;
    }
  }

  // Plays the host's event handlers. An action calls into the control, which may raise further
  // events and come back here; beyond the depth limit those are ignored, or a handler that reloads
  // on load could recurse without end.
  void OnEvent(const std::string& name, std::shared_ptr<cImage>* img) {
    const std::size_t index = EventOf(name);
    if (index == fuzz::kEvents || depth_ >= kMaxHandlerDepth) return;
    const auto event = static_cast<fuzz::Event>(index);
    const std::uint8_t code = handlers_[index];
    // One byte holds both parts: the remainder is the action and the quotient its argument. An
    // event therefore does the same thing each time until SetHandler changes it.
    const auto arg = static_cast<std::uint32_t>(code / fuzz::kActions);
    // Paired with the decrement at the end, so no case may return early: a lost decrement would
    // silence the handlers for the rest of the session.
    ++depth_;
    Morvane& c = control();
    switch (code % fuzz::kActions) {
      case fuzz::kReload:
        c.setFilename(files_.Path(arg));
        break;
      case fuzz::kClearAction:
        c.Clear();
        break;
      case fuzz::kSelectAction:
        // 0 to 11, one beyond the valid indexes of the ten-image file at either end.
        c.letSelectedItem(Variant(static_cast<std::int32_t>(arg % 12)));
        break;
      case fuzz::kDeselect:
        c.setSelectedItem(Variant(nullptr));
        break;
      case fuzz::kScrollTo:
        c.ScrollBar().setValue(static_cast<std::int32_t>(arg));
        break;
      case fuzz::kScrollBy:
        // Moves by -3 to 3 from the present value: an argument of 0 goes back three, and 3 stays
        // put.
        c.ScrollBar().UserChange(c.ScrollBar().Value() + static_cast<std::int32_t>(arg % 7) - 3);
        break;
      case fuzz::kResizeAction:
        host_.site->SetClientSize(120, fuzz::kSizes[arg % fuzz::kSizes.size()]);
        break;
      case fuzz::kStoreNothing:
        // img is null for events that pass no image. Resetting what it points to is a handler
        // storing Nothing in its by-reference argument.
        if (img != nullptr) img->reset();
        break;
      case fuzz::kStoreImage:
        if (img != nullptr) {
          const auto& images = c.Images();
          *img = images->ItemAt(
              static_cast<std::int32_t>(arg % std::max<std::uint32_t>(images->Count(), 1)) + 1);
          // Kept for the rest of the session, since Check accepts an unflagged selection for these
          // images alone. Other events' stores are left out, so they excuse nothing.
          if (event == fuzz::Event::SelChanged && *img != nullptr) stored_.push_back(*img);
        }
        break;
      case fuzz::kStoreForeign:
        if (img != nullptr) *img = foreign_[arg % 3];
        break;
      default:
        break;
    }
    --depth_;
  }

  // Stops the run with what failed and the state it failed in.
  void Expect(bool condition, const char* what) {
    if (condition) return;
    Morvane& c = control();
    const auto& bar = c.ScrollBar();
    std::fprintf(stderr,
                 "control_fuzzer: %s\n  ItemsCount %d, VisibleFirst %d, VisibleLast %d, "
                 "VisibleItems %d; scroll bar %s, Value %d, Max %d; client %g x %g\n",
                 what, c.ItemsCount(), c.VisibleFirst(), c.VisibleLast(), c.VisibleItems(),
                 bar.Visible() ? "shown" : "hidden", bar.Value(), bar.Max(),
                 static_cast<double>(c.Surface().ScaleWidth()),
                 static_cast<double>(c.Surface().ScaleHeight()));
    std::abort();
  }

  // Called between top-level ops and not from handlers or queued ops, where the control may be
  // halfway through a change.
  void Check() {
    Morvane& c = control();
    const std::int32_t count = c.ItemsCount();
    const std::int32_t first = c.VisibleFirst(), last = c.VisibleLast();
    // A VisibleFirst of 0 stands for no visible range, and is accepted even with images loaded.
    if (count > 0 && first != 0) {
      Expect(1 <= first && first <= last && last <= count,
             "the visible range leaves 1 <= VisibleFirst <= VisibleLast <= ItemsCount");
    }
    Expect(c.VisibleItems() >= 0, "VisibleItems is negative");
    const auto& bar = c.ScrollBar();
    Expect(0 <= bar.Value() && bar.Value() <= bar.Max(),
           "the scroll bar's Value is outside 0 to Max");

    // A SelChanged handler's Img is the control's own reference: what it stores there is the
    // selection as it is, without the flag.
    if (const std::shared_ptr<cImage> selected = c.SelectedItem()) {
      // Compared by reference, not by ID: a foreign image may be selected, even one with a loaded
      // image's ID, and no flag is asked of it.
      const auto& images = c.Images();
      bool in_collection = false;
      for (std::int32_t k = 1; k <= images->Count(); ++k)
        in_collection |= images->ItemAt(k) == selected;
      if (in_collection && !selected->Selected()) {
        Expect(std::find(stored_.begin(), stored_.end(), selected) != stored_.end(),
               "the selected image of the collection is not flagged Selected");
      }
    }

    const std::vector<std::string>& ids = c.Document().IDs();
    const auto& rows = c.Thumbnails();
    // Rows of the last paint must not outlast their document: after another load or a Clear, a
    // leftover row whose ID is gone fails here.
    for (std::int32_t k = 1; k <= rows->Count(); ++k) {
      Expect(std::find(ids.begin(), ids.end(), rows->ItemAt(k)->ID()) != ids.end(),
             "a row record's ID is not one of the document's IDs");
    }

    // A client area may hold no pixels (a side of 0, or beyond what a surface may have); one
    // that holds them holds all of them.
    const auto& surface = c.Surface();
    const auto width = static_cast<std::int32_t>(surface.ScaleWidth());
    const auto height = static_cast<std::int32_t>(surface.ScaleHeight());
    if (surface.Pixels() != nullptr) {
      // Four bytes a pixel. This also has to hold before the size is worked out, as a height of 0
      // would make height - 1 wrap round to a huge number.
      Expect(width > 0 && height > 0 && surface.Stride() >= 4 * width,
             "the surface has pixels but no client area for them");
      // The sanitizer checks the whole range is addressable, and a read of every page shows it is
      // mapped (large surfaces are mappings of their own, which the sanitizer does not track).
      // A copy of the surface after every step did the same and took a third of the time.
      const std::size_t bytes =
          static_cast<std::size_t>(surface.Stride()) * static_cast<std::size_t>(height - 1) +
          4 * static_cast<std::size_t>(width);
      // The range stops at the last pixel, so padding after the last row need not exist: width
      // 100, height 200 and stride 400 give 400 * 199 + 400 = 80000 bytes. volatile keeps the
      // compiler from dropping reads whose result is unused.
      const auto* pixels = static_cast<const volatile std::uint8_t*>(surface.Pixels());
      // The call returns the first poisoned address in the range, or null if there is none.
      Expect(
          __asan_region_is_poisoned(const_cast<std::uint8_t*>(surface.Pixels()), bytes) == nullptr,
          "the surface's pixels are not all addressable");
      // The last byte is read by itself because steps of 4096 from the start can stop short of the
      // final page.
      std::uint8_t sum = pixels[bytes - 1];
      for (std::size_t k = 0; k < bytes; k += 4096)
        sum = static_cast<std::uint8_t>(sum + pixels[k]);
      (void)sum;
    }
  }

  const Files& files_;
  morvane::headless::HeadlessHost host_;
  Reader reader_;
  // One code per event, indexed as in kEventTable; OnEvent splits it into action and argument.
  std::array<std::uint8_t, fuzz::kEvents> handlers_{};
  // Images that are not put into the control's collection, though handlers and select ops offer
  // them as if they were.
  std::array<std::shared_ptr<cImage>, 3> foreign_;
  // Images of the collection that SelChanged handlers stored into Img.
  std::vector<std::shared_ptr<cImage>> stored_;
  // Handlers running now, one inside another; queued ops are not counted.
  int depth_ = 0;
  bool trace_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built at the first input and shared by all later ones, so the files are written once.
  // Everything else lives in the Session, which ends with the statement below and leaves no
  // control state for the next input.
  static const Files files;
  Session(files, data, size).Run();
  return 0;
}
