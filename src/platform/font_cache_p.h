// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Font faces found through fontconfig and opened with FreeType, and the caches of their
// rasterised glyphs. Faces stay open for the life of the process and are shared by all threads;
// each face locks around FreeType, which may not use one face from two threads at once. Every
// thread has a glyph cache of its own, so drawing cached glyphs takes no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

struct FT_FaceRec_;

namespace morvane::platform {

// The face asked for by name when no installed face has the name asked for.
inline constexpr std::string_view kFallbackFamily = "DejaVu Sans";

// The glyph cache is dropped as a whole before it would pass either bound, so captions in many
// scripts or sizes cannot grow it without limit; the next paint rasterises again.
inline constexpr std::size_t kGlyphCacheMaxGlyphs = 4096;
inline constexpr std::size_t kGlyphCacheMaxBytes = std::size_t{4} << 20;

// A glyph rasterised at one size: its advance and its antialiased coverage mask.
struct Glyph {
  std::int32_t advance = 0;  // whole pixels, never negative
  std::int32_t left = 0;     // of the mask, in pixels right of the pen
  std::int32_t top = 0;      // of the mask, in rows above the baseline
  std::int32_t width = 0;
  std::int32_t rows = 0;
  // rows x width bytes, top row first, 0 (no ink) .. 255 (full); valid until this thread's next
  // Rasterise.
  const std::uint8_t* coverage = nullptr;
};

class Face {
 public:
  Face(FT_FaceRec_* face, std::uint32_t id);
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // Vertical metrics in font units: usWinAscent and usWinDescent of the OS/2 table (they bound
  // the ink the face was designed to draw), or the horizontal header's ascender and descender
  // when the face has no OS/2 table.
  std::int32_t units_per_em() const { return units_per_em_; }
  std::int32_t ascent() const { return ascent_; }
  std::int32_t descent() const { return descent_; }

  // 0, the face's missing-character glyph, for characters it lacks.
  std::uint32_t GlyphIndex(char32_t c) const;
  // The glyph at an em size of em64 / 64 pixels, from this thread's cache when it holds it.
  Glyph Rasterise(std::int32_t em64, std::uint32_t glyph);

 private:
  FT_FaceRec_* face_;
  std::uint32_t id_;
  std::int32_t units_per_em_ = 0;
  std::int32_t ascent_ = 0;
  std::int32_t descent_ = 0;
  mutable std::mutex mutex_;                // held while FreeType works on face_
  std::int32_t sized_em64_ = 0;             // the size FreeType is set to; guarded by mutex_
  std::array<std::uint32_t, 128> ascii_{};  // glyphs of ASCII, looked up once
};

// The face of that family (compared as fontconfig compares family names: ignoring case and
// blanks), or FallbackFace() when no installed face has that name or its file does not load as
// a scalable face.
Face* FindFace(std::string_view family);
// Whether an installed face that loads has that family name.
bool HasFace(std::string_view family);
// The face kFallbackFamily resolves to, or fontconfig's best match for it when it is not
// installed; null when not even that loads.
Face* FallbackFace();

// Of the calling thread's cache.
struct GlyphCacheStats {
  std::size_t glyphs;        // held now
  std::size_t bytes;         // of coverage held now
  std::uint64_t rasterised;  // since the thread started
};
GlyphCacheStats GlyphCacheStatsNow();

}  // namespace morvane::platform
