// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/text.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "platform/font_cache_p.h"
#include "platform/gdi.h"
#include "platform/gdi_objects_p.h"

namespace morvane::platform {
namespace {

// 8 points at 96 dpi is 10.67 pixels; an em of 11 pixels gives DejaVu Sans its line height of
// 13 pixels, the height of an 8-point interface font's cell.
constexpr std::int64_t kStockEmPixels = 11;
// Icons are at most 256 pixels; larger text would only fill the glyph cache.
constexpr std::int64_t kMaxEmPixels = 256;

constexpr char32_t kMalformed = 0x110000;
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kEllipsisCharacter = 0x2026;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kDots = "...";

// Decodes the sequence at text[i] and moves i past it. A malformed sequence (a stray byte, or
// the longest start of a well-formed sequence that breaks off) is kMalformed.
char32_t Decode(std::string_view text, std::size_t& i) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i++);
  if (lead < 0x80) return lead;
  int length;
  char32_t c;
  // The range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kMalformed;
  }
  for (int k = 1; k < length; ++k) {
    if (i == text.size() || byte(i) < low || byte(i) > high) return kMalformed;
    c = c << 6 | (byte(i++) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return c;
}

char32_t NextCharacter(std::string_view text, std::size_t& i) {
  const char32_t c = Decode(text, i);
  return c == kMalformed ? kReplacementCharacter : c;
}

// Names go to fontconfig as C strings of UTF-8.
bool IsUsableName(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const char32_t c = Decode(name, i);
    if (c == kMalformed || c == 0) return false;
  }
  return true;
}

// n / d rounded, for n >= 0 and d > 0.
std::int64_t RoundedDiv(std::int64_t n, std::int64_t d) {
  return (n + d / 2) / d;
}

std::int64_t FloorHalf(std::int64_t n) {
  return n >= 0 ? n / 2 : -((1 - n) / 2);
}

// The em size and the whole-pixel ascent and descent of the font's face at its height. The line
// height is (ascent + descent) x em / units per em, rounded; the ascent is rounded the same way
// and the descent is the rest, so a positive height comes out exactly.
void SetSize(Font& font) {
  const Face& face = *font.face;
  const std::int64_t units = std::int64_t{face.units_per_em()} * 64;
  const std::int64_t ascent = face.ascent();
  const std::int64_t cell = ascent + face.descent();
  std::int64_t em64 = font.height < 0    ? -std::int64_t{font.height} * 64
                      : font.height == 0 ? kStockEmPixels * 64
                                         : RoundedDiv(std::int64_t{font.height} * units, cell);
  em64 = std::clamp<std::int64_t>(em64, 64, kMaxEmPixels * 64);
  const std::int64_t line = RoundedDiv(cell * em64, units);
  font.em64 = static_cast<std::int32_t>(em64);
  font.ascent = static_cast<std::int32_t>(RoundedDiv(ascent * em64, units));
  font.descent = static_cast<std::int32_t>(line) - font.ascent;
}

// The stock font with its face, which is looked up once, by the first thread to measure or draw
// text; null when no face loads. Device contexts hold the stock font's handle, whose object
// stays without a face, so no thread writes to an object that all threads share.
const Font* StockFontWithFace() {
  static const Font* const font = [] {
    auto* stock = new Font(0);
    stock->stock = true;
    stock->face = FallbackFace();
    if (stock->face != nullptr) SetSize(*stock);
    return stock;
  }();
  return font->face != nullptr ? font : nullptr;
}

// The font hdc draws with; null when no face loads.
const Font* FontOf(const DeviceContext& dc) {
  const Font* font = FindFont(dc.font);
  return font != nullptr && font->stock ? StockFontWithFace() : font;
}

// The glyph of the character at text[i]; moves i past it.
Glyph NextGlyph(const Font& font, std::string_view text, std::size_t& i) {
  return font.face->Rasterise(font.em64, font.face->GlyphIndex(NextCharacter(text, i)));
}

std::int64_t Width(const Font& font, std::string_view text) {
  std::int64_t width = 0;
  for (std::size_t i = 0; i < text.size();) width += NextGlyph(font, text, i).advance;
  return width;
}

// The longest start of the text, cut between characters, at most room pixels wide.
struct Start {
  std::string_view text;
  std::int64_t width;
};
Start LongestStart(const Font& font, std::string_view text, std::int64_t room) {
  Start start{text.substr(0, 0), 0};
  std::int64_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    width += NextGlyph(font, text, i).advance;
    if (width > room) break;
    start = {text.substr(0, i), width};
  }
  return start;
}

// A bitmap of 24 or 32 bpp, the part of it that may take ink, and the ink colour.
struct Canvas {
  Bitmap& bitmap;
  std::int64_t left, top, right, bottom;
  std::uint8_t blue, green, red;
};

// d + (c - d) x a / 255, rounded.
std::uint8_t Mix(std::uint8_t d, std::uint8_t c, std::int32_t a) {
  const std::int32_t t = (c - d) * a;
  return static_cast<std::uint8_t>(d + (t >= 0 ? (t + 127) / 255 : -((127 - t) / 255)));
}

