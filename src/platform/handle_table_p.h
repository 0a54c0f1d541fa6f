// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The table that issues handles for the platform's objects and resolves them again.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gdi_types.h"

namespace morvane::platform {

enum class ObjectKind : std::uint8_t { DeviceContext, Bitmap, Brush, Font };

class GdiObject {
 public:
  explicit GdiObject(ObjectKind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  ObjectKind kind() const { return kind_; }

 private:
  ObjectKind kind_;
};

// A handle is (generation << 24) | (slot + 1): positive, never 0, and a handle whose object was
// deleted stops resolving because its slot's generation has moved on. Freed slots are reused in
// the order they were freed, so a stale handle comes back only after 127 reuses of its slot.
//
// Any thread may insert, find and remove at once. Finding takes no lock: slots live in blocks
// that never move, and a slot's object and generation are atomic. Inserting and removing take
// one short lock for the list of free slots. An object itself is not guarded: each is used by
// one thread at a time, the thread that holds its handle.
class HandleTable {
 public:
  HandleTable() = default;
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Takes ownership; returns 0 when the table is full.
  HANDLE Insert(std::unique_ptr<GdiObject> object);
  // The live object of that handle, or null for 0, an unknown or a stale handle.
  GdiObject* Find(HANDLE handle) const;
  template <class T>
  T* Find(HANDLE handle) const {
    GdiObject* object = Find(handle);
    return object != nullptr && object->kind() == T::kKind ? static_cast<T*>(object) : nullptr;
  }
  // Removes the object and hands it back; null when the handle does not resolve.
  std::unique_ptr<GdiObject> Remove(HANDLE handle);

  std::size_t live_count() const;

 private:
  struct Slot {
    std::atomic<GdiObject*> object{nullptr};  // owned
    std::atomic<std::uint8_t> generation{1};
    std::uint32_t next_free = 0;  // the slot freed after this one; guarded by mutex_
  };
  static constexpr std::uint32_t kSlotBits = 24;
  static constexpr std::uint32_t kMaxSlots = (1u << kSlotBits) - 1;
  static constexpr std::uint8_t kMaxGeneration = 127;
  // Block b holds kFirstBlockSlots << b slots: the first is one page, so a process that makes
  // a few objects touches no more, and the table of all kMaxSlots needs only kBlocks blocks.
  static constexpr std::uint32_t kFirstBlockBits = 8;
  static constexpr std::uint32_t kFirstBlockSlots = 1u << kFirstBlockBits;
  static constexpr std::uint32_t kBlocks = kSlotBits - kFirstBlockBits + 1;
  static constexpr std::uint32_t kNoSlot = kMaxSlots;

  static std::uint32_t BlockOf(std::uint32_t index) {
    return static_cast<std::uint32_t>(std::bit_width(index + kFirstBlockSlots)) - 1 -
           kFirstBlockBits;
  }
  static std::uint32_t FirstIndexOf(std::uint32_t block) {
    return (kFirstBlockSlots << block) - kFirstBlockSlots;
  }
  // The slot of that index, which must have been handed out.
  Slot& At(std::uint32_t index) const;
  // The slot of the handle's index, or null when no slot of that index was ever handed out.
  Slot* SlotOf(HANDLE handle) const;

  std::array<std::atomic<Slot*>, kBlocks> blocks_{};
  std::atomic<std::uint32_t> slot_count_{0};  // slots handed out so far, in order
  mutable std::mutex mutex_;
  std::uint32_t first_free_ = kNoSlot;  // freed slots, oldest first
  std::uint32_t last_free_ = kNoSlot;
  std::uint32_t free_count_ = 0;
};

// The process's table, shared by all threads.
HandleTable& Handles();

}  // namespace morvane::platform
