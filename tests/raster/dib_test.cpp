// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "raster/dib.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/handle_table_p.h"

namespace morvane {
namespace {

using namespace platform;

// Counts the handles alive in the shared handle table, of every kind and owner. The tests compare
// it with a baseline taken in SetUp: a created surface adds two, its device context and its
// bitmap, and a released or refused one must add none.
std::size_t LiveHandles() {
  return Handles().live_count();
}

// Every field of an empty surface reads 0.
void ExpectEmpty(const cDIB& dib) {
  EXPECT_EQ(dib.hDC(), 0);
  EXPECT_EQ(dib.hDIB(), 0);
  EXPECT_EQ(dib.Width(), 0);
  EXPECT_EQ(dib.Height(), 0);
  EXPECT_EQ(dib.Size(), 0);
  EXPECT_EQ(dib.BPP(), 0);
  EXPECT_EQ(dib.lpBits(), nullptr);
  EXPECT_EQ(dib.BytesPerScanline(), 0);
}

// Gives each test the handle count from before its first surface, so leaks show as a difference
// from baseline_ and not as an absolute number.
class DibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stock objects come into being with the first device context; count from after that.
    cDIB warm;
    ASSERT_TRUE(warm.Create(1, 1, 1));
    // Destroyed before counting, so that baseline_ includes the stock objects but not this
    // surface's own two handles.
    warm.Destroy();
    baseline_ = LiveHandles();
  }
  std::size_t baseline_ = 0;
};

TEST_F(DibTest, CreateLaysOutRowsAndAnAllBlackTable) {
  // Rows are padded to 32-bit words: (width * bpp + 31) / 32 * 4 bytes. For 33 pixels at 1 bpp
  // that is 64 / 32 = 2 words, 8 bytes. The table has 2^bpp entries up to 8 bpp and none above.
  const struct {
    const char* name;
    std::int32_t width, height, bpp, bytes_per_scanline, size, table_entries;
  } kCases[] = {
      {"16 x 16 x 4", 16, 16, 4, 8, 128, 16},
      {"32 x 32 x 1", 32, 32, 1, 4, 128, 2},
      {"17 x 10 x 24: 408 bits a row, 13 words", 17, 10, 24, 52, 520, 0},
      {"48 x 48 x 32", 48, 48, 32, 192, 9216, 0},
      {"1 x 1 x 1: one word a row", 1, 1, 1, 4, 4, 2},
      {"33 x 2 x 1: two words a row", 33, 2, 1, 8, 16, 2},
      {"3 x 5 x 8", 3, 5, 8, 4, 20, 256},
      {"5 x 2 x 16", 5, 2, 16, 12, 24, 0},
      {"7 x 3 x 4: 28 bits", 7, 3, 4, 4, 12, 16},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    cDIB dib;
    ASSERT_TRUE(dib.Create(c.width, c.height, c.bpp));
    EXPECT_NE(dib.hDC(), 0);
    EXPECT_NE(dib.hDIB(), 0);
    EXPECT_EQ(dib.Width(), c.width);
    EXPECT_EQ(dib.Height(), c.height);
    EXPECT_EQ(dib.BPP(), c.bpp);
    EXPECT_EQ(dib.BytesPerScanline(), c.bytes_per_scanline);
    EXPECT_EQ(dib.Size(), c.size);
    ASSERT_NE(dib.lpBits(), nullptr);
    // Has to run before the memset below, since it checks that a new surface starts with all bytes
    // 0.
    EXPECT_EQ(std::vector<std::uint8_t>(dib.lpBits(), dib.lpBits() + dib.Size()),
              std::vector<std::uint8_t>(static_cast<std::size_t>(c.size), 0));
    // The whole of Size is the surface's to write.
    std::memset(dib.lpBits(), 0xFF, static_cast<std::size_t>(dib.Size()));

    // 1024 bytes hold the largest table, and 0xCC marks what GetPalette leaves alone. At 4 bpp the
    // first 64 bytes must become 0 and the other 960 must stay 0xCC.
    std::vector<std::uint8_t> table(1024, 0xCC);
    dib.GetPalette(table);
    const auto copied = static_cast<std::size_t>(4 * c.table_entries);
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + copied),
              std::vector<std::uint8_t>(copied, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin() + copied, table.end()),
              std::vector<std::uint8_t>(1024 - copied, 0xCC));

    // The bitmap is the one held by the surface's own device context.
    const HDC other = CreateCompatibleDC(0);
    // A bitmap can be selected into one device context at a time, so another one is refused.
    // Selecting it again into its own succeeds and returns the previous object, which is the same
    // bitmap.
    EXPECT_EQ(SelectObject(other, dib.hDIB()), 0);
    EXPECT_EQ(SelectObject(dib.hDC(), dib.hDIB()), dib.hDIB());
    // The surface cleans up after itself at the end of each round, but this extra device context
    // would stay in the count checked after the loop.
    DeleteDC(other);
  }
  EXPECT_EQ(LiveHandles(), baseline_);
}

