// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The runtime's base interfaces, through which the module's entry points hand objects out. The
// receiver of an interface pointer holds one reference to the object and gives it back with
// Release; QueryInterface answers the other interfaces of the same object, with a reference.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "morvane/control/automation/types.h"
#include "morvane/host/container_site.h"
#include "morvane/host/variant.h"
#include "morvane/platform/export.h"

namespace morvane::automation {

inline constexpr GUID IID_IUnknown = MakeGuid("C0F181FA-C0BA-4D64-9171-B980E0AE3EAD");
inline constexpr GUID IID_IDispatch = MakeGuid("EF7F6751-A2DE-44E1-BBCF-B004F86ADFAB");
inline constexpr GUID IID_IClassFactory = MakeGuid("48462C38-95A4-4501-A378-726AAD1B0D39");

class MORVANE_EXPORT IUnknown {
 public:
  // E_NOINTERFACE (and null in out) for an interface the object does not have.
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  // The number of references after the call.
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Names to identifiers, and calls by identifier, as Dispatch (dispatch.h) makes them.
class MORVANE_EXPORT IDispatch : public IUnknown {
 public:
  virtual HRESULT GetIDsOfNames(std::string_view name, DISPID* id) = 0;
  virtual HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<host::Variant> args,
                         host::Variant* result) = 0;

 protected:
  ~IDispatch() = default;
};

class MORVANE_EXPORT IClassFactory : public IUnknown {
 public:
  // Creates an object of the factory's class for the container that site stands for. The site
  // comes with the call because a control is made with it: creation may already show a message
  // box through it. outer must be null: the objects cannot be aggregated.
  virtual HRESULT CreateInstance(std::shared_ptr<host::ContainerSite> site, IUnknown* outer,
                                 const GUID& iid, void** out) = 0;
  // While locked, the module stays loaded although no object of it is alive.
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The references an object hands out as interface pointers: while there is one, the object
// keeps itself alive through the shared pointer it lives in.
class MORVANE_EXPORT PointerReferences {
 public:
  std::uint32_t Add(std::shared_ptr<const void> self);
  // The last one may destroy the object that holds this.
  std::uint32_t Release();

 private:
  std::uint32_t count_ = 0;
  std::shared_ptr<const void> self_;
};

}  // namespace morvane::automation
