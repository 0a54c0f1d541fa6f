// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// A short process that draws no text must not pay for fonts, and one that draws with the stock
// family must not pay for reading fontconfig's configuration. Each case runs in a fresh process
// (a death test re-run from the start), where no font has been used yet. Kept apart from the
// text tests, which the arm64 cross test links against FreeType and runs under an emulator.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "raster/dib.h"
#include "platform/font_cache_p.h"
#include "platform/text.h"

namespace morvane::platform {
namespace {

class FontStartTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

bool IsLoaded(const char* soname) {
  void* const library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);
  return library != nullptr;
}

TEST_F(FontStartTest, FreeTypeOpensWhenTextIsFirstMeasuredAndFontconfigNotForTheStockFamily) {
  const auto check = [] {
    bool ok = true;
    {
      // Surfaces, device contexts and the stock font's object need no face.
      cDIB dib;
      ok = dib.Create(16, 16, 32);
      ok = ok && !IsLoaded("libfreetype.so.6") && !IsLoaded("libfontconfig.so.1");
      SIZE size{};
      ok = ok && GetTextExtentPoint32(dib.hDC(), "W", &size) && size.cy == 13;
    }
    // The stock family comes from its package's file: fontconfig is not needed for it.
    ok = ok && IsLoaded("libfreetype.so.6") && !IsLoaded("libfontconfig.so.1");
    std::exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FontStartTest, TheStockFamilyNeedsNoFontconfigConfiguration) {
  const auto check = [] {
    // A configuration without font folders: through it, fontconfig finds no face at all.
    char path[] = "/tmp/morvane_no_fonts_XXXXXX";
    const int fd = mkstemp(path);
    std::FILE* const file = fd < 0 ? nullptr : fdopen(fd, "w");
    if (file == nullptr) std::exit(2);
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
    std::fclose(file);
    setenv("FONTCONFIG_FILE", path, 1);
    const bool stock = FallbackFace() != nullptr && HasFace("DejaVu Sans") &&
                       FindFace("dejavu sans") == FallbackFace();
    const bool others_through_fontconfig =
        !HasFace("DejaVu Sans Mono") && FindFace("DejaVu Sans Mono") == FallbackFace();
    unlink(path);
    std::exit(stock && others_through_fontconfig ? 0 : 1);
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace morvane::platform
