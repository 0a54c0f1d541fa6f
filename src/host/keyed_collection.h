// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// An insertion-ordered collection of shared records, each under a unique string key, as the
// control hands it to hosts (images, thumbnail rectangles). No member ever fails to its caller.
#pragma once

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
    const auto found = index_.find(Fold(sKey));
    if (found == index_.end()) return nullptr;
    assert(found->second < entries_.size() && "every key indexes an entry");
    return entries_[found->second].record;
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }

  // Appends a copy of mImage under sKey. A key already present shows the duplicate-key message
  // and adds nothing; a null record adds nothing and shows nothing.
  void Add(const std::shared_ptr<Record>& mImage, const std::string& sKey) {
    if (mImage == nullptr) return;
    auto [slot, inserted] = index_.try_emplace(Fold(sKey), entries_.size());
    if (!inserted) {
      if (const auto messages = messages_.lock()) {
        messages->ShowMessageBox({"IDs must be unique in the collection.", "Error: 457"});
      }
      return;
    }
    entries_.push_back({std::make_shared<Record>(*mImage), sKey});
    assert(index_.size() == entries_.size() && "one key per entry");
  }

  // Removes the element at that position or with that key; nothing when there is none.
  void Remove(const host::Variant& vID) {
    const std::shared_ptr<Record> record = Item(vID);
    if (record == nullptr) return;
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.record == record; });
    assert(at != entries_.end() && "the record found is one of the entries");
    index_.erase(Fold(at->key));
    const auto removed = static_cast<std::size_t>(at - entries_.begin());
    entries_.erase(at);
    for (auto& [key, position] : index_) {
      if (position > removed) --position;
    }
  }

 private:
  struct Entry {
    std::shared_ptr<Record> record;
    std::string key;
  };

  // Keys match regardless of ASCII letter case.
  static std::string Fold(std::string_view key) {
    std::string folded(key);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
  }

  std::weak_ptr<host::MessageBoxService> messages_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace morvane