TEST_F(DibTest, CreateAgainReleasesTheOldHandles) {
  cDIB dib;
  ASSERT_TRUE(dib.Create(16, 16, 8));
  const HDC old_dc = dib.hDC();
  const HBITMAP old_bitmap = dib.hDIB();
  ASSERT_TRUE(dib.Create(32, 8, 24));
  // Still two above the baseline: the second Create releases the first pair of handles instead of
  // adding to them.
  EXPECT_EQ(LiveHandles(), baseline_ + 2);
  EXPECT_NE(dib.hDC(), old_dc);
  EXPECT_NE(dib.hDIB(), old_bitmap);
  // 32 pixels of 24 bits are 768 bits, so 96 bytes a row without padding, times 8 rows.
  EXPECT_EQ(dib.Size(), 96 * 8);
  // The old handle must be refused and not lead to the new surface, which is why the new handles
  // have to differ from the old ones.
  EXPECT_EQ(SelectObject(old_dc, dib.hDIB()), 0);
  EXPECT_EQ(DeleteObject(old_bitmap), kFalse);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DeleteDC(old_dc), kFalse);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The new surface works.
  const std::array<std::uint8_t, 4> white = {255, 255, 255, 0};
  dib.SetPalette(white);  // no table at 24 bpp: nothing happens
  EXPECT_EQ(dib.BPP(), 24);
}

TEST_F(DibTest, SetPaletteSetsWholeEntriesOnly) {
  const struct {
    const char* name;
    std::int32_t bpp;
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> table;  // the first entries afterwards
  } kCases[] = {
      {"8 bytes set entries 0 and 1",
       4,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}},
      {"10 bytes set two entries, the last two bytes are ignored",
       4,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}},
      {"3 bytes set nothing", 8, {9, 9, 9}, {0, 0, 0, 0}},
      {"more entries than the table holds",
       1,
       std::vector<std::uint8_t>(1024, 7),
       {7, 7, 7, 7, 7, 7, 7, 7}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    cDIB dib;
    ASSERT_TRUE(dib.Create(4, 4, c.bpp));
    dib.SetPalette(c.palette);
    // Filled with 0xCC, so the zeros expected after the set entries must come from the surface's
    // table: entries SetPalette did not reach keep the black from Create.
    std::vector<std::uint8_t> table(c.table.size(), 0xCC);
    dib.GetPalette(table);
    EXPECT_EQ(table, c.table);
  }
}

TEST_F(DibTest, GetPaletteFillsNoMoreThanItIsGiven) {
  cDIB dib;
  ASSERT_TRUE(dib.Create(2, 2, 8));
  std::vector<std::uint8_t> full(1024);
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(i);
  dib.SetPalette(full);
  // Ten bytes have room for two whole entries, so 8 bytes are written and the last two keep their
  // mark.
  std::vector<std::uint8_t> part(10, 0xCC);
  dib.GetPalette(part);
  EXPECT_EQ(part, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 0xCC, 0xCC}));
  cDIB deep;
  ASSERT_TRUE(deep.Create(2, 2, 32));
  std::vector<std::uint8_t> untouched(16, 0xCC);
  deep.GetPalette(untouched);
  EXPECT_EQ(untouched, std::vector<std::uint8_t>(16, 0xCC));
}

