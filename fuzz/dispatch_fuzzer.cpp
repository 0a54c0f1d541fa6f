// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Calls the members of the control's automation objects as a client would, with arguments of
// every type: bytes pick the object, the member, the flags and the arguments, and each object a
// call returns joins those the next calls pick from.
//
// A program is a list of calls, each: object byte (an index into the objects so far), member
// byte (an index into its interface's members), flags byte (kFlags), count byte (0 to 3
// arguments), then per argument a kind byte (kKinds) and its value bytes. Bytes past the end
// read as 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "control/automation/control_object.h"
#include "control/automation/dispatch.h"
#include "headless/headless_container.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

namespace {

namespace automation = morvane::automation;
using morvane::host::Variant;

constexpr int kMaxCalls = 48;
constexpr std::size_t kMaxObjects = 16;

constexpr std::array<std::uint16_t, 8> kFlags = {
    automation::DISPATCH_METHOD,      automation::DISPATCH_PROPERTYGET,
    automation::DISPATCH_PROPERTYPUT, automation::DISPATCH_PROPERTYPUTREF,
    automation::DISPATCH_METHOD | automation::DISPATCH_PROPERTYGET,
    0, automation::DISPATCH_PROPERTYPUT | automation::DISPATCH_PROPERTYPUTREF, 0xFFFF};

constexpr std::array<double, 8> kDoubles = {
    0.5, 2.5, -1.5, 1e300, -1e300, std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), 32767.5};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t Long() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value |= std::uint32_t{Byte()} << (8 * k);
    return static_cast<std::int32_t>(value);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The file the texts may name, written once per process.
const std::string& TenFile() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() / "morvane_dispatch_fuzzer";
    std::filesystem::create_directories(dir);
    morvane::test_support::IconFileBuilder ten;
    for (int i = 0; i < 10; ++i) ten.Image(16 + 4 * i, 16 + 4 * i, i % 2 ? 4 : 32);
    const std::string file = (dir / "ten.ico").string();
    if (!morvane::test_support::WriteFileBytes(file, ten.Build())) std::abort();
    return file;
  }();
  return path;
}

Variant Argument(Reader& in, const std::vector<automation::Dispatch>& objects) {
  switch (in.Byte() % 10) {
    case 0:
      return Variant();
    case 1:
      return Variant::Null();
    case 2:
      return Variant(static_cast<std::int16_t>(in.Byte() - 16));
    case 3:
      return Variant(in.Long());
    case 4:
      return Variant(kDoubles[in.Byte() % kDoubles.size()]);
    case 5:
      return Variant(in.Byte() % 2 == 1);
    case 6: {
      const std::array<std::string, 6> texts = {
          "", "x", TenFile(), "01601632", "02002004", std::string(300, '9')};
      return Variant(texts[in.Byte() % texts.size()]);
    }
    case 7:
      return Variant(nullptr);
    case 8:
      return Variant(static_cast<float>(in.Byte()) / 4);
    default:
      return Variant(objects[in.Byte() % objects.size()].Object());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvane::headless::HeadlessHost host(120, 300, nullptr);
  const auto control = std::make_shared<automation::ControlObject>(*host.control);
  std::vector<automation::Dispatch> objects = {*automation::Dispatch::Of(control)};
  Reader in(data, size);
  for (int call = 0; call < kMaxCalls && !in.AtEnd(); ++call) {
    const automation::Dispatch object = objects[in.Byte() % objects.size()];
    const auto& members = object.Interface().members;
    const automation::Member& member = members[in.Byte() % members.size()];
    const std::uint16_t flags = kFlags[in.Byte() % kFlags.size()];
    std::vector<Variant> args;
    for (int n = in.Byte() % 4; n > 0; --n) args.push_back(Argument(in, objects));
    automation::DISPID id = 0;
    if (!automation::Succeeded(object.GetIDsOfNames(member.name, &id)) || id != member.id) {
      std::abort();  // every member is found by its own name
    }
    Variant result;
    if (!automation::Succeeded(object.Invoke(id, flags, args, &result))) continue;
    if (const auto returned = automation::Dispatch::Of(result.ToObject());
        returned && objects.size() < kMaxObjects) {
      objects.push_back(*returned);
    }
  }
  return 0;
}
