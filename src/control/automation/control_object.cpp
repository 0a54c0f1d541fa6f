// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/control_object.h"

#include "control/automation/dispatch.h"
#include "control/automation/type_library.h"

namespace morvane::automation {

// The object takes ownership before control_ is bound to what owned_ points at, an order set by
// the member declarations. control must not be null, because it is dereferenced here.
ControlObject::ControlObject(std::unique_ptr<Morvane> control)
    : owned_(std::move(control)), control_(*owned_) {}

ControlObject::ControlObject(Morvane& control) : control_(control) {}

bool ControlObject::Answers(const GUID& iid) {
  return iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__Morvane;
}

HRESULT ControlObject::QueryInterface(const GUID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  // The cast picks the IDispatch base, so each accepted identifier yields the same address and a
  // receiver can read the void pointer back as an IDispatch.
  if (Answers(iid)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

std::uint32_t ControlObject::AddRef() {
  // The object must already live in a shared pointer, or shared_from_this throws. The first
  // reference stores that pointer, which keeps the object alive.
  return references_.Add(shared_from_this());
}

std::uint32_t ControlObject::Release() {
  return references_.Release();
}

HRESULT ControlObject::GetIDsOfNames(std::string_view name, DISPID* id) {
  return Dispatch::Of(std::shared_ptr<host::Object>(shared_from_this()))->GetIDsOfNames(name, id);
}

HRESULT ControlObject::Invoke(DISPID id, std::uint16_t flags, std::span<host::Variant> args,
                              host::Variant* result) {
  return Dispatch::Of(std::shared_ptr<host::Object>(shared_from_this()))
      ->Invoke(id, flags, args, result);
}

}  // namespace morvane::automation