void Blend(const Canvas& canvas, const Glyph& glyph, std::int64_t x0, std::int64_t y0) {
  const std::int64_t left = std::max(x0, canvas.left);
  const std::int64_t right = std::min(x0 + glyph.width, canvas.right);
  const std::int64_t top = std::max(y0, canvas.top);
  const std::int64_t bottom = std::min(y0 + glyph.rows, canvas.bottom);
  if (left >= right || top >= bottom) return;
  const std::int64_t step = canvas.bitmap.bits_per_pixel / 8;
  for (std::int64_t y = top; y < bottom; ++y) {
    const std::uint8_t* mask = glyph.coverage + (y - y0) * glyph.width + (left - x0);
    auto* pixel = reinterpret_cast<std::uint8_t*>(canvas.bitmap.Row(static_cast<std::int32_t>(y))) +
                  left * step;
    for (std::int64_t x = left; x < right; ++x, ++mask, pixel += step) {
      if (*mask == 0) continue;
      pixel[0] = Mix(pixel[0], canvas.blue, *mask);
      pixel[1] = Mix(pixel[1], canvas.green, *mask);
      pixel[2] = Mix(pixel[2], canvas.red, *mask);
    }
  }
}

// Draws the text with the pen starting at x on the baseline; returns the pen after it.
std::int64_t DrawRun(const Canvas& canvas, const Font& font, std::string_view text, std::int64_t x,
                     std::int64_t baseline) {
  for (std::size_t i = 0; i < text.size();) {
    const Glyph glyph = NextGlyph(font, text, i);
    Blend(canvas, glyph, x + glyph.left, baseline - glyph.top);
    x += glyph.advance;
  }
  return x;
}

}  // namespace

HFONT StockFont() {
  static const HFONT stock = [] {
    auto font = std::make_unique<Font>(0);
    font->stock = true;
    return Handles().Insert(std::move(font));
  }();
  return stock;
}

bool IsFontInstalled(std::string_view face_name) {
  return IsUsableName(face_name) && HasFace(face_name);
}

HFONT CreateFontA(std::int32_t height, std::string_view face_name) {
  Face* face = FindFace(IsUsableName(face_name) ? face_name : std::string_view{});
  if (face == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  auto font = std::make_unique<Font>(height);
  font->face = face;
  SetSize(*font);
  const HFONT handle = Handles().Insert(std::move(font));
  if (handle == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  return std::exchange(dc->text_color, color & 0x00FFFFFFu);
}

COLORREF GetTextColor(HDC hdc) {
  const DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  return dc->text_color;
}

BOOL GetTextExtentPoint32(HDC hdc, std::string_view text, SIZE* size) {
  const DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || size == nullptr) {
    SetLastError(dc == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return kFalse;
  }
  const Font* font = FontOf(*dc);
  if (font == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return kFalse;
  }
  size->cx = static_cast<std::int32_t>(
      std::min<std::int64_t>(Width(*font, text), std::numeric_limits<std::int32_t>::max()));
  size->cy = font->ascent + font->descent;
  return kTrue;
}

std::int32_t DrawTextA(HDC hdc, std::string_view text, RECT* rect, std::uint32_t format) {
  const DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  Bitmap* bitmap = FindBitmap(dc->bitmap);
  if (rect == nullptr || bitmap == nullptr ||
      (bitmap->bits_per_pixel != 24 && bitmap->bits_per_pixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Font* font = FontOf(*dc);
  if (font == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::int32_t line = font->ascent + font->descent;
  if (text.empty()) return line;

  // In 64 bits, as the edges may be anywhere in the 32-bit range.
  const std::int64_t left = rect->left, top = rect->top, right = rect->right;
  const std::int64_t bottom = rect->bottom;
  const std::int64_t room = right - left;
  std::string_view shown = text;
  std::string_view ellipsis;
  std::int64_t width = Width(*font, text);
  if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0 && width > room) {
    ellipsis = font->face->GlyphIndex(kEllipsisCharacter) != 0 ? kEllipsis : kDots;
    const std::int64_t ellipsis_width = Width(*font, ellipsis);
    const Start start = LongestStart(*font, text, room - ellipsis_width);
    shown = start.text;
    width = start.width + ellipsis_width;
  }

  const std::int64_t x = (format & DT_CENTER) != 0  ? left + FloorHalf(room - width)
                         : (format & DT_RIGHT) != 0 ? right - width
                                                    : left;
  const std::int64_t y = (format & DT_VCENTER) != 0  ? top + FloorHalf(bottom - top - line)
                         : (format & DT_BOTTOM) != 0 ? bottom - line
                                                     : top;
  Canvas canvas{*bitmap,
                0,
                0,
                bitmap->width,
                bitmap->height,
                static_cast<std::uint8_t>(dc->text_color >> 16),
                static_cast<std::uint8_t>(dc->text_color >> 8),
                static_cast<std::uint8_t>(dc->text_color)};
  if ((format & DT_NOCLIP) == 0) {
    canvas.left = std::max(canvas.left, left);
    canvas.top = std::max(canvas.top, top);
    canvas.right = std::min(canvas.right, right);
    canvas.bottom = std::min(canvas.bottom, bottom);
  }
  if (canvas.left >= canvas.right || canvas.top >= canvas.bottom) return line;
  const std::int64_t baseline = y + font->ascent;
  DrawRun(canvas, *font, ellipsis, DrawRun(canvas, *font, shown, x, baseline), baseline);
  return line;
}

}  // namespace morvane::platform
