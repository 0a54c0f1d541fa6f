// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The gdk-pixbuf loader module: icon, cursor and animated-cursor files read whole (a FILE*) or
// fed in pieces (GdkPixbufLoader, which viewers and gdk_pixbuf_new_from_file_at_size use), each
// ending in the same pictures (icon_pictures.h). Every entry point catches what the library may
// throw, so nothing unwinds into gdk-pixbuf's C.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gdk-pixbuf/icon_pictures.h"
#include "gdk-pixbuf/pixbuf_animation.h"

namespace morvane::pixbuf {
namespace {

void SetError(GError** error, GdkPixbufError code, const std::string& why) {
  g_set_error(error, GDK_PIXBUF_ERROR, code, "%s", why.c_str());
}

std::string TooLarge() {
  return "the file holds more than the " + std::to_string(kMaxFileBytes >> 20) +
         " MiB an icon or cursor file may take";
}

// A pixbuf of the picture with the options of the image it shows; null with error set.
GdkPixbuf* NewPixbuf(const FramePicture& frame, GError** error) {
  const RgbaPicture& picture = frame.picture;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture.width, picture.height);
  if (pixbuf == nullptr) {
    SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
             "not enough memory for a " + std::to_string(picture.width) + "x" +
                 std::to_string(picture.height) + " picture");
    return nullptr;
  }
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const auto row_bytes = static_cast<std::size_t>(picture.width) * 4;
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    std::copy_n(picture.pixels.data() + y * row_bytes, row_bytes, rows + y * stride);
  }
  // The hot spot under the names gdk-pixbuf's own cursor loader gives it, which GTK reads.
  if (frame.cursor) {
    gdk_pixbuf_set_option(pixbuf, "x_hot", std::to_string(frame.x_hot).c_str());
    gdk_pixbuf_set_option(pixbuf, "y_hot", std::to_string(frame.y_hot).c_str());
  }
  gdk_pixbuf_set_option(pixbuf, "morvane-id", frame.id.c_str());
  gdk_pixbuf_set_option(pixbuf, "morvane-depth", std::to_string(frame.depth).c_str());
  gdk_pixbuf_set_option(pixbuf, "morvane-storage", frame.stored_as_png ? "PNG" : "bitmap");
  return pixbuf;
}

// What both ways of reading end in: the pixbuf shown first, and for an animated cursor its
// animation. It lets go of what it still holds.
struct Result {
  Result() = default;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  GdkPixbuf* pixbuf = nullptr;              // a reference
  GdkPixbufAnimation* animation = nullptr;  // a reference, or null
  ~Result() {
    if (animation != nullptr) g_object_unref(animation);
    if (pixbuf != nullptr) g_object_unref(pixbuf);
  }
};

// Loads bytes into result. A size_func, when given, is asked for the extent: it may change it,
// and an extent of 0 means that the caller wants no pictures (which fails, as gdk-pixbuf's
// loaders do).
bool Read(std::span<const std::uint8_t> bytes, GdkPixbufModuleSizeFunc size_func,
          gpointer user_data, Result& result, GError** error) {
  IconFile file;
  std::string why;
  if (!file.Load(bytes, why)) {
    SetError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, why);
    return false;
  }
  Extent extent = file.NaturalExtent();
  if (size_func != nullptr) {
    size_func(&extent.width, &extent.height, user_data);
    if (extent.width <= 0 || extent.height <= 0) {
      SetError(error, GDK_PIXBUF_ERROR_FAILED, "no size asked for the picture");
      return false;
    }
  }
  FilePictures pictures;
  if (!file.Draw(extent, pictures, why)) {
    SetError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, why);
    return false;
  }
  std::vector<GdkPixbuf*> frames;
  for (const FramePicture& frame : pictures.frames) {
    GdkPixbuf* pixbuf = NewPixbuf(frame, error);
    if (pixbuf == nullptr) break;
    frames.push_back(pixbuf);
  }
  const bool made = frames.size() == pictures.frames.size();
  if (made) {
    const std::size_t first = pictures.steps.empty() ? 0 : pictures.steps.front().frame;
    result.pixbuf = GDK_PIXBUF(g_object_ref(frames[first]));
    if (!pictures.steps.empty()) result.animation = NewAnimation(frames, pictures.steps);
  }
  for (GdkPixbuf* frame : frames) g_object_unref(frame);
  return made;
}

// The whole of a FILE*, up to one byte past the limit.
bool ReadStream(FILE* f, std::vector<std::uint8_t>& bytes, GError** error) {
  std::vector<std::uint8_t> chunk(1 << 16);
  while (bytes.size() <= kMaxFileBytes) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < chunk.size()) break;
  }
  if (std::ferror(f) != 0) {
    SetError(error, GDK_PIXBUF_ERROR_FAILED, "the file cannot be read");
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, TooLarge());
    return false;
  }
  return true;
}

template <typename Value, typename Body>
Value Guarded(GError** error, Value failed, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "not enough memory to read the file");
  } catch (const std::exception& e) {
    SetError(error, GDK_PIXBUF_ERROR_FAILED, e.what());
  }
  return failed;
}

