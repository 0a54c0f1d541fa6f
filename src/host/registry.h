// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The registry of the host runtime: an in-process tree of keys in which modules record their
// classes when they register and hosts look them up, for example to list the controls they can
// place. Nothing of it is written to a file.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::host {

// A key has subkeys and named text values; the value named "" is the key's default value. A path
// names a key from the root, its names separated by '\' ("CLSID\{...}\InprocServer32"); names
// of keys and values match regardless of ASCII letter case.
class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Creates the key and every key above it that is missing.
  void CreateKey(std::string_view path);
  // Sets a value, creating the key first.
  void SetValue(std::string_view path, std::string_view name, std::string value);
  // The value, or nothing when the key or the value is missing.
  std::optional<std::string> Value(std::string_view path, std::string_view name = {}) const;
  bool HasKey(std::string_view path) const;
  // The names of the key's subkeys, ordered regardless of case; none for a missing key.
  std::vector<std::string> SubKeys(std::string_view path) const;
  // Deletes the key with everything under it. False when there was no such key.
  bool DeleteTree(std::string_view path);

 private:
  struct Key;
  Key* Find(std::string_view path) const;
  Key* Find(std::span<const std::string_view> names) const;

  std::unique_ptr<Key> root_;
};

// The process's registry of classes, used from the user-interface thread.
Registry& ClassesRoot();

}  // namespace morvane::host
