// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/gdiplus.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/gdi_objects_p.h"
#include "platform/limits.h"
#include "platform/pixel_memory_p.h"
#include "platform/resample_p.h"

namespace morvane::platform::gdiplus {

// A flat image interface built on one shared Runtime, which holds the start-up tokens and the
// registries of live images and graphics. A call on an object first checks that some token is
// live, then looks the caller's pointer up in its registry, and only then touches the object. A
// bitmap's pixels change storage as it is locked and unlocked: the lock commits memory, copies
// pixels out or prepares to adopt a buffer, and the unlock finishes a write. Drawing finds its
// target through the device context's handle at that moment and passes source, destination,
// placement and filter to DrawScaled.
class GpGraphics {
 public:
  explicit GpGraphics(HDC target) : hdc(target) {}

  HDC hdc;
  std::int32_t interpolation = InterpolationModeDefault;
  std::int32_t pixel_offset = PixelOffsetModeDefault;
};

namespace {

// Rows of 32-bpp pixels, top row first.
struct Rows {
  std::uint8_t* top = nullptr;
  std::ptrdiff_t stride = 0;

  // A negative stride walks a bottom-up buffer top row first: with stride -40, pixel (2, 3) is at
  // top - 120 + 8.
  std::uint8_t* Pixel(std::int64_t x, std::int64_t y) const { return top + y * stride + 4 * x; }
};

// Where a bitmap's pixels are.
enum class Storage {
  Transparent,  // nothing committed: every pixel is transparent black
  Owned,        // memory of its own
  Caller,       // the caller's memory given at creation
  Adopted,      // a whole-bitmap write lock's buffer, read in place until the next lock
};

// The rectangle, flags and buffer as checked at lock time. The unlock works from these, so changes
// to the caller's BitmapData in between have no effect.
struct Lock {
  bool active = false;
  GpRect rect{};
  std::uint32_t flags = 0;
  Rows buffer;         // a user-buffer lock's buffer
  bool adopt = false;  // the unlock makes the buffer the bitmap's pixels
};

// Storage and the other members change together: pixels.top is null exactly while the storage is
// Transparent, and owned holds memory only while it is Owned. In the Caller and Adopted states
// pixels points to memory that the bitmap does not free.
class BitmapObject final : public GpBitmap {
 public:
  BitmapObject(std::int32_t w, std::int32_t h) : width(w), height(h) {}

  // Gives the bitmap memory it may write to, keeping its pixels; false when out of memory.
  bool MakeWritable();
  // Returns to the state of a new bitmap. An adopted buffer is merely no longer pointed to.
  void DropPixels() {
    owned = PixelMemory{};
    pixels = Rows{};
    storage = Storage::Transparent;
  }