GdkPixbuf* Load(FILE* f, GError** error) {
  return Guarded(error, static_cast<GdkPixbuf*>(nullptr), [&]() -> GdkPixbuf* {
    std::vector<std::uint8_t> bytes;
    Result result;
    if (!ReadStream(f, bytes, error) || !Read(bytes, nullptr, nullptr, result, error)) {
      return nullptr;
    }
    return std::exchange(result.pixbuf, nullptr);
  });
}

// An icon or cursor file is a still animation.
GdkPixbufAnimation* LoadAnimation(FILE* f, GError** error) {
  return Guarded(error, static_cast<GdkPixbufAnimation*>(nullptr), [&]() -> GdkPixbufAnimation* {
    std::vector<std::uint8_t> bytes;
    Result result;
    if (!ReadStream(f, bytes, error) || !Read(bytes, nullptr, nullptr, result, error)) {
      return nullptr;
    }
    if (result.animation == nullptr) return gdk_pixbuf_non_anim_new(result.pixbuf);
    return std::exchange(result.animation, nullptr);
  });
}

// The bytes fed so far; the pictures are made when the last has come.
struct Incremental {
  GdkPixbufModuleSizeFunc size_func;
  GdkPixbufModulePreparedFunc prepared_func;
  GdkPixbufModuleUpdatedFunc updated_func;
  gpointer user_data;
  std::vector<std::uint8_t> bytes;
  bool too_large = false;
};

gpointer BeginLoad(GdkPixbufModuleSizeFunc size_func, GdkPixbufModulePreparedFunc prepared_func,
                   GdkPixbufModuleUpdatedFunc updated_func, gpointer user_data, GError** error) {
  return Guarded(error, static_cast<gpointer>(nullptr), [&]() -> gpointer {
    return new Incremental{size_func, prepared_func, updated_func, user_data, {}, false};
  });
}

// A file past the limit fails at once, and keeps no more of it.
gboolean LoadIncrement(gpointer context, const guchar* buf, guint size, GError** error) {
  auto& load = *static_cast<Incremental*>(context);
  return Guarded(error, FALSE, [&]() -> gboolean {
    if (size > kMaxFileBytes - load.bytes.size()) {
      load.too_large = true;
      load.bytes = {};
      SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, TooLarge());
      return FALSE;
    }
    load.bytes.insert(load.bytes.end(), buf, buf + size);
    return TRUE;
  });
}

gboolean StopLoad(gpointer context, GError** error) {
  auto* load = static_cast<Incremental*>(context);
  const gboolean done = Guarded(error, FALSE, [&]() -> gboolean {
    if (load->too_large) {
      SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, TooLarge());
      return FALSE;
    }
    Result result;
    if (!Read(load->bytes, load->size_func, load->user_data, result, error)) return FALSE;
    if (load->prepared_func != nullptr) {
      load->prepared_func(result.pixbuf, result.animation, load->user_data);
    }
    if (load->updated_func != nullptr) {
      load->updated_func(result.pixbuf, 0, 0, gdk_pixbuf_get_width(result.pixbuf),
                         gdk_pixbuf_get_height(result.pixbuf), load->user_data);
    }
    return TRUE;
  });
  delete load;
  return done;
}

}  // namespace
}  // namespace morvane::pixbuf

// The two functions gdk-pixbuf looks up in a module.
extern "C" {
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module);
G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info);
}

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  module->load = morvane::pixbuf::Load;
  module->load_animation = morvane::pixbuf::LoadAnimation;
  module->begin_load = morvane::pixbuf::BeginLoad;
  module->load_increment = morvane::pixbuf::LoadIncrement;
  module->stop_load = morvane::pixbuf::StopLoad;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  // In a mask, ' ' is a byte that must match, 'x' any byte and 'z' a zero: the reserved word 0
  // and the resource type, 1 for an icon and 2 for a cursor; a RIFF file of form ACON; an
  // XCursor file, whose magic is all a theme's files (named without an extension) show.
  static GdkPixbufModulePattern signature[] = {
      {const_cast<gchar*>("  \x01 "), const_cast<gchar*>("zz z"), 100},
      {const_cast<gchar*>("  \x02 "), const_cast<gchar*>("zz z"), 100},
      {const_cast<gchar*>("RIFF    ACON"), const_cast<gchar*>("    xxxx    "), 100},
      {const_cast<gchar*>("Xcur"), const_cast<gchar*>("    "), 100},
      {nullptr, nullptr, 0},
  };
  static const gchar* mime_types[] = {
      "image/vnd.microsoft.icon",     "image/x-icon",    "image/x-ico", "image/x-win-bitmap",
      "application/x-navi-animation", "image/x-xcursor", nullptr};
  static const gchar* extensions[] = {"ico", "cur", "ani", nullptr};
  info->name = const_cast<gchar*>("morvane");
  info->signature = signature;
  info->description = const_cast<gchar*>("Icon, cursor, animated cursor and XCursor (Morvane)");
  info->mime_types = const_cast<gchar**>(mime_types);
  info->extensions = const_cast<gchar**>(extensions);
  // No state outside a load's own, and the library's documents load on many threads at once.
  info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar*>("MIT");
}

}  // extern "C"
