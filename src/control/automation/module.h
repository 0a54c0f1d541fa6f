// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The module's four entry points, exported with C linkage so that a host that loads the shared
// library finds them by name: the class factory of the control, whether the module may be
// unloaded, and its registration in the runtime's registry (host::ClassesRoot()).
//
// Registration writes, under the root of that registry:
//
//   CLSID\{clsid}                     (default) "Morvane", FileVersion "2.1.0.0",
//                                     ProductVersion "2.01"
//   CLSID\{clsid}\InprocServer32      (default) the module's path, ThreadingModel "Apartment"
//   CLSID\{clsid}\ProgID              (default) "TWMorvane.Morvane"
//   CLSID\{clsid}\Control             the mark of a class a host places on a form
//   CLSID\{clsid}\ToolboxBitmap32     (default) "<the module's path>, 30000"
//   CLSID\{clsid}\TypeLib             (default) "{libid}"
//   CLSID\{clsid}\Version             (default) "1.0", the type library's version
//   TWMorvane.Morvane\CLSID           (default) "{clsid}"
//   TypeLib\{libid}\1.0               (default) "TWMorvane"
//   TypeLib\{libid}\1.0\409\win32     (default) the module's path
//   TypeLib\{libid}\1.0\FLAGS         (default) "0"
//   TypeLib\{libid}\1.0\HELPDIR       (default) the module's folder
//   Interface\{iid}                   (default) the interface's name, for each interface
//   Interface\{iid}\TypeLib           (default) "{libid}", Version "1.0"
//
// Only Morvane is registered as a class: hosts create no other class of the module.
#pragma once

#include <string>
#include <string_view>

#include "morvane/control/automation/base_interfaces.h"
#include "morvane/control/automation/types.h"
#include "morvane/platform/export.h"

namespace morvane::automation {

inline constexpr std::string_view kProgId = "TWMorvane.Morvane";

// The registry path of a class's key: "CLSID\{...}".
MORVANE_EXPORT std::string ClassKey(const GUID& clsid);

}  // namespace morvane::automation

extern "C" {

// A class factory (IClassFactory) for clsid in out, with one reference. CLSID_Morvane is the one
// class; CLASS_E_CLASSNOTAVAILABLE for any other, E_NOINTERFACE for an iid other than
// IID_IClassFactory and IID_IUnknown.
MORVANE_EXPORT morvane::automation::HRESULT DllGetClassObject(
    const morvane::automation::GUID& clsid, const morvane::automation::GUID& iid, void** out);
// S_OK when no object of the module is alive (control objects, collections, records, factories)
// and no factory holds a lock; S_FALSE otherwise.
MORVANE_EXPORT morvane::automation::HRESULT DllCanUnloadNow();
// Adds the registration above (again, when it is there); S_OK.
MORVANE_EXPORT morvane::automation::HRESULT DllRegisterServer();
// Removes every key registration added; S_OK, whether they were there or not.
MORVANE_EXPORT morvane::automation::HRESULT DllUnregisterServer();

}  // extern "C"