TEST_F(DibTest, DestroyEmptiesAndCanRunAgain) {
  cDIB dib;
  ExpectEmpty(dib);
  dib.Destroy();
  ExpectEmpty(dib);
  ASSERT_TRUE(dib.Create(8, 8, 4));
  // Kept because Destroy resets the field; the number is used below to show that the device
  // context itself is gone.
  const HDC dc = dib.hDC();
  dib.Destroy();
  ExpectEmpty(dib);
  EXPECT_EQ(LiveHandles(), baseline_);
  EXPECT_EQ(DeleteDC(dc), kFalse);
  // A second Destroy on an emptied surface must neither fail nor release anything twice.
  dib.Destroy();
  ExpectEmpty(dib);
  // Palette calls on an empty surface do nothing.
  std::vector<std::uint8_t> table(8, 0xCC);
  dib.SetPalette(table);
  dib.GetPalette(table);
  // The marks survive both calls: SetPalette had no table to write, and GetPalette none to copy
  // from.
  EXPECT_EQ(table, std::vector<std::uint8_t>(8, 0xCC));
}

TEST_F(DibTest, ReleasingTheObjectReleasesItsHandles) {
  // Declared outside the block so that the handle's number outlives the surface and can be tried
  // after the destructor has run.
  HDC dc = 0;
  {
    cDIB dib;
    ASSERT_TRUE(dib.Create(8, 8, 32));
    dc = dib.hDC();
    EXPECT_EQ(LiveHandles(), baseline_ + 2);
  }
  EXPECT_EQ(LiveHandles(), baseline_);
  EXPECT_EQ(DeleteDC(dc), kFalse);
}

TEST_F(DibTest, RefusedSizesAndDepthsLeaveNoHandle) {
  // Sizes that are not positive and unknown depths give ERROR_INVALID_PARAMETER; sizes that are
  // valid but too large give ERROR_NOT_ENOUGH_MEMORY. The depth must be checked before it is
  // narrowed to the header's 16-bit field, where 65544 would become 8.
  const struct {
    const char* name;
    std::int32_t width, height, bpp;
    std::uint32_t error;
  } kCases[] = {
      {"width 0", 0, 16, 8, ERROR_INVALID_PARAMETER},
      {"height 0", 16, 0, 8, ERROR_INVALID_PARAMETER},
      {"negative width", -1, 16, 8, ERROR_INVALID_PARAMETER},
      {"negative height: top-down", 16, -16, 8, ERROR_INVALID_PARAMETER},
      {"depth 0", 16, 16, 0, ERROR_INVALID_PARAMETER},
      {"depth 2", 16, 16, 2, ERROR_INVALID_PARAMETER},
      {"depth 3", 16, 16, 3, ERROR_INVALID_PARAMETER},
      {"depth 33", 16, 16, 33, ERROR_INVALID_PARAMETER},
      {"depth -1", 16, 16, -1, ERROR_INVALID_PARAMETER},
      {"depth 65544, whose low 16 bits are 8", 16, 16, 65536 + 8, ERROR_INVALID_PARAMETER},
      {"width one past the longest side", 32768, 1, 1, ERROR_NOT_ENOUGH_MEMORY},
      {"height one past the longest side", 1, 32768, 1, ERROR_NOT_ENOUGH_MEMORY},
      {"width INT32_MAX", INT32_MAX, 1, 32, ERROR_NOT_ENOUGH_MEMORY},
      {"just over the bitmap size", 8193, 8192, 32, ERROR_NOT_ENOUGH_MEMORY},
      {"the longest sides at 32 bpp", 32767, 32767, 32, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const auto& c : kCases) {
    // Each refusal also runs over an existing surface: a failed Create does not keep the old one
    // but leaves the object empty and the old device context deleted.
    for (const bool created_before : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (created_before ? ", over a surface" : ""));
      cDIB dib;
      HDC old_dc = 0;
      if (created_before) {
        ASSERT_TRUE(dib.Create(4, 4, 8));
        old_dc = dib.hDC();
      }
      // Cleared so that the code read after Create comes from that call and not from an earlier
      // round.
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(dib.Create(c.width, c.height, c.bpp));
      EXPECT_EQ(GetLastError(), c.error);
      ExpectEmpty(dib);
      EXPECT_EQ(LiveHandles(), baseline_);
      if (created_before) {
        EXPECT_EQ(DeleteDC(old_dc), kFalse);
      }
    }
  }
}

