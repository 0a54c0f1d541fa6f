// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/font_cache_p.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvane::platform {
namespace {

// FreeType and fontconfig are opened the first time text needs them, not when the library is
// loaded: most short-lived programs (listing a file, extracting or thumbnailing it) draw no text,
// and mapping and relocating the two libraries and theirs (expat, brotli) cost a process about a
// tenth of its start; text in the stock family needs FreeType only. The libraries are opened by
// the sonames of the headers built against, and never closed, like the faces.
class EntryPoints {
 public:
  bool complete = true;  // every entry point was found

 protected:
  template <typename Function>
  Function* Find(void* library, const char* name) {
    auto* const entry = reinterpret_cast<Function*>(dlsym(library, name));
    complete = complete && entry != nullptr;
    return entry;
  }
};

struct FreeTypeEntries : EntryPoints {
  explicit FreeTypeEntries(void* ft)
      : init_freetype(Find<decltype(FT_Init_FreeType)>(ft, "FT_Init_FreeType")),
        new_face(Find<decltype(FT_New_Face)>(ft, "FT_New_Face")),
        done_face(Find<decltype(FT_Done_Face)>(ft, "FT_Done_Face")),
        get_sfnt_table(Find<decltype(FT_Get_Sfnt_Table)>(ft, "FT_Get_Sfnt_Table")),
        get_char_index(Find<decltype(FT_Get_Char_Index)>(ft, "FT_Get_Char_Index")),
        set_char_size(Find<decltype(FT_Set_Char_Size)>(ft, "FT_Set_Char_Size")),
        load_glyph(Find<decltype(FT_Load_Glyph)>(ft, "FT_Load_Glyph")),
        render_glyph(Find<decltype(FT_Render_Glyph)>(ft, "FT_Render_Glyph")) {}

  decltype(FT_Init_FreeType)* init_freetype;
  decltype(FT_New_Face)* new_face;
  decltype(FT_Done_Face)* done_face;
  decltype(FT_Get_Sfnt_Table)* get_sfnt_table;
  decltype(FT_Get_Char_Index)* get_char_index;
  decltype(FT_Set_Char_Size)* set_char_size;
  decltype(FT_Load_Glyph)* load_glyph;
  decltype(FT_Render_Glyph)* render_glyph;
};

struct FontconfigEntries : EntryPoints {
  explicit FontconfigEntries(void* fc)
      : init(Find<decltype(FcInit)>(fc, "FcInit")),
        pattern_create(Find<decltype(FcPatternCreate)>(fc, "FcPatternCreate")),
        pattern_destroy(Find<decltype(FcPatternDestroy)>(fc, "FcPatternDestroy")),
        pattern_add_string(Find<decltype(FcPatternAddString)>(fc, "FcPatternAddString")),
        pattern_get_string(Find<decltype(FcPatternGetString)>(fc, "FcPatternGetString")),
        pattern_get_integer(Find<decltype(FcPatternGetInteger)>(fc, "FcPatternGetInteger")),
        config_substitute(Find<decltype(FcConfigSubstitute)>(fc, "FcConfigSubstitute")),
        default_substitute(Find<decltype(FcDefaultSubstitute)>(fc, "FcDefaultSubstitute")),
        font_match(Find<decltype(FcFontMatch)>(fc, "FcFontMatch")) {}