  const std::int32_t width;
  const std::int32_t height;
  Storage storage = Storage::Transparent;
  Rows pixels;
  PixelMemory owned;
  Lock lock;
};

// Copies a width x height block of pixels; a null source reads as transparent black.
void CopyBlock(const Rows& from, std::int64_t from_x, std::int64_t from_y, const Rows& to,
               std::int64_t to_x, std::int64_t to_y, std::int32_t width, std::int32_t height) {
  const auto bytes = 4 * static_cast<std::size_t>(width);
  // Copied row by row, as the two strides may differ in size and in sign.
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* out = to.Pixel(to_x, to_y + y);
    if (from.top == nullptr) {
      std::memset(out, 0, bytes);
    } else {
      std::memcpy(out, from.Pixel(from_x, from_y + y), bytes);
    }
  }
}

bool BitmapObject::MakeWritable() {
  // Both kinds can be written in place. An adopted buffer cannot, since the bitmap may only read
  // it, so its pixels move to new memory below.
  if (storage == Storage::Owned || storage == Storage::Caller) return true;
  PixelMemory memory = PixelMemory::Allocate(std::int64_t{4} * width * height);
  // Nothing has changed yet, so a failed allocation leaves the bitmap with its old storage and
  // pixels.
  if (!memory) return false;
  const Rows rows{reinterpret_cast<std::uint8_t*>(memory.data()), std::ptrdiff_t{4} * width};
  // Must run before pixels is replaced, as it reads the adopted buffer through it. A Transparent
  // bitmap needs no copy because new pixel memory is zero-filled, which is transparent black.
  if (storage == Storage::Adopted) CopyBlock(pixels, 0, 0, rows, 0, 0, width, height);
  owned = std::move(memory);
  pixels = rows;
  storage = Storage::Owned;
  return true;
}

// What the interface knows of its tokens and objects, shared by all threads. Every access is
// under the mutex, but for the count of live tokens, which every call reads; the objects
// themselves are not guarded, as each is used by one thread at a time.
struct Runtime {
  std::mutex mutex;
  std::atomic<std::size_t> live_tokens{0};  // tokens.size()
  std::vector<std::uint32_t> tokens;
  std::uint32_t next_token = 1;
  int failures_left = 0;
  Status failure = GenericError;
  // Both sets compare addresses only, so a pointer that was never issued or is already deleted can
  // be looked up without being dereferenced.
  std::unordered_set<const GpImage*> images;
  std::unordered_set<const GpGraphics*> graphics;
};

Runtime& State() {
  static Runtime runtime;
  return runtime;
}

std::unique_lock<std::mutex> LockState() {
  return std::unique_lock<std::mutex>(State().mutex);
}

// Takes no lock. The acquire load pairs with the release stores made at start-up and shutdown.
bool Started() {
  return State().live_tokens.load(std::memory_order_acquire) != 0;
}

// The cast is valid because only BitmapObject pointers are put into images. The mutex is released
// on return, so the result stays usable only while no other thread disposes the image.
BitmapObject* FindImage(GpImage* image) {
  const auto lock = LockState();
  return State().images.count(image) != 0 ? static_cast<BitmapObject*>(image) : nullptr;
}

GpGraphics* FindGraphics(GpGraphics* graphics) {
  const auto lock = LockState();
  return State().graphics.count(graphics) != 0 ? graphics : nullptr;
}

// With the state locked.
bool IsTokenLive(const Runtime& runtime, std::uint32_t token) {
  const auto& tokens = runtime.tokens;
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

Filter FilterFor(std::int32_t mode) {
  switch (mode) {
    case InterpolationModeNearestNeighbor:
      return Filter::Nearest;
    case InterpolationModeBicubic:
      return Filter::Bicubic;
    case InterpolationModeHighQualityBilinear:
      return Filter::WideBilinear;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
      return Filter::WideBicubic;
    default:  // Default, LowQuality, Bilinear
      return Filter::Bilinear;
  }
}

}  // namespace

Status GdiplusStartup(std::uint32_t* token, const GdiplusStartupInput* input, void* /*output*/) {
  if (token == nullptr) return InvalidParameter;
  *token = 0;
  if (input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  const auto lock = LockState();
  Runtime& runtime = State();
  if (runtime.failures_left > 0) {
    --runtime.failures_left;
    return runtime.failure;
  }
  std::uint32_t issued;
  // The counter wraps from 4294967295 to 0. The loop then skips 0 and any number still live: with
  // token 1 live, the next one issued is 2.
  do {
    issued = runtime.next_token++;
  } while (issued == 0 || IsTokenLive(runtime, issued));
  try {
    // If this throws, tokens is unchanged, so live_tokens still matches it and the caller's token
    // stays 0. The number drawn is simply skipped.
    runtime.tokens.push_back(issued);
    runtime.live_tokens.store(runtime.tokens.size(), std::memory_order_release);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  *token = issued;
  return Ok;
}

void GdiplusShutdown(std::uint32_t token) {
  const auto lock = LockState();
  auto& tokens = State().tokens;
  const auto found = std::find(tokens.begin(), tokens.end(), token);
  if (found != tokens.end()) tokens.erase(found);
  // At 0 the object calls start to refuse, but both registries keep their entries, so the same
  // objects work again after a later start-up.
  State().live_tokens.store(tokens.size(), std::memory_order_release);
}

void FailNextStartupsForTesting(int count, Status status) {
  const auto lock = LockState();
  // Replaces the failures still pending instead of adding to them; 0 or a negative count cancels
  // them.
  State().failures_left = std::max(count, 0);
  State().failure = status;
}

std::size_t LiveStartupTokensForTesting() {
  const auto lock = LockState();
  return State().tokens.size();
}

Status GdipCreateBitmapFromScan0(std::int32_t width, std::int32_t height, std::int32_t stride,
                                 PixelFormat format, std::uint8_t* scan0, GpBitmap** bitmap) {
  if (!Started()) return GdiplusNotInitialized;
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (format != PixelFormat32bppARGB || width <= 0 || height <= 0) return InvalidParameter;
  // Without scan0 the stride must be 0; with it a row must fit, so width 10 needs at least 40
  // bytes either way. Widening before abs matters for INT32_MIN, whose magnitude does not fit in
  // 32 bits.
  if (scan0 == nullptr ? stride != 0 : std::abs(std::int64_t{stride}) < std::int64_t{4} * width) {
    return InvalidParameter;
  }
  // The sides are tested first because the product alone could overflow: two sides near 2^31 would
  // make about 2^64 bytes.
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      std::int64_t{4} * width * height > kMaxSurfaceBytes) {
    return OutOfMemory;
  }
  try {
    auto object = std::make_unique<BitmapObject>(width, height);
    if (scan0 != nullptr) {
      object->storage = Storage::Caller;
      object->pixels = Rows{scan0, stride};
    }
    const auto lock = LockState();
    // Registered before release, so if the insertion throws, the unique_ptr still frees the object
    // and the caller's pointer stays null.
    State().images.insert(object.get());
    *bitmap = object.release();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return Ok;
}

Status GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, std::uint32_t flags,
                          PixelFormat format, BitmapData* data) {
  if (!Started()) return GdiplusNotInitialized;
  BitmapObject* b = FindImage(bitmap);
  if (b == nullptr || data == nullptr) return InvalidParameter;
  if (b->lock.active) return WrongState;
  const bool read = (flags & ImageLockModeRead) != 0;
  const bool write = (flags & ImageLockModeWrite) != 0;
  const bool user = (flags & ImageLockModeUserInputBuf) != 0;
  constexpr std::uint32_t kKnownFlags =
      ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf;
  if ((flags & ~kKnownFlags) != 0 || !(read || write) || format != PixelFormat32bppARGB) {
    return InvalidParameter;
  }
  const GpRect r = rect != nullptr ? *rect : GpRect{0, 0, b->width, b->height};
  // The sums are made in 64 bits, as X 2147483647 plus Width 1 would overflow 32.
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 ||
      std::int64_t{r.X} + r.Width > b->width || std::int64_t{r.Y} + r.Height > b->height) {
    return InvalidParameter;
  }
  Rows buffer;
  if (user) {
    if (data->Scan0 == nullptr ||
        std::abs(std::int64_t{data->Stride}) < std::int64_t{4} * r.Width) {
      return InvalidParameter;
    }
    buffer = Rows{static_cast<std::uint8_t*>(data->Scan0), data->Stride};
  }

  const bool whole = r.X == 0 && r.Y == 0 && r.Width == b->width && r.Height == b->height;
  // The whole bitmap must be replaced, or pixels outside the rectangle would be lost: for a 100 x
  // 50 bitmap, a 100 x 49 write is copied at unlock instead. Caller storage is excluded because
  // its pixels have to end up in the caller's own memory.
  const bool adopt = user && write && whole && b->storage != Storage::Caller;
  // Comes before DropPixels, so a combined read and write lock still hands over the old pixels.
  if (user && read) CopyBlock(b->pixels, r.X, r.Y, buffer, 0, 0, r.Width, r.Height);
  // From here on the bitmap no longer reads a buffer an earlier unlock adopted.
  if (adopt) {
    b->DropPixels();  // every pixel comes from the buffer at unlock
  } else if ((!user || write || b->storage == Storage::Adopted) && !b->MakeWritable()) {
    // Memory is needed for access in place, for a write that is copied in at unlock, and to leave
    // an adopted buffer. Reading a new bitmap into a user buffer needs none and leaves it
    // Transparent.
    return OutOfMemory;
  }

  data->Width = static_cast<std::uint32_t>(r.Width);
  data->Height = static_cast<std::uint32_t>(r.Height);
  data->PixelFormat = PixelFormat32bppARGB;
  if (!user) {
    // Points at the rectangle's first pixel, while the stride stays that of the whole bitmap: X 2,
    // Y 3 with stride 40 gives offset 3 * 40 + 8 = 128.
    data->Scan0 = b->pixels.Pixel(r.X, r.Y);
    data->Stride = static_cast<std::int32_t>(b->pixels.stride);
  }
  // Recorded last, so a refused or failed call leaves the bitmap unlocked.
  b->lock = Lock{true, r, flags, buffer, adopt};
  return Ok;
}

Status GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  if (!Started()) return GdiplusNotInitialized;
  BitmapObject* b = FindImage(bitmap);
  if (b == nullptr || data == nullptr) return InvalidParameter;
  if (!b->lock.active) return WrongState;
  // Copied because the next line clears it; from there on the bitmap is unlocked whichever branch
  // follows.
  const Lock lock = b->lock;
  b->lock = Lock{};
  // An in-place lock wrote straight to the bitmap's memory, and a read lock filled the user buffer
  // at lock time, so neither has work left.
  if ((lock.flags & ImageLockModeUserInputBuf) == 0 || (lock.flags & ImageLockModeWrite) == 0) {
    return Ok;
  }
  if (lock.adopt) {
    // The lock left the bitmap Transparent, so there is no old memory to release. It takes over
    // the buffer's stride too, even a negative one.
    b->storage = Storage::Adopted;
    b->pixels = lock.buffer;
  } else {
    // The lock already made this memory writable. The buffer starts at the rectangle's corner, so
    // reading begins at (0, 0) and writing at (X, Y).
    CopyBlock(lock.buffer, 0, 0, b->pixels, lock.rect.X, lock.rect.Y, lock.rect.Width,
              lock.rect.Height);
  }
  return Ok;
}