// The accepted side of the limits refused above. 8192 x 8192 at 32 bpp takes 268435456 bytes, and
// one more column is already too much.
TEST_F(DibTest, TheLimitsThemselvesAreAccepted) {
  for (const auto& [width, height, bpp] :
       {std::array{32767, 1, 32}, {1, 32767, 1}, {8192, 8192, 32}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height << " x " << bpp);
    cDIB dib;
    ASSERT_TRUE(dib.Create(width, height, bpp));
    EXPECT_EQ(dib.Size(), (width * bpp + 31) / 32 * 4 * height);
  }
}

TEST_F(DibTest, StaleAndForeignHandlesAreRefused) {
  const HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(DeleteDC(dc), kTrue);
  cDIB dib;
  ASSERT_TRUE(dib.Create(4, 4, 24));
  // The calls run while this array is being initialized, in the order written; the loop below only
  // looks at the stored results. They cover stale numbers, invalid ones, and live handles of the
  // wrong kind.
  const struct {
    const char* name;
    BOOL result;
  } kCases[] = {
      {"DeleteDC of a deleted device context", DeleteDC(dc)},
      {"SelectObject into a deleted device context", SelectObject(dc, dib.hDIB())},
      {"DeleteDC of handle 0", DeleteDC(0)},
      {"DeleteDC of a made-up handle", DeleteDC(0x7F00FFFF)},
      {"DeleteDC of a negative handle", DeleteDC(-5)},
      {"DeleteDC of a bitmap", DeleteDC(dib.hDIB())},
      {"DeleteObject of a device context", DeleteObject(dib.hDC())},
      {"SelectObject of a device context", SelectObject(dib.hDC(), dib.hDC())},
      {"CreateCompatibleDC of a deleted device context", CreateCompatibleDC(dc)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, 0);
  }
  // The surface is untouched by all that.
  const std::array<std::uint8_t, 4> entry = {1, 2, 3, 0};
  dib.SetPalette(entry);
  // kTrue shows that the surface's device context was still alive after all the refused calls.
  EXPECT_EQ(DeleteDC(dib.hDC()), kTrue);
}

TEST_F(DibTest, ASelectedBitmapCannotBeDeletedNorSelectedElsewhere) {
  BITMAPINFO info{};
  // Header size 40, 4 x 4 pixels, one plane, 8 bpp, uncompressed. The depth has to be an indexed
  // one, because the color table is used below to tell which device context holds the bitmap.
  info.bmiHeader = {40, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HDC first = CreateCompatibleDC(0);
  const HDC second = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateDIBSection(first, &info, DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(bitmap, 0);
  // The returned object is kept because selecting it back is how the bitmap is let go of later.
  const HBITMAP stock = SelectObject(first, bitmap);
  ASSERT_NE(stock, 0);

  EXPECT_EQ(DeleteObject(bitmap), kFalse);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SelectObject(second, bitmap), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The refused calls changed nothing: the table is still reached through the first.
  const std::array<RGBQUAD, 1> entry = {RGBQUAD{9, 8, 7, 0}};
  // The return value is the number of entries set: 1 through the device context that holds the
  // bitmap, 0 through the other, whose selection was refused.
  EXPECT_EQ(SetDIBColorTable(first, 0, 1, entry.data()), 1u);
  EXPECT_EQ(SetDIBColorTable(second, 0, 1, entry.data()), 0u);

  // Selected out again, as Destroy does, it can be deleted.
  EXPECT_EQ(SelectObject(first, stock), bitmap);
  // Works now that the first device context has let go, and the bitmap is again protected from
  // deletion, this time by the second.
  EXPECT_NE(SelectObject(second, bitmap), 0);
  EXPECT_EQ(DeleteObject(bitmap), kFalse);
  // Deleting the device context that holds it lets go of it too.
  EXPECT_EQ(DeleteDC(second), kTrue);
  EXPECT_EQ(DeleteObject(bitmap), kTrue);
  // Once deleted, the handle is stale for every use: neither deleting it again nor selecting it
  // may succeed.
  EXPECT_EQ(DeleteObject(bitmap), kFalse);
  EXPECT_EQ(SelectObject(first, bitmap), 0);
  EXPECT_EQ(DeleteDC(first), kTrue);
  EXPECT_EQ(LiveHandles(), baseline_);
}

}  // namespace
}  // namespace morvane
