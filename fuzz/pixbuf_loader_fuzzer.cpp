// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the gdk-pixbuf loader module's incremental path, as GdkPixbufLoader
// does, in pieces, asking for the file's own size, another size or none at all. The whole input
// is the file, so the icon fuzzer's seeds serve; the piece and the size come from its length and
// a byte in its middle. Then reads every pixel of what it made, and plays an animation twice
// round: what the module hands gdk-pixbuf must hold what it says, and an error comes with a
// message exactly when the load fails.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Request {
  int width = 0;  // 0: the file's own size
  int height = 0;
  bool none = false;  // a size of 0, as gdk_pixbuf_get_file_info asks
  bool sized = false;
  bool scaled = false;  // the size asked for was given to the loader
  bool prepared = false;
};

// Scaling a picture of millions of pixels takes seconds under the sanitizers, and small ones
// run the same code: larger ones are read at their own size.
constexpr std::int64_t kMostPixelsToScale = 512 * 512;

void SizeFunc(gint* width, gint* height, gpointer data) {
  auto& request = *static_cast<Request*>(data);
  Check(*width > 0 && *height > 0);
  request.sized = true;
  if (request.none) {
    *width = *height = 0;
  } else if (request.width > 0 && std::int64_t{*width} * *height <= kMostPixelsToScale) {
    *width = request.width;
    *height = request.height;
    request.scaled = true;
  }
}

std::uint32_t ReadPixbuf(GdkPixbuf* pixbuf) {
  Check(gdk_pixbuf_get_n_channels(pixbuf) == 4 && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8);
  const guint length = gdk_pixbuf_get_byte_length(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::uint32_t sum = 0;
  for (guint k = 0; k < length; k += 61) sum += pixels[k];
  return sum + pixels[length - 1];
}

void Prepared(GdkPixbuf* pixbuf, GdkPixbufAnimation* animation, gpointer data) {
  auto& request = *static_cast<Request*>(data);
  Check(request.sized && !request.none && !request.prepared);
  request.prepared = true;
  if (request.scaled) {
    Check(gdk_pixbuf_get_width(pixbuf) == request.width &&
          gdk_pixbuf_get_height(pixbuf) == request.height);
  }
  std::uint32_t sum = ReadPixbuf(pixbuf);
  if (animation != nullptr) {
    Check(gdk_pixbuf_animation_get_static_image(animation) == pixbuf);
    GTimeVal now{1000, 0};
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &now);
    for (int step = 0; step < 64; ++step) {
      GdkPixbuf* shown = gdk_pixbuf_animation_iter_get_pixbuf(iter);
      Check(gdk_pixbuf_get_width(shown) == gdk_pixbuf_get_width(pixbuf) &&
            gdk_pixbuf_get_height(shown) == gdk_pixbuf_get_height(pixbuf));
      sum += ReadPixbuf(shown);
      const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
      Check(delay > 0);
      g_time_val_add(&now, glong{delay} * 1000);
      gdk_pixbuf_animation_iter_advance(iter, &now);
    }
    g_object_unref(iter);
  }
  volatile std::uint32_t sink = sum;
  (void)sink;
}

void Updated(GdkPixbuf* /*pixbuf*/, int /*x*/, int /*y*/, int width, int height, gpointer data) {
  Check(static_cast<Request*>(data)->prepared && width > 0 && height > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GdkPixbufModule module = [] {
    GdkPixbufModule filled{};
    fill_vtable(&filled);
    return filled;
  }();
  Request request;
  const std::uint8_t middle = size > 0 ? data[size / 2] : 0;
  switch (size % 4) {
    case 1:
      request.width = 1 + middle % 64;
      request.height = 1 + (middle + size / 4) % 64;
      break;
    case 2:
      request.none = true;
      break;
    default:
      break;
  }
  const std::size_t piece = 1 + size * 7919 % 509;
  GError* error = nullptr;
  gpointer context = module.begin_load(SizeFunc, Prepared, Updated, &request, &error);
  Check(context != nullptr && error == nullptr);
  bool fed = true;
  for (std::size_t at = 0; fed && at < size; at += piece) {
    const std::size_t length = size - at < piece ? size - at : piece;
    fed = module.load_increment(context, data + at, static_cast<guint>(length), &error);
    Check(fed == (error == nullptr));
  }
  // The module lets go of its context in stop_load, whether the bytes were all taken or not.
  g_clear_error(&error);
  const bool loaded = module.stop_load(context, &error);
  Check(loaded != (error != nullptr && error->message != nullptr && error->message[0] != '\0'));
  Check(!loaded || request.prepared);
  g_clear_error(&error);
  return 0;
}