Status GdipDisposeImage(GpImage* image) {
  if (!Started()) return GdiplusNotInitialized;
  BitmapObject* b = FindImage(image);
  if (b == nullptr) return InvalidParameter;
  {
    // Unregistered before the delete, so no lookup can return a freed object. The block ends to
    // release the mutex first.
    const auto lock = LockState();
    State().images.erase(image);
  }
  // Deleted as a BitmapObject because the base destructors are protected and not virtual.
  delete b;
  return Ok;
}

Status GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!Started()) return GdiplusNotInitialized;
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  if (FindDeviceContext(hdc) == nullptr) return InvalidParameter;
  try {
    // Keeps the handle, not the object behind it, so a device context deleted later is noticed at
    // the next draw.
    auto object = std::make_unique<GpGraphics>(hdc);
    const auto lock = LockState();
    State().graphics.insert(object.get());
    *graphics = object.release();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  return Ok;
}

Status GdipDeleteGraphics(GpGraphics* graphics) {
  if (!Started()) return GdiplusNotInitialized;
  GpGraphics* g = FindGraphics(graphics);
  if (g == nullptr) return InvalidParameter;
  {
    const auto lock = LockState();
    State().graphics.erase(g);
  }
  delete g;
  return Ok;
}

Status GdipSetInterpolationMode(GpGraphics* graphics, std::int32_t mode) {
  if (!Started()) return GdiplusNotInitialized;
  GpGraphics* g = FindGraphics(graphics);
  // The modes run from 0 to 7 without gaps, so a range test is enough.
  if (g == nullptr || mode < InterpolationModeDefault ||
      mode > InterpolationModeHighQualityBicubic) {
    return InvalidParameter;
  }
  g->interpolation = mode;
  return Ok;
}