  decltype(FcInit)* init;
  decltype(FcPatternCreate)* pattern_create;
  decltype(FcPatternDestroy)* pattern_destroy;
  decltype(FcPatternAddString)* pattern_add_string;
  decltype(FcPatternGetString)* pattern_get_string;
  decltype(FcPatternGetInteger)* pattern_get_integer;
  decltype(FcConfigSubstitute)* config_substitute;
  decltype(FcDefaultSubstitute)* default_substitute;
  decltype(FcFontMatch)* font_match;
};

// Null when the library or one of its entry points is missing: without FreeType no face loads,
// as when no font is installed; without fontconfig only the stock family's file can.
template <typename Entries>
const Entries* Open(const char* soname) {
  void* const library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto* const entries = new Entries(library);
  return entries->complete ? entries : nullptr;
}

const FreeTypeEntries* FreeType() {
  static const FreeTypeEntries* const entries = Open<FreeTypeEntries>("libfreetype.so.6");
  return entries;
}

const FontconfigEntries* Fontconfig() {
  static const FontconfigEntries* const entries = Open<FontconfigEntries>("libfontconfig.so.1");
  return entries;
}

// Opened once; like the faces, never closed, so text keeps working for the life of the process.
FT_Library Library() {
  static const FT_Library library = [] {
    FT_Library opened = nullptr;
    return FreeType() != nullptr && FreeType()->init_freetype(&opened) == 0 ? opened : nullptr;
  }();
  return library;
}

bool FontconfigReady() {
  static const bool ready = Fontconfig() != nullptr && Fontconfig()->init() == FcTrue;
  return ready;
}

struct OpenedFace {
  std::string file;
  int index;
  std::unique_ptr<Face> face;
};

std::vector<OpenedFace>& OpenedFaces() {
  static auto* const faces = new std::vector<OpenedFace>;
  return *faces;
}

// Guards the list of faces and the FreeType library, which opens them.
std::mutex& FacesMutex() {
  static auto* const mutex = new std::mutex;
  return *mutex;
}

// Glyph keys pack the face, the size and the glyph index into 64 bits.
constexpr std::uint32_t kMaxFaces = 1u << 20;
constexpr std::uint32_t kMaxGlyphIndex = (1u << 24) - 1;

// Family names compare as fontconfig compares them: ignoring ASCII case and blanks.
bool SameFamily(std::string_view a, std::string_view b) {
  const auto next = [](std::string_view s, std::size_t& i) -> int {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return -1;
    const char c = s[i++];
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : static_cast<unsigned char>(c);
  };
  std::size_t i = 0, j = 0;
  for (;;) {
    const int x = next(a, i);
    if (x != next(b, j)) return false;
    if (x < 0) return true;
  }
}

// The face of that file, opened the first time it is asked for; null when FreeType cannot load
// it, it is not a scalable face with usable vertical metrics, or it is opened for the first time
// with a family asked for that is not its own.
Face* OpenFace(const char* file, int index, std::string_view family = {}) {
  const std::lock_guard<std::mutex> lock(FacesMutex());
  std::vector<OpenedFace>& faces = OpenedFaces();
  for (const OpenedFace& opened : faces) {
    if (opened.index == index && opened.file == file) return opened.face.get();
  }
  if (Library() == nullptr || faces.size() >= kMaxFaces) return nullptr;
  FT_Face ft = nullptr;
  if (FreeType()->new_face(Library(), file, index, &ft) != 0) return nullptr;
  const bool named = family.empty() || (ft->family_name != nullptr &&
                                         SameFamily(ft->family_name, family));
  auto face = named && FT_IS_SCALABLE(ft) && ft->units_per_EM > 0
                  ? std::make_unique<Face>(ft, static_cast<std::uint32_t>(faces.size()))
                  : nullptr;
  if (face == nullptr || face->ascent() + face->descent() <= 0) {
    FreeType()->done_face(ft);
    return nullptr;
  }
  faces.push_back({file, index, std::move(face)});
  return faces.back().face.get();
}

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { Fontconfig()->pattern_destroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

bool HasFamily(const FcPattern& match, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; Fontconfig()->pattern_get_string(&match, FC_FAMILY, i, &name) == FcResultMatch;
       ++i) {
    if (SameFamily(reinterpret_cast<const char*>(name), family)) return true;
  }
  return false;
}

// Reading fontconfig's configuration takes a process about 5 ms, most of a short run that
// draws captions in the stock font, so the fallback family is opened from the file its Debian
// package (fonts-dejavu-core) installs when that file holds it; fontconfig is asked for every
// other name, and for this one when the file is missing.
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Face* PackagedFallback() {
  static Face* const face = OpenFace(kFallbackFile, 0, kFallbackFamily);
  return face;
}

// fontconfig's best face for the family; with exact, only when the face has that family name,
// as fontconfig answers every request with some face.
Face* Match(const std::string& family, bool exact) {
  if (SameFamily(family, kFallbackFamily) && PackagedFallback() != nullptr) {
    return PackagedFallback();
  }
  if (family.empty() || !FontconfigReady()) return nullptr;
  const FontconfigEntries& fonts = *Fontconfig();
  const Pattern pattern(fonts.pattern_create());
  if (pattern == nullptr) return nullptr;
  fonts.pattern_add_string(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
  fonts.config_substitute(nullptr, pattern.get(), FcMatchPattern);
  fonts.default_substitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern match(fonts.font_match(nullptr, pattern.get(), &result));
  if (match == nullptr || (exact && !HasFamily(*match, family))) return nullptr;
  FcChar8* file = nullptr;
  if (fonts.pattern_get_string(match.get(), FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  int index = 0;
  fonts.pattern_get_integer(match.get(), FC_INDEX, 0, &index);
  return OpenFace(reinterpret_cast<const char*>(file), index);
}

struct CachedGlyph {
  std::int32_t advance = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::size_t offset = 0;  // of the mask in the coverage pool
};

struct GlyphCache {
  std::unordered_map<std::uint64_t, CachedGlyph> glyphs;
  std::vector<std::uint8_t> coverage;  // every mask, back to back
  std::uint64_t rasterised = 0;

  Glyph View(const CachedGlyph& g) const {
    return {g.advance, g.left, g.top, g.width, g.rows, coverage.data() + g.offset};
  }
};

// Each thread has a cache of its own: a hit takes no lock, and the masks a thread draws from stay
// where they are until that thread rasterises again.
GlyphCache& Cache() {
  thread_local GlyphCache cache;
  return cache;
}

}  // namespace

Face::Face(FT_Face face, std::uint32_t id) : face_(face), id_(id) {
  units_per_em_ = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FreeType()->get_sfnt_table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent_ = os2->usWinAscent;
    descent_ = os2->usWinDescent;
  } else {
    ascent_ = std::max<std::int32_t>(face->ascender, 0);
    descent_ = std::max<std::int32_t>(-face->descender, 0);
  }
  for (char32_t c = 0; c < ascii_.size(); ++c) ascii_[c] = FreeType()->get_char_index(face, c);
}

std::uint32_t Face::GlyphIndex(char32_t c) const {
  if (c < ascii_.size()) return ascii_[c];
  const std::lock_guard<std::mutex> lock(mutex_);
  return FreeType()->get_char_index(face_, c);
}

Glyph Face::Rasterise(std::int32_t em64, std::uint32_t glyph) {
  GlyphCache& cache = Cache();
  if (glyph > kMaxGlyphIndex) glyph = 0;
  const std::uint64_t key = std::uint64_t{id_} << 44 | std::uint64_t(em64) << 24 | glyph;
  if (const auto found = cache.glyphs.find(key); found != cache.glyphs.end()) {
    return cache.View(found->second);
  }

  // A glyph FreeType cannot load is cached too, without ink or advance, so it is tried once.
  CachedGlyph entry;
  const std::lock_guard<std::mutex> lock(mutex_);
  const FT_Bitmap* mask = nullptr;
  if (sized_em64_ != em64) {
    sized_em64_ = FreeType()->set_char_size(face_, 0, em64, 72, 72) == 0 ? em64 : 0;
  }
  if (sized_em64_ == em64 &&
      FreeType()->load_glyph(face_, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0) {
    const FT_GlyphSlot slot = face_->glyph;
    entry.advance =
        static_cast<std::int32_t>(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, 0, 1 << 16));
    if (FreeType()->render_glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
        std::size_t{slot->bitmap.width} * slot->bitmap.rows <= kGlyphCacheMaxBytes) {
      mask = &slot->bitmap;
      entry.left = slot->bitmap_left;
      entry.top = slot->bitmap_top;
      entry.width = static_cast<std::int32_t>(mask->width);
      entry.rows = static_cast<std::int32_t>(mask->rows);
    }
  }
  ++cache.rasterised;

  const std::size_t bytes =
      static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.rows);
  if (cache.glyphs.size() >= kGlyphCacheMaxGlyphs ||
      cache.coverage.size() + bytes > kGlyphCacheMaxBytes) {
    cache.glyphs.clear();
    cache.coverage.clear();
  }
  entry.offset = cache.coverage.size();
  cache.coverage.resize(entry.offset + bytes);
  if (mask != nullptr && bytes != 0) {
    // A negative pitch means the rows are stored bottom row first.
    const std::ptrdiff_t pitch = mask->pitch;
    const std::uint8_t* top_row = mask->buffer + (pitch < 0 ? -pitch * (entry.rows - 1) : 0);
    for (std::int32_t y = 0; y < entry.rows; ++y) {
      std::memcpy(cache.coverage.data() + entry.offset + std::size_t(y) * mask->width,
                  top_row + y * pitch, mask->width);
    }
  }
  return cache.View(cache.glyphs.emplace(key, entry).first->second);
}

Face* FindFace(std::string_view family) {
  // fontconfig reads its configuration once, so its answer for a name stays the same: each name
  // is matched once (a match takes about a millisecond), up to a bound on the names kept.
  struct Named {
    std::string family;
    Face* face;
  };
  constexpr std::size_t kMaxNames = 64;
  static auto* const names = new std::vector<Named>;
  static auto* const names_mutex = new std::mutex;
  {
    const std::lock_guard<std::mutex> lock(*names_mutex);
    for (const Named& named : *names) {
      if (named.family == family) return named.face;
    }
  }
  Face* face = Match(std::string(family), true);
  if (face == nullptr) face = FallbackFace();
  const std::lock_guard<std::mutex> lock(*names_mutex);
  if (face != nullptr && names->size() < kMaxNames) names->push_back({std::string(family), face});
  return face;
}

bool HasFace(std::string_view family) {
  return Match(std::string(family), true) != nullptr;
}

Face* FallbackFace() {
  static Face* const fallback = [] {
    const std::string family(kFallbackFamily);
    Face* face = Match(family, true);
    return face != nullptr ? face : Match(family, false);
  }();
  return fallback;
}

GlyphCacheStats GlyphCacheStatsNow() {  // of this thread's cache
  const GlyphCache& cache = Cache();
  return {cache.glyphs.size(), cache.coverage.size(), cache.rasterised};
}

}  // namespace morvane::platform
