// The table that issues handles for the platform's objects and resolves them again.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "raster/platform/gdi_types.h"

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
class HandleTable {
 public:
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

  std::size_t live_count() const { return slots_.size() - free_slots_.size(); }

 private:
  struct Slot {
    std::unique_ptr<GdiObject> object;
    std::uint8_t generation = 1;
  };
  static constexpr std::uint32_t kSlotBits = 24;
  static constexpr std::uint32_t kMaxSlots = (1u << kSlotBits) - 1;
  static constexpr std::uint8_t kMaxGeneration = 127;

  const Slot* Resolve(HANDLE handle) const;

  std::vector<Slot> slots_;
  std::deque<std::uint32_t> free_slots_;
};

// The process's table. The platform, like the control, is used from the user-interface thread.
HandleTable& Handles();

}  // namespace morvane::platform
