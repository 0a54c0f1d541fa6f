// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "platform/handle_table_p.h"

#include <new>

namespace morvane::platform {

// Maps integer handles to owned objects through numbered slots. Insert reuses the oldest freed
// slot or, when there is none, opens the next new one, adding a block if needed; Find and Remove
// decode a handle back to its slot and compare generations. Writers take turns on one mutex, while
// lookups pair acquire loads with Insert's release stores. Blocks are added in ascending order, so
// the first null one ends this walk.
HandleTable::~HandleTable() {
  for (std::uint32_t b = 0; b < kBlocks; ++b) {
    Slot* block = blocks_[b].load(std::memory_order_relaxed);
    if (block == nullptr) break;
    for (std::uint32_t k = 0; k < kFirstBlockSlots << b; ++k) delete block[k].object.load();
    delete[] block;
  }
}

HANDLE HandleTable::Insert(std::unique_ptr<GdiObject> object) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::uint32_t index;
  Slot* slot;
  if (free_count_ != 0) {
    index = first_free_;
    slot = &At(index);
    first_free_ = slot->next_free;
    if (--free_count_ == 0) last_free_ = kNoSlot;
  } else {
    index = slot_count_.load(std::memory_order_relaxed);
    if (index >= kMaxSlots) return 0;
    const std::uint32_t b = BlockOf(index);
    std::atomic<Slot*>& block = blocks_[b];
    if (block.load(std::memory_order_relaxed) == nullptr) {
      Slot* fresh = new (std::nothrow) Slot[kFirstBlockSlots << b];
      if (fresh == nullptr) return 0;
      block.store(fresh, std::memory_order_release);
    }
    slot = &At(index);
    // Published after its block, so a reader that sees the count sees the block.
    slot_count_.store(index + 1, std::memory_order_release);
  }
  // Ownership moves here, after the last failing return, so a refused object is destroyed with the
  // parameter.
  slot->object.store(object.release(), std::memory_order_release);
  // Generation 1 in slot 0 gives 0x01000001; the top generation, 127, still leaves the sign bit
  // clear.
  return static_cast<HANDLE>(
      (std::uint32_t{slot->generation.load(std::memory_order_relaxed)} << kSlotBits) | (index + 1));
}

// For index 300, 300 + 256 is 556, ten bits wide: block 1, which starts at index 256, offset 44.
HandleTable::Slot& HandleTable::At(std::uint32_t index) const {
  const std::uint32_t b = BlockOf(index);
  return blocks_[b].load(std::memory_order_acquire)[index - FirstIndexOf(b)];
}

HandleTable::Slot* HandleTable::SlotOf(HANDLE handle) const {
  if (handle <= 0) return nullptr;
  const std::uint32_t index = static_cast<std::uint32_t>(handle) & kMaxSlots;
  if (index == 0 || index > slot_count_.load(std::memory_order_acquire)) return nullptr;
  return &At(index - 1);
}

GdiObject* HandleTable::Find(HANDLE handle) const {
  const Slot* slot = SlotOf(handle);
  if (slot == nullptr) return nullptr;
  // Read before the generation: an acquire that sees a reused slot's new object also sees the
  // generation the earlier Remove advanced.
  GdiObject* object = slot->object.load(std::memory_order_acquire);
  const auto generation = static_cast<std::uint32_t>(handle) >> kSlotBits;
  return object != nullptr && slot->generation.load(std::memory_order_relaxed) == generation
             ? object
             : nullptr;
}

std::unique_ptr<GdiObject> HandleTable::Remove(HANDLE handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (Find(handle) == nullptr) return nullptr;
  Slot& slot = *SlotOf(handle);
  std::unique_ptr<GdiObject> object(slot.object.exchange(nullptr, std::memory_order_acq_rel));
  const std::uint8_t generation = slot.generation.load(std::memory_order_relaxed);
  // Wraps from 127 to 1, skipping 0, so a handle's top byte stays within 1 to 127.
  slot.generation.store(generation == kMaxGeneration ? 1 : generation + 1,
                        std::memory_order_relaxed);
  const std::uint32_t index = (static_cast<std::uint32_t>(handle) & kMaxSlots) - 1;
  slot.next_free = kNoSlot;
  if (free_count_++ == 0) {
    first_free_ = index;
  } else {
    At(last_free_).next_free = index;
  }
  last_free_ = index;
  return object;
}

std::size_t HandleTable::live_count() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // slot_count_ includes freed slots; the lock makes both numbers belong to the same moment.
  return slot_count_.load(std::memory_order_relaxed) - free_count_;
}

HandleTable& Handles() {
  // Never destroyed, so objects released by other static destructors still find it.
  static HandleTable* const table = new HandleTable;
  return *table;
}

}  // namespace morvane::platform
