// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "host/registry.h"

#include <algorithm>
#include <map>

namespace morvane::host {
namespace {

// Keeps a tree of keys, each holding one ordered map of text values and one that owns its child
// keys. Reads and changes alike split a path into names and walk down from the root, one map
// search per name. CreateKey adds the missing keys on its way, while Find gives null at the first
// missing one, which its readers turn into an empty result or false. The root exists as long as
// the registry, and an empty path names it.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Being transparent lets the maps search by string_view without building a string. Names that
// differ only in ASCII case are one entry, which keeps the spelling it was first inserted with.
struct CaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return AsciiLower(x) < AsciiLower(y);
    });
  }
};

// The names of a path, empty ones (from doubled or surrounding separators) skipped.
std::vector<std::string_view> Split(std::string_view path) {
  // The views point into the caller's text and must not outlive it.
  std::vector<std::string_view> names;
  while (!path.empty()) {
    const std::size_t end = path.find('\\');
    const std::string_view name = path.substr(0, end);
    if (!name.empty()) names.push_back(name);
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace

struct Registry::Key {
  std::map<std::string, std::string, CaseLess> values;
  std::map<std::string, std::unique_ptr<Key>, CaseLess> subkeys;
};

Registry::Registry() : root_(std::make_unique<Key>()) {}
Registry::~Registry() = default;

void Registry::CreateKey(std::string_view path) {
  Key* key = root_.get();
  for (const std::string_view name : Split(path)) {
    auto found = key->subkeys.find(name);
    if (found == key->subkeys.end()) {
      found = key->subkeys.emplace(std::string(name), std::make_unique<Key>()).first;
    }
    key = found->second.get();
  }
}

void Registry::SetValue(std::string_view path, std::string_view name, std::string value) {
  CreateKey(path);
  // Find cannot return null here, because CreateKey has just made each key on the path.
  Find(path)->values.insert_or_assign(std::string(name), std::move(value));
}

Registry::Key* Registry::Find(std::string_view path) const {
  return Find(Split(path));
}

Registry::Key* Registry::Find(std::span<const std::string_view> names) const {
  Key* key = root_.get();
  for (const std::string_view name : names) {
    const auto found = key->subkeys.find(name);
    if (found == key->subkeys.end()) return nullptr;
    key = found->second.get();
  }
  return key;
}

std::optional<std::string> Registry::Value(std::string_view path, std::string_view name) const {
  const Key* key = Find(path);
  if (key == nullptr) return std::nullopt;
  const auto found = key->values.find(name);
  if (found == key->values.end()) return std::nullopt;
  return found->second;
}

bool Registry::HasKey(std::string_view path) const {
  return Find(path) != nullptr;
}

std::vector<std::string> Registry::SubKeys(std::string_view path) const {
  std::vector<std::string> names;
  if (const Key* key = Find(path)) {
    for (const auto& [name, subkey] : key->subkeys) names.push_back(name);
  }
  return names;
}

bool Registry::DeleteTree(std::string_view path) {
  const std::vector<std::string_view> names = Split(path);
  if (names.empty()) return false;  // the root stays
  // The parent's map owns the key, so the search stops one name early: "A\B\C" finds "A\B", and a
  // single name leaves an empty span, which gives the root.
  Key* parent = Find(std::span(names).first(names.size() - 1));
  if (parent == nullptr) return false;
  const auto found = parent->subkeys.find(names.back());
  if (found == parent->subkeys.end()) return false;
  // Erasing the entry destroys its Key and, through the maps it owns, the whole subtree.
  parent->subkeys.erase(found);
  return true;
}

Registry& ClassesRoot() {
  static Registry registry;
  return registry;
}

}  // namespace morvane::host