Status GdipGetInterpolationMode(GpGraphics* graphics, std::int32_t* mode) {
  if (!Started()) return GdiplusNotInitialized;
  const GpGraphics* g = FindGraphics(graphics);
  if (g == nullptr || mode == nullptr) return InvalidParameter;
  *mode = g->interpolation;
  return Ok;
}

Status GdipSetPixelOffsetMode(GpGraphics* graphics, std::int32_t mode) {
  if (!Started()) return GdiplusNotInitialized;
  GpGraphics* g = FindGraphics(graphics);
  if (g == nullptr || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) {
    return InvalidParameter;
  }
  g->pixel_offset = mode;
  return Ok;
}

Status GdipGetPixelOffsetMode(GpGraphics* graphics, std::int32_t* mode) {
  if (!Started()) return GdiplusNotInitialized;
  const GpGraphics* g = FindGraphics(graphics);
  if (g == nullptr || mode == nullptr) return InvalidParameter;
  *mode = g->pixel_offset;
  return Ok;
}

Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, std::int32_t dstx,
                              std::int32_t dsty, std::int32_t dstwidth, std::int32_t dstheight,
                              std::int32_t srcx, std::int32_t srcy, std::int32_t srcwidth,
                              std::int32_t srcheight, std::int32_t srcUnit,
                              const void* imageAttributes, void* callback, void* /*callbackData*/) {
  if (!Started()) return GdiplusNotInitialized;
  const GpGraphics* g = FindGraphics(graphics);
  const BitmapObject* b = FindImage(image);
  if (g == nullptr || b == nullptr || srcUnit != UnitPixel || imageAttributes != nullptr ||
      callback != nullptr) {
    return InvalidParameter;
  }
  // A lock that will adopt its buffer has already dropped the old pixels, so there may be nothing
  // to draw until the unlock.
  if (b->lock.active) return WrongState;
  const Bitmap* target = SelectedBitmap(g->hdc);
  // This also refuses a device context that still holds its 1-bpp stock bitmap.
  if (target == nullptr || (target->bits_per_pixel != 32 && target->bits_per_pixel != 24)) {
    return InvalidParameter;
  }
  // Tested after the target, so a bad target is reported even for an empty draw. A Transparent
  // image would change nothing under source over, and it has no pixel pointer to pass on.
  if (dstwidth == 0 || dstheight == 0 || srcwidth == 0 || srcheight == 0 ||
      b->storage == Storage::Transparent) {
    return Ok;
  }
  const SourceImage source{b->pixels.top, b->pixels.stride, b->width, b->height};
  // The bitmap is stored bottom-up, so the surface starts at its last stored row and steps
  // backwards: with 3 rows of 40 bytes, the rows are at offsets 80, 40 and 0. The last field is
  // bytes per pixel, 3 or 4.
  const DestSurface dest{reinterpret_cast<std::uint8_t*>(target->Row(0)),
                         -static_cast<std::ptrdiff_t>(target->stride), target->width,
                         target->height, target->bits_per_pixel / 8};
  const bool half_pixel_centres =
      g->pixel_offset == PixelOffsetModeHighQuality || g->pixel_offset == PixelOffsetModeHalf;
  DrawScaled(source, dest,
             Placement{dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight,
                       half_pixel_centres},
             FilterFor(g->interpolation));
  return Ok;
}

}  // namespace morvane::platform::gdiplus
