// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The control as an automation object: what the class factory creates and what a host holds,
// passes as an argument or puts in a Variant. It answers the control's dispatch interface.
#pragma once

#include <memory>

#include "morvane/control/automation/base_interfaces.h"
#include "morvane/control/morvane.h"
#include "morvane/host/object.h"
#include "morvane/platform/export.h"

namespace morvane::automation {

class MORVANE_EXPORT ControlObject final : public host::Object,
                                           public IDispatch,
                                           public std::enable_shared_from_this<ControlObject> {
 public:
  // The object owns its control.
  explicit ControlObject(std::unique_ptr<Morvane> control);
  // The control belongs to the caller and outlives the object.
  explicit ControlObject(Morvane& control);

  // The container sends its notifications (properties, size, input) to the control itself.
  Morvane& control() const { return control_; }

  // Whether QueryInterface gives iid: IID_IUnknown, IID_IDispatch and IID__Morvane, all the same
  // pointer.
  static bool Answers(const GUID& iid);

  // IUnknown
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  // IDispatch
  HRESULT GetIDsOfNames(std::string_view name, DISPID* id) override;
  HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<host::Variant> args,
                 host::Variant* result) override;

 private:
  std::unique_ptr<Morvane> owned_;
  Morvane& control_;
  PointerReferences references_;
};

}  // namespace morvane::automation
