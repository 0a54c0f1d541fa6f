// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// An insertion-ordered collection of shared records, each under a unique string key, as the
// control hands it to hosts (images, thumbnail rectangles). No member ever fails to its caller.
// One thread at a time uses a collection: its index of keys is completed on the first lookup
// after records were added.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/host/message_box.h"
#include "morvane/host/object.h"
#include "morvane/host/variant.h"

namespace morvane {

template <class Record>
class KeyedCollection : public host::Object {
 public:
  explicit KeyedCollection(std::weak_ptr<host::MessageBoxService> messages)
      : messages_(std::move(messages)) {}

  // By 1-based position for a number (rounded half to even), by key for a string; null for
  // anything else and for a position or key that is not there. The stored record itself.
  std::shared_ptr<Record> Item(const host::Variant& vID) const {
    if (const std::string* key = vID.AsString()) return ItemByKey(*key);
    switch (vID.Type()) {
      case host::VariantType::Integer:
      case host::VariantType::Long:
      case host::VariantType::Single:
      case host::VariantType::Double:
      case host::VariantType::Boolean:
        if (const auto position = vID.ToLong()) return ItemAt(*position);
        return nullptr;
      default:
        return nullptr;
    }
  }

  std::shared_ptr<Record> ItemAt(std::int32_t position) const {
    if (position < 1 || position > Count()) return nullptr;
    return entries_[static_cast<std::size_t>(position - 1)].record;
  }

  std::shared_ptr<Record> ItemByKey(std::string_view sKey) const {
    IndexAdded();
    if (slots_.empty()) return nullptr;
    const std::uint32_t position = slots_[Find(sKey, FoldedHash(sKey))].position;
    return position == 0 ? nullptr : entries_[position - 1].record;
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }

  // Appends a copy of mImage under sKey. A key already present shows the duplicate-key message
  // and adds nothing; a null record adds nothing and shows nothing.
  void Add(const std::shared_ptr<Record>& mImage, const std::string& sKey) {
    if (mImage == nullptr) return;
    IndexAdded();
    if (!Insert(sKey)) return;
    entries_.back().record = std::make_shared<Record>(*mImage);
  }
  // Appends record itself, which nothing else holds yet, under a key that no element has: as
  // Add does, without the copy and without a lookup, for a reader that makes its records and
  // their keys. The key is indexed on the next lookup.
  void AddOwn(std::shared_ptr<Record> record, std::string key) {
    assert(record != nullptr && record.use_count() == 1 &&
           "a new record, held by the caller alone");
    entries_.push_back({std::move(record), std::move(key)});
    ++changes_;
  }
  // Room for count elements in all, so that adding up to that many moves none.
  void Reserve(std::int32_t count) {
    if (count > Count()) entries_.reserve(static_cast<std::size_t>(count));
  }
  // Counts every element added or removed: while it stays the same, each element keeps its
  // position and its key.
  std::uint64_t Changes() const { return changes_; }

  // Removes the element at that position or with that key; nothing when there is none.
  void Remove(const host::Variant& vID) {
    const std::shared_ptr<Record> record = Item(vID);
    if (record == nullptr) return;
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.record == record; });
    assert(at != entries_.end() && "the record found is one of the entries");
    entries_.erase(at);
    ++changes_;
    // The positions after it move down by one: index them afresh.
    Rehash();
  }

 private:
  struct Entry {
    std::shared_ptr<Record> record;
    std::string key;
  };
  // The entry's position + 1, or 0 for an empty slot, with the hash of its key, so that a probe
  // looks at an entry only when the hash matches.
  struct Slot {
    std::uint32_t position;
    std::uint32_t hash;
  };

  // Keys match regardless of ASCII letter case: the index hashes and compares them folded, with
  // no folded copy made or kept.
  static char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
  static std::uint32_t FoldedHash(std::string_view key) {
    std::uint64_t hash = 0xCBF29CE484222325u;  // 64-bit FNV-1a, then a final mix of its bits
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 0x100000001B3u;
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93u;
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
  }
  static bool SameFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return Folded(x) == Folded(y);
           });
  }
  // A power of two at least twice count, so that a probe soon meets an empty slot.
  static std::size_t SlotsFor(std::size_t count) { return std::bit_ceil(count * 2 + 2); }

  // The slot that holds the entry of key, or the empty slot where it would go.
  std::size_t Find(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot slot = slots_[i];
      if (slot.position == 0) return i;
      if (slot.hash == hash && SameFolded(entries_[slot.position - 1].key, key)) return i;
    }
  }
  // Appends an entry with no record yet under key, unless the key is there already: then the
  // duplicate-key message, and false. The index must be complete.
  bool Insert(std::string key) {
    if (SlotsFor(entries_.size() + 1) > slots_.size()) Rehash(1);
    const std::uint32_t hash = FoldedHash(key);
    Slot& slot = slots_[Find(key, hash)];
    if (slot.position != 0) {
      if (const auto messages = messages_.lock()) {
        messages->ShowMessageBox({"IDs must be unique in the collection.", "Error: 457"});
      }
      return false;
    }
    entries_.push_back({nullptr, std::move(key)});
    slot = {static_cast<std::uint32_t>(entries_.size()), hash};
    indexed_ = entries_.size();
    ++changes_;
    return true;
  }
  // Indexes the elements added since the last lookup, in one pass (the index stays in cache).
  void IndexAdded() const {
    if (indexed_ == entries_.size()) return;
    if (SlotsFor(entries_.size()) > slots_.size()) return Rehash();
    for (; indexed_ < entries_.size(); ++indexed_) Index(indexed_);
  }
  // The index made afresh for every element, with room for more to come.
  void Rehash(std::size_t more = 0) const {
    slots_.assign(SlotsFor(entries_.size() + more), Slot{0, 0});
    for (indexed_ = 0; indexed_ < entries_.size(); ++indexed_) Index(indexed_);
  }
  void Index(std::size_t position) const {
    const std::uint32_t hash = FoldedHash(entries_[position].key);
    Slot& slot = slots_[Find(entries_[position].key, hash)];
    assert(slot.position == 0 && "AddOwn's keys are new");
    slot = {static_cast<std::uint32_t>(position + 1), hash};
  }

  std::weak_ptr<host::MessageBoxService> messages_;
  std::vector<Entry> entries_;
  // Open addressing, at most half full, over the first indexed_ elements.
  mutable std::vector<Slot> slots_;
  mutable std::size_t indexed_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace morvane
