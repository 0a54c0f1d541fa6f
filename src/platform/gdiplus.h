// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The platform's alpha-compositing drawing interface: 32-bpp ARGB images drawn, scaled and
// resampled, source over the bitmap of a device context. A flat interface of opaque objects and
// status codes. docs/drawing.md describes what each interpolation mode computes.
//
// Threads: as the rest of the platform, any number of threads may draw at once, each with images
// and graphics of its own (used by one thread at a time). A live token starts the interface for
// every thread, so a thread that draws holds a token of its own until it is done.
//
// Every call except GdiplusStartup, GdiplusShutdown and the test hooks returns
// GdiplusNotInitialized while no start-up token is live, and changes nothing. Objects are
// pointers this interface issued: null, a pointer it never issued, or one already deleted or
// disposed is refused with InvalidParameter (a freed address may be issued again to a new
// object). A null out-pointer is refused with InvalidParameter too. Objects outlive the last
// token but cannot be used or released without one, so release them before shutting down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi_types.h"

namespace morvane::platform::gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

// There is no background thread and no debug output: the callback and the two switches are
// accepted and ignored.
struct GdiplusStartupInput {
  std::uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = 0;
  BOOL SuppressExternalCodecs = 0;
};

// Issues a token, distinct from every live one and never 0, into *token (0 on failure). Version 1
// only (else UnsupportedGdiplusVersion); null token or input: InvalidParameter. output is never
// written and may be null.
Status GdiplusStartup(std::uint32_t* token, const GdiplusStartupInput* input, void* output);
// Releases that token; other live tokens stay valid. An unknown or released token is ignored.
void GdiplusShutdown(std::uint32_t token);

// Test hooks: the next count start-ups fail with status (after their own argument checks), and
// the number of tokens issued and not yet released.
void FailNextStartupsForTesting(int count, Status status);
std::size_t LiveStartupTokensForTesting();

using PixelFormat = std::int32_t;
// Blue, green, red, alpha bytes; colour not premultiplied. The only format of this interface:
// any other is refused with InvalidParameter.
inline constexpr PixelFormat PixelFormat32bppARGB = 0x26200A;

struct GpRect {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Width;
  std::int32_t Height;
};

// A locked rectangle's pixels: Scan0 is its top row, Stride the signed distance in bytes from
// one row to the next (negative: rows go upwards in memory).
struct BitmapData {
  std::uint32_t Width;
  std::uint32_t Height;
  std::int32_t Stride;
  gdiplus::PixelFormat PixelFormat;
  void* Scan0;
  std::uintptr_t Reserved;  // untouched
};

enum ImageLockMode {
  ImageLockModeRead = 1,
  ImageLockModeWrite = 2,
  ImageLockModeUserInputBuf = 4,
};

// Units of a source rectangle; drawing takes UnitPixel only.
enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

enum InterpolationMode {
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

// HighQuality and Half put pixel centres at half-integers, the others at integers.
enum PixelOffsetMode {
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};

// Opaque: only the calls below create, use and destroy these objects.
class GpImage {
 public:
  GpImage(const GpImage&) = delete;
  GpImage& operator=(const GpImage&) = delete;

 protected:
  GpImage() = default;
  ~GpImage() = default;
};

class GpBitmap : public GpImage {
 protected:
  GpBitmap() = default;
  ~GpBitmap() = default;
};

class GpGraphics;

// A width x height bitmap of PixelFormat32bppARGB (any other format: InvalidParameter).
// scan0 null (stride must be 0): the bitmap owns its pixels, all transparent black; memory is
// committed only once something needs it. scan0 not null: the bitmap's pixels are the caller's
// memory, scan0 its top row and stride the signed distance between rows (|stride| >= 4 * width),
// which the caller keeps alive until the bitmap is disposed. Sizes <= 0: InvalidParameter; beyond
// the platform's surface limits (platform/limits.h): OutOfMemory, nothing allocated.
Status GdipCreateBitmapFromScan0(std::int32_t width, std::int32_t height, std::int32_t stride,
                                 PixelFormat format, std::uint8_t* scan0, GpBitmap** bitmap);

// Locks rect (null: the whole bitmap), which must lie within the bitmap, for flags: Read and/or
// Write, optionally with UserInputBuf; format PixelFormat32bppARGB. Anything else:
// InvalidParameter. A bitmap already locked: WrongState.
//
// With UserInputBuf the caller supplies data->Scan0 (the rectangle's top row) and data->Stride
// (|Stride| >= 4 * rect width, negative for a bottom-up buffer walked top row first); a Read lock
// copies the pixels into that buffer now, a Write lock takes them from it at unlock.
// Without UserInputBuf the call fills data with the bitmap's own memory, which the caller reads
// and writes in place until unlock (the bitmap may commit its memory now: OutOfMemory).
Status GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, std::uint32_t flags,
                          PixelFormat format, BitmapData* data);

// Ends the lock (not locked: WrongState; data must not be null but its fields are not read: the
// buffer is the one given at lock).
//
// Write lock with a user buffer: the bitmap takes the rectangle's pixels from the buffer. When
// the rectangle is the whole bitmap and the bitmap owns its pixels, it takes them without a copy:
// from then on it reads its pixels straight from that buffer, and THE CALLER KEEPS THE BUFFER
// ALIVE AND UNCHANGED UNTIL THE BITMAP IS DISPOSED OR LOCKED AGAIN (the next lock copies what it
// still needs out of the buffer before it returns). Drawing gives exactly what a copy would give.
Status GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);

// Destroys the image, locked or not.
Status GdipDisposeImage(GpImage* image);

// A graphics that draws into whatever bitmap hdc holds when it draws. hdc must be a device
// context (else InvalidParameter). Interpolation and pixel offset modes start at Default (0).
Status GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
Status GdipDeleteGraphics(GpGraphics* graphics);

// Modes 0-7 and 0-4; other values: InvalidParameter, the mode unchanged.
Status GdipSetInterpolationMode(GpGraphics* graphics, std::int32_t mode);
Status GdipGetInterpolationMode(GpGraphics* graphics, std::int32_t* mode);
Status GdipSetPixelOffsetMode(GpGraphics* graphics, std::int32_t mode);
Status GdipGetPixelOffsetMode(GpGraphics* graphics, std::int32_t* mode);

// Draws the source rectangle of image, resampled, source over the destination rectangle of the
// bitmap the graphics' device context holds. A negative extent mirrors that axis; a zero
// extent draws nothing (Ok). Only destination pixels inside the bitmap are touched; samples come
// only from the part of the source rectangle inside the image, its edge pixels repeated outward;
// a source rectangle wholly outside the image draws nothing (Ok). Any extents, INT32_MIN and
// INT32_MAX included, are safe: the cost is bounded by the drawn pixels and the image's size.
// The image's pixels must not be the destination bitmap's memory.
//
// srcUnit must be UnitPixel, imageAttributes and callback null (callbackData is ignored):
// else InvalidParameter. The device context deleted, or holding a bitmap that is not 24 or
// 32 bpp: InvalidParameter. The image locked: WrongState. Refusals touch no pixel.
Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, std::int32_t dstx,
                              std::int32_t dsty, std::int32_t dstwidth, std::int32_t dstheight,
                              std::int32_t srcx, std::int32_t srcy, std::int32_t srcwidth,
                              std::int32_t srcheight, std::int32_t srcUnit,
                              const void* imageAttributes, void* callback, void* callbackData);

}  // namespace morvane::platform::gdiplus
