// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/handle_table_p.h"

namespace morvane::platform {
namespace {

// Checks how a handle table gives out, retires and reuses handles. The table takes ownership of
// small numbered objects, and a lookup helper turns a handle back into the number, or -1 when
// nothing is found, so one comparison shows both whether a handle resolves and to which object.
// The low 24 bits of a handle pick the slot, and the bits above them tell successive users of that
// slot apart.
class Thing final : public GdiObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Brush;
  explicit Thing(int v) : GdiObject(kKind), value(v) {}
  int value;
};

// The tests store only zero and positive numbers, so -1 cannot be mistaken for a stored value.
int ValueOf(const HandleTable& table, HANDLE handle) {
  const Thing* thing = table.Find<Thing>(handle);
  return thing != nullptr ? thing->value : -1;
}

TEST(HandleTable, FreedSlotsAreReusedOldestFirstUnderANewGeneration) {
  HandleTable table;
  const HANDLE a = table.Insert(std::make_unique<Thing>(1));
  const HANDLE b = table.Insert(std::make_unique<Thing>(2));
  const HANDLE c = table.Insert(std::make_unique<Thing>(3));
  ASSERT_EQ(table.Remove(b)->kind(), ObjectKind::Brush);
  ASSERT_NE(table.Remove(a), nullptr);
  EXPECT_EQ(table.Remove(a), nullptr);
  EXPECT_EQ(table.live_count(), 1u);

  // b's slot was freed first, so it is the first taken again; a's next.
  const HANDLE d = table.Insert(std::make_unique<Thing>(4));
  const HANDLE e = table.Insert(std::make_unique<Thing>(5));
  EXPECT_EQ(d & 0xFFFFFF, b & 0xFFFFFF);
  EXPECT_EQ(e & 0xFFFFFF, a & 0xFFFFFF);
  EXPECT_NE(d, b);
  EXPECT_EQ(ValueOf(table, b), -1);
  EXPECT_EQ(ValueOf(table, a), -1);
  EXPECT_EQ(ValueOf(table, d), 4);
  EXPECT_EQ(ValueOf(table, e), 5);
  EXPECT_EQ(ValueOf(table, c), 3);
  // With every freed slot taken, the next object gets a new slot.
  const HANDLE f = table.Insert(std::make_unique<Thing>(6));
  EXPECT_EQ(f & 0xFFFFFF, 4);
  EXPECT_EQ(table.live_count(), 4u);
}

TEST(HandleTable, AStaleHandleResolvesAgainOnlyAfter127ReusesOfItsSlot) {
  HandleTable table;
  const HANDLE first = table.Insert(std::make_unique<Thing>(0));
  HANDLE current = first;
  // One object is alive at a time, so the slot just freed is the only free one and the next
  // insertion must take it. After 126 reuses the first handle still finds nothing; after the 127th
  // the generation has come round and it finds the object holding 127.
  for (int reuse = 1; reuse <= 127; ++reuse) {
    ASSERT_NE(table.Remove(current), nullptr);
    current = table.Insert(std::make_unique<Thing>(reuse));
    ASSERT_EQ(current & 0xFFFFFF, first & 0xFFFFFF);
    EXPECT_EQ(ValueOf(table, first), reuse == 127 ? 127 : -1) << reuse;
  }
}

TEST(HandleTable, HandlesAcrossManyBlocksAllResolve) {
  HandleTable table;
  std::vector<HANDLE> handles;
  for (int i = 0; i < 10000; ++i) handles.push_back(table.Insert(std::make_unique<Thing>(i)));
  for (int i = 0; i < 10000; i += 2) ASSERT_NE(table.Remove(handles[i]), nullptr);
  EXPECT_EQ(table.live_count(), 5000u);
  for (int i = 0; i < 10000; ++i) EXPECT_EQ(ValueOf(table, handles[i]), i % 2 == 0 ? -1 : i);
  // Slots count from 1, so 10000 insertions used 1 to 10000 and 10001 lies just past them.
  EXPECT_EQ(ValueOf(table, (1 << 24) | 10001), -1);  // a slot never handed out
  EXPECT_EQ(ValueOf(table, 0), -1);
}

}  // namespace
}  // namespace morvane::platform
