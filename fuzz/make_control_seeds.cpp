// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Writes the seed corpus of the control fuzzer into the directory given: short programs that
// browse a list with the pointer and the keys, scroll it, select in every way, re-enter from
// handlers and from queued input, load every file and change the appearance.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "control_program.h"
#include "host/virtual_keys.h"

namespace {

namespace fuzz = morvane::fuzz;
using morvane::host::VK_DOWN;
using morvane::host::VK_END;
using morvane::host::VK_HOME;
using morvane::host::VK_LEFT;
using morvane::host::VK_NEXT;
using morvane::host::VK_PRIOR;
using morvane::host::VK_RIGHT;
using morvane::host::VK_UP;

std::uint8_t EventByte(fuzz::Event event) {
  return static_cast<std::uint8_t>(event);
}

// A handler byte: the action and its argument.
constexpr std::uint8_t Handler(fuzz::Action action, std::uint8_t argument = 0) {
  return static_cast<std::uint8_t>(action + fuzz::kActions * argument);
}

// An int argument from -16 to 231.
constexpr std::uint8_t Int(int value) {
  return static_cast<std::uint8_t>(value + 16);
}

// A key byte: navigation keys by their code.
constexpr std::uint8_t Key(int code) {
  return static_cast<std::uint8_t>((code - 33) * 2);
}

// A size argument: an entry of kSizes, or a size up to 255 less their count.
std::uint8_t Size(std::int32_t pixels) {
  for (std::size_t i = 0; i < fuzz::kSizes.size(); ++i) {
    if (fuzz::kSizes[i] == pixels) return static_cast<std::uint8_t>(i);
  }
  const std::int32_t byte = pixels + static_cast<std::int32_t>(fuzz::kSizes.size());
  if (pixels < 0 || byte > 255) std::abort();
  return static_cast<std::uint8_t>(byte);
}

class Program {
 public:
  Program() : bytes_(fuzz::kEvents, Handler(fuzz::kNothing)) {}
  Program& On(fuzz::Event event, std::uint8_t handler) {
    bytes_[static_cast<std::size_t>(event)] = handler;
    return *this;
  }
  Program& Op(fuzz::Op op, std::initializer_list<std::uint8_t> arguments = {}) {
    bytes_.push_back(op);
    bytes_.insert(bytes_.end(), arguments);
    return *this;
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

constexpr std::uint8_t kTen = fuzz::kTenFile, kDuplicates = fuzz::kDuplicatesFile,
                       kPngCursor = fuzz::kPngCursorFile, kOne = fuzz::kOneFile,
                       kBad = fuzz::kBadFile, kMany = fuzz::kManyFile;

std::vector<std::pair<const char*, Program>> Seeds() {
  std::vector<std::pair<const char*, Program>> seeds;

  Program browse;
  browse.Op(fuzz::kLoad, {kTen});
  // Button 1 at the centre of the first painted row's thumbnail: point 0, 0, 2.
  for (const auto op : {fuzz::kMouseMove, fuzz::kMouseDown, fuzz::kMouseUp}) {
    browse.Op(op, {1, 0, 0, 0, 2});
  }
  for (const int key :
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_PRIOR, VK_RIGHT, VK_LEFT}) {
    browse.Op(fuzz::kKeyDown, {Key(key), 0}).Op(fuzz::kKeyUp, {Key(key), 0});
  }
  browse.Op(fuzz::kMouseMove, {0, 0, 2, 0, 2}).Op(fuzz::kMouseMove, {0, 0, 0, 7, 2});
  browse.Op(fuzz::kClick, {1, 2, 0, 2, 1}).Op(fuzz::kEnsureVisible, {0, 9});
  seeds.emplace_back("browse", browse);

  Program scroll;
  scroll.Op(fuzz::kLoad, {kMany}).Op(fuzz::kResize, {0, Size(120), Size(300)});
  scroll.Op(fuzz::kSetValue, {Int(5)}).Op(fuzz::kUserScroll, {Int(20)});
  scroll.Op(fuzz::kUserScroll, {0xFB}).Op(fuzz::kUserEndDrag).Op(fuzz::kUserChange, {Int(-3)});
  scroll.Op(fuzz::kResize, {0, Size(120), Size(200)}).Op(fuzz::kSetValue, {Int(38)});
  scroll.Op(fuzz::kResize, {0, Size(120), Size(300)});
  scroll.Op(fuzz::kResize, {0, Size(120), Size(0)}).Op(fuzz::kResize, {1, Size(16), Size(97)});
  scroll.Op(fuzz::kResize, {2, Size(2), Size(2)}).Op(fuzz::kResize, {0, Size(120), Size(40000)});
  scroll.Op(fuzz::kResize, {0, Size(120), Size(80)}).Op(fuzz::kKeyDown, {Key(VK_END), 0});
  seeds.emplace_back("scroll", scroll);

  Program select;
  select.Op(fuzz::kLoad, {kTen});
  for (std::uint8_t kind = 0; kind < 11; ++kind) select.Op(fuzz::kSelectIndex, {kind, Int(3)});
  for (std::uint8_t kind = 11; kind < 22; ++kind) select.Op(fuzz::kSelectIndex, {kind, Int(7)});
  for (std::uint8_t kind = 0; kind < 8; ++kind) {
    select.Op(fuzz::kSelectRef, {kind, 1}).Op(fuzz::kSelectRef, {kind, 6});
  }
  select.Op(fuzz::kUserMode, {0}).Op(fuzz::kSelectIndex, {0, Int(2)}).Op(fuzz::kUserMode, {1});
  seeds.emplace_back("select", select);

  // Handlers that take the selection over, reload and scroll from inside the events.
  Program handlers;
  handlers.On(fuzz::Event::SelChanged, Handler(fuzz::kStoreImage, 4))
      .On(fuzz::Event::HitTest, Handler(fuzz::kScrollTo, 3))
      .On(fuzz::Event::MouseUp, Handler(fuzz::kStoreForeign, 0))
      .On(fuzz::Event::Click, Handler(fuzz::kSelectAction, 5))
      .On(fuzz::Event::KeyDown, Handler(fuzz::kScrollBy, 6));
  handlers.Op(fuzz::kLoad, {kTen}).Op(fuzz::kClick, {1, 0, 0, 2, 0});
  handlers.Op(fuzz::kKeyDown, {Key(VK_DOWN), 0}).Op(fuzz::kSelectIndex, {0, Int(2)});
  handlers.Op(fuzz::kSetHandler,
              {EventByte(fuzz::Event::MouseDown), Handler(fuzz::kReload, kMany)});
  handlers.Op(fuzz::kClick, {1, 2, 0, 2, 1}).Op(fuzz::kClick, {2, 1, 200, 100, 0});
  handlers.Op(fuzz::kSetHandler, {EventByte(fuzz::Event::SelChanged), Handler(fuzz::kClearAction)});
  handlers.Op(fuzz::kLoad, {kTen}).Op(fuzz::kKeyDown, {Key(VK_HOME), 0});
  handlers.Op(fuzz::kSetHandler,
              {EventByte(fuzz::Event::HitTest), Handler(fuzz::kResizeAction, 11)});
  handlers.Op(fuzz::kMouseMove, {0, 0, 0, 0, 2});
  seeds.emplace_back("handlers", handlers);

  // Input that arrives while the control yields: a reload while the bar is being configured, a
  // press during a repaint.
  Program queue;
  queue.Op(fuzz::kLoad, {kTen}).Op(fuzz::kSetValue, {Int(8)});
  queue.Op(fuzz::kQueue).Op(fuzz::kLoad, {kOne});
  queue.Op(fuzz::kResize, {0, Size(100), Size(300)}).Op(fuzz::kSetValue, {Int(7)});
  queue.Op(fuzz::kLoad, {kTen}).Op(fuzz::kQueue).Op(fuzz::kMouseDown, {1, 0, 1, 40, 30});
  queue.Op(fuzz::kSelectIndex, {0, Int(9)}).Op(fuzz::kQueue).Op(fuzz::kQueue).Op(fuzz::kClear);
  queue.Op(fuzz::kRedraw).Op(fuzz::kRedraw);
  seeds.emplace_back("queue", queue);

  Program appearance;
  appearance.Op(fuzz::kLoad, {kPngCursor});
  for (const auto op : {fuzz::kThumbSize, fuzz::kThumbSpace, fuzz::kThumbBorderStyle,
                        fuzz::kLabelBorderStyle, fuzz::kQuality, fuzz::kBorderStyle}) {
    appearance.Op(op, {Int(-1)}).Op(op, {Int(1)}).Op(op, {Int(150)}).Op(op, {0xF8});
  }
  appearance.Op(fuzz::kBackColor, {0x1A}).Op(fuzz::kBackColor, {1, 0x40, 0x80, 0xC0, 0});
  appearance.Op(fuzz::kEnabled, {0}).Op(fuzz::kUserMode, {0}).Op(fuzz::kLoad, {kTen});
  appearance.Op(fuzz::kResize, {0, Size(60), Size(200)}).Op(fuzz::kUserMode, {1});
  appearance.Op(fuzz::kRedraw).Op(fuzz::kRefresh).Op(fuzz::kEnabled, {1});
  // Fonts changing under a laid-out list, one at design time.
  for (std::uint8_t font = 0; font < fuzz::kFontNames.size(); ++font) {
    appearance.Op(fuzz::kAmbientFont, {font});
  }
  appearance.Op(fuzz::kUserMode, {0}).Op(fuzz::kAmbientFont, {2}).Op(fuzz::kUserMode, {1});
  seeds.emplace_back("appearance", appearance);

  // Client areas that change under a laid-out bar: a new border, a resize in design mode. At 93
  // pixels no whole row fits, so the bar's Max is the item count.
  Program relayout;
  relayout.Op(fuzz::kLoad, {kTen}).Op(fuzz::kResize, {0, Size(120), Size(93)});
  relayout.Op(fuzz::kBorderStyle, {Int(0)}).Op(fuzz::kUserChange, {Int(10)});
  relayout.Op(fuzz::kBorderStyle, {Int(1)}).Op(fuzz::kResize, {0, Size(120), Size(93)});
  relayout.Op(fuzz::kUserMode, {0}).Op(fuzz::kResize, {0, Size(120), Size(97)});
  relayout.Op(fuzz::kUserChange, {Int(10)}).Op(fuzz::kEnsureVisible, {0, 0});
  relayout.Op(fuzz::kUserMode, {1}).Op(fuzz::kUserChange, {Int(10)});
  seeds.emplace_back("relayout", relayout);

  Program files;
  for (const std::uint8_t file : {kTen, kDuplicates, kPngCursor, kOne, kBad, kMany}) {
    files.Op(fuzz::kLoad, {file}).Op(fuzz::kClick, {1, 0, 0, 2, 0});
    files.Op(fuzz::kEnsureVisible, {0, 2});
  }
  for (const std::uint8_t odd : {0, 1, 2}) files.Op(fuzz::kLoadOdd, {odd});
  files.Op(fuzz::kLoad, {kDuplicates}).Op(fuzz::kKeyDown, {Key(VK_END), 0}).Op(fuzz::kClear);
  files.Op(fuzz::kEnsureVisible, {1, 0}).Op(fuzz::kKeyDown, {Key(VK_DOWN), 0});
  seeds.emplace_back("files", files);

  // Double clicks: press, release, double click, release, on a row and beside it.
  Program twice;
  twice.Op(fuzz::kLoad, {kTen}).Op(fuzz::kClick, {1, 0, 0, 2, 1}).Op(fuzz::kClick, {1, 1, 5, 5, 1});
  twice.Op(fuzz::kMouseMove, {4, 0, 0, 0, 2}).Op(fuzz::kMouseDown, {4, 0, 0, 0, 2});
  twice.Op(fuzz::kDblClick).Op(fuzz::kMouseUp, {4, 0, 0, 0, 2}).Op(fuzz::kMouseUp, {1, 0, 0, 0, 2});
  seeds.emplace_back("double_click", twice);

  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (const auto& [name, program] : Seeds()) {
    const std::filesystem::path path = dir / name;
    const std::vector<std::uint8_t>& bytes = program.bytes();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      if (file != nullptr) std::fclose(file);
      return 1;
    }
    std::fclose(file);
  }
  return 0;
}
