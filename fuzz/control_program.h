// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The program format of the control fuzzer, shared with the generator of its seeds.
//
// A program starts with kEvents handler bytes, one per Event in order: byte % kActions is the
// Action that event's handler takes, byte / kActions its argument. Ops follow, each an op byte
// (mod kOpCount) and the argument bytes listed at the op; bytes past the end read as 0.
//
// Argument kinds: "byte" is one byte; "int" is one byte b, meaning b - 16 for b < 0xF8, a
// boundary value for 0xF8 to 0xFE (kBoundaryInts) and the next four bytes, little-endian, for
// 0xFF; "size" is one byte, an entry of kSizes or else b - its length; "point" is three
// bytes m, p, q: for an even m, spot p % kSpots of painted row m / 2 (mod the rows), moved by
// q % 5 - 2 pixels; for an odd m, or with no rows painted, (p - 20, 2q - 20), plus half a pixel
// when m & 2.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "control/events.h"

namespace morvane::fuzz {

// The events in the order of the control's event table, one handler byte each.
using morvane::Event;
inline constexpr std::size_t kEvents = kEventCount;

// What a handler does. Storing applies to the events that carry an Img.
enum Action : std::uint8_t {
  kNothing,
  kReload,        // setFilename(File argument % kFiles)
  kClearAction,   // Clear()
  kSelectAction,  // letSelectedItem(argument % 12)
  kDeselect,      // setSelectedItem(Nothing)
  kScrollTo,      // ScrollBar().setValue(argument)
  kScrollBy,      // ScrollBar().UserChange(Value + argument % 7 - 3)
  kResizeAction,  // SetClientSize(120, kSizes[argument % its length])
  kStoreNothing,  // Img = Nothing
  kStoreImage,    // Img = Images() at position argument % Count + 1
  kStoreForeign,  // Img = foreign image argument % 3
  kActions
};

// The files the fuzzer writes, by the index a load names (mod kFiles).
enum File : std::uint8_t {
  kTenFile,         // ten images of distinct sizes and depths
  kDuplicatesFile,  // three images with one ID
  kPngCursorFile,   // a cursor with a PNG-stored image
  kOneFile,         // one image
  kBadFile,         // fails to load at its second image
  kManyFile,        // forty small images
  kFiles
};

enum Op : std::uint8_t {
  kLoad,              // byte: file (mod the file count)
  kLoadOdd,           // byte: 0 a missing file, 1 "", 2 a directory (mod 3)
  kClear,             //
  kResize,            // byte mode, size width, size height: SetClientSize, SetSize, or
                      // SetSize of width % 5 x height % 5 (mode % 3)
  kSetValue,          // int
  kUserScroll,        // int
  kUserEndDrag,       //
  kUserChange,        // int
  kSelectIndex,       // byte kind, int n: letSelectedItem of a value of that kind
  kSelectRef,         // byte kind, byte n: setSelectedItem of an object of that kind
  kMouseMove,         // byte button, byte shift, point
  kMouseDown,         // byte button, byte shift, point
  kMouseUp,           // byte button, byte shift, point
  kDblClick,          //
  kClick,             // byte button, point, byte double: a press and release there, and with
                      // an odd double the double click and release after them
  kKeyDown,           // byte key, byte shift
  kKeyUp,             // byte key, byte shift
  kEnsureVisible,     // byte kind, byte n
  kBackColor,         // byte k: 0x80000000 | k / 2 for an even k, else four bytes
  kBorderStyle,       // int
  kEnabled,           // byte (& 1)
  kThumbBorderStyle,  // int
  kLabelBorderStyle,  // int
  kThumbSpace,        // int
  kThumbSize,         // int
  kQuality,           // int
  kUserMode,          // byte (& 1)
  kAmbientFont,       // byte: the container's font, kFontNames (mod its length)
  kRedraw,            //
  kRefresh,           //
  kSetHandler,        // byte event (mod kEvents), byte: its new handler byte
  kQueue,             // an op: queued to run during the control's next yield
  kOpCount
};

inline constexpr std::array<std::int32_t, 7> kBoundaryInts = {INT32_MIN, INT32_MAX, -32768, 32767,
                                                              32768,     65535,     65536};

// Sizes around the default row (87 pixels with its margin) and the scroll bar, and one beyond
// the side a surface may have.
inline constexpr std::array<std::int32_t, 24> kSizes = {0,  1,   2,   15,  16,  17,  20,  27,
                                                        60, 70,  71,  86,  87,  88,  96,  97,
                                                        98, 120, 150, 184, 200, 270, 300, 40000};

// Families the container's font may name: faces of the stock font's package, one that no system
// has, and none.
inline constexpr std::array<const char*, 5> kFontNames = {"DejaVu Sans", "DejaVu Serif",
                                                          "DejaVu Sans Mono", "No Such Family", ""};

// Spots of a row: thumbnail centre, caption centre, top-left and bottom-right corners of the
// item area, one pixel left, right, above and below it, the gap between thumbnail and caption,
// and the gap below the row.
inline constexpr int kSpots = 10;

}  // namespace morvane::fuzz
