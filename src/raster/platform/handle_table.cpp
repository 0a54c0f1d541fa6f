/*
 * Issues handles for objects the table owns and turns them back into pointers. Insert fills a
 * freed slot or appends one, while Find and Remove both go through Resolve, which rejects a handle
 * whose generation no longer matches its slot. Remove advances the generation before the slot can
 * be reused, so old handles to it stop resolving.
 */
#include "raster/platform/handle_table_p.h"

namespace morvane::platform {

HANDLE HandleTable::Insert(std::unique_ptr<GdiObject> object) {
  std::uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.front();
    free_slots_.pop_front();
  } else {
    if (slots_.size() >= kMaxSlots) return 0;
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].object = std::move(object);
  // The first object lands in slot 0 with generation 1, giving 0x01000001.
  return static_cast<HANDLE>((std::uint32_t{slots_[slot].generation} << kSlotBits) | (slot + 1));
}

const HandleTable::Slot* HandleTable::Resolve(HANDLE handle) const {
  if (handle <= 0) return nullptr;
  const auto bits = static_cast<std::uint32_t>(handle);
  const std::uint32_t index = bits & kMaxSlots;
  if (index == 0 || index > slots_.size()) return nullptr;
  const Slot& slot = slots_[index - 1];
  if (slot.object == nullptr || slot.generation != (bits >> kSlotBits)) return nullptr;
  return &slot;
}

GdiObject* HandleTable::Find(HANDLE handle) const {
  const Slot* slot = Resolve(handle);
  return slot != nullptr ? slot->object.get() : nullptr;
}

std::unique_ptr<GdiObject> HandleTable::Remove(HANDLE handle) {
  if (Resolve(handle) == nullptr) return nullptr;
  const std::uint32_t index = (static_cast<std::uint32_t>(handle) & kMaxSlots) - 1;
  Slot& slot = slots_[index];
  std::unique_ptr<GdiObject> object = std::move(slot.object);
  // 127 is the largest generation that leaves the handle's sign bit clear, so the next one is 1.
  slot.generation = slot.generation == kMaxGeneration ? 1 : slot.generation + 1;
  free_slots_.push_back(index);
  return object;
}

HandleTable& Handles() {
  // Never destroyed, so objects released by other static destructors still find it.
  static HandleTable* const table = new HandleTable;
  return *table;
}

}  // namespace morvane::platform
