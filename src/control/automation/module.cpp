// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/module.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "control/automation/control_object.h"
#include "control/automation/resources.h"
#include "control/automation/type_library.h"
#include "host/registry.h"

namespace morvane::automation {
namespace {

// Provides the module's entry points: a class factory for the control, the answer whether the
// module may be unloaded, and its registration. A host calls DllGetClassObject for a
// ControlFactory, whose CreateInstance builds a Morvane inside a ControlObject. This lock count is
// shared by all factories and read by DllCanUnloadNow together with the number of live objects.
// Registering and unregistering build their keys with the same helpers and walk the same type
// library, so both reach the same keys.
std::atomic<std::int64_t> g_locks{0};

// Must be owned by a shared_ptr before the first AddRef, since shared_from_this throws
// std::bad_weak_ptr otherwise; DllGetClassObject creates it with make_shared for that reason.
class ControlFactory final : public host::Object,
                             public IClassFactory,
                             public std::enable_shared_from_this<ControlFactory> {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (out == nullptr) return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      // The reference belongs to the caller, who gives it back with Release. It has to be taken
      // here because the shared_ptr in DllGetClassObject ends with that statement.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return references_.Add(shared_from_this()); }
  std::uint32_t Release() override { return references_.Release(); }

  HRESULT CreateInstance(std::shared_ptr<host::ContainerSite> site, IUnknown* outer,
                         const GUID& iid, void** out) override {
    // Checked first because out is cleared next, so that each later failure leaves a null pointer
    // behind.
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (site == nullptr) return E_INVALIDARG;
    // Asked first: creating a control starts the drawing library and may show a message box.
    if (!ControlObject::Answers(iid)) return E_NOINTERFACE;
    // The local shared_ptr ends on return, so the caller holds the control through the reference
    // QueryInterface takes. site is moved from here and must not be used below.
    const auto object = std::make_shared<ControlObject>(std::make_unique<Morvane>(std::move(site)));
    return object->QueryInterface(iid, out);
  }

  HRESULT LockServer(bool lock) override {
    if (lock) {
      // An unlock at zero changes nothing and still gives S_OK. DllCanUnloadNow compares the count
      // with zero, so a count of -1 would keep the module loaded.
      ++g_locks;
    } else if (g_locks > 0) {
      --g_locks;
    }
    return S_OK;
  }

 private:
  PointerReferences references_;
};

// The file the module was loaded from: the shared library, or the program it is linked into.
std::string ModulePath() {
  // Only its address matters: dladdr finds the file that holds a given address, and a static of
  // this module lies in the module's own file.
  static const char kInsideTheModule = 0;
  Dl_info info{};
  if (dladdr(&kInsideTheModule, &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  // The loader may report the name as it was given, such as a relative one, which would mean
  // another file to a host running in another directory.
  return std::filesystem::absolute(info.dli_fname).string();
}

std::string VersionText(const std::array<std::uint16_t, 4>& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
         std::to_string(version[2]) + "." + std::to_string(version[3]);
}

std::string LibraryVersion() {
  const LibraryInfo& library = TypeLibrary();
  return std::to_string(library.major_version) + "." + std::to_string(library.minor_version);
}

// Has no version in it: registration appends one, as in \1.0, while unregistration deletes this
// key with every version below it.
std::string TypeLibKey() {
  return "TypeLib\\" + ToString(TypeLibrary().libid);
}

// Every interface of the library, each once.
template <class Visit>
void ForEachInterface(Visit visit) {
  for (const CoclassInfo& coclass : TypeLibrary().coclasses) {
    for (const CoclassInterface& entry : coclass.interfaces) visit(*entry.interface);
  }
}

}  // namespace

std::string ClassKey(const GUID& clsid) {
  return "CLSID\\" + ToString(clsid);
}

}  // namespace morvane::automation

morvane::automation::HRESULT DllGetClassObject(const morvane::automation::GUID& clsid,
                                               const morvane::automation::GUID& iid, void** out) {
  using namespace morvane::automation;
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (clsid != CLSID_Morvane) return CLASS_E_CLASSNOTAVAILABLE;
  return std::make_shared<ControlFactory>()->QueryInterface(iid, out);
}

morvane::automation::HRESULT DllCanUnloadNow() {
  using namespace morvane::automation;
  return morvane::host::Object::Alive() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

morvane::automation::HRESULT DllRegisterServer() {
  using namespace morvane::automation;
  const std::string path = ModulePath();
  // Tested before the first write, so a failure leaves the registry as it was.
  if (path.empty()) return E_FAIL;
  morvane::host::Registry& registry = morvane::host::ClassesRoot();
  const LibraryInfo& library = TypeLibrary();
  const std::string libid = ToString(library.libid);
  const std::string version = LibraryVersion();

  const std::string clsid = ClassKey(CLSID_Morvane);
  registry.SetValue(clsid, "", "Morvane");
  registry.SetValue(clsid, "FileVersion", VersionText(kModuleVersion.file_version));
  registry.SetValue(clsid, "ProductVersion", std::string(kModuleVersion.text));
  registry.SetValue(clsid + "\\InprocServer32", "", path);
  registry.SetValue(clsid + "\\InprocServer32", "ThreadingModel", "Apartment");
  registry.SetValue(clsid + "\\ProgID", "", std::string(kProgId));
  // Has no value to set; the key's presence is the mark, so it is created by itself.
  registry.CreateKey(clsid + "\\Control");
  registry.SetValue(clsid + "\\ToolboxBitmap32", "",
                    path + ", " + std::to_string(kToolboxBitmapId));
  registry.SetValue(clsid + "\\TypeLib", "", libid);
  registry.SetValue(clsid + "\\Version", "", version);
  registry.SetValue(std::string(kProgId) + "\\CLSID", "", ToString(CLSID_Morvane));

  char lcid[16];
  // Hexadecimal without prefix or padding, as the key name needs it: 0x0409 becomes 409, where the
  // interface definition text has 0x0409.
  std::snprintf(lcid, sizeof lcid, "%x", library.lcid);
  const std::string typelib = TypeLibKey() + "\\" + version;
  registry.SetValue(typelib, "", std::string(library.name));
  registry.SetValue(typelib + "\\" + lcid + "\\win32", "", path);
  registry.SetValue(typelib + "\\FLAGS", "", "0");
  registry.SetValue(typelib + "\\HELPDIR", "", std::filesystem::path(path).parent_path().string());

  ForEachInterface([&](const InterfaceInfo& interface) {
    const std::string key = "Interface\\" + ToString(interface.iid);
    registry.SetValue(key, "", std::string(interface.name));
    registry.SetValue(key + "\\TypeLib", "", libid);
    registry.SetValue(key + "\\TypeLib", "Version", version);
  });
  return S_OK;
}

// Deletes whole trees from their topmost keys, so a new value below one of them needs no change
// here, but a key that DllRegisterServer adds under another root does. Interface keys are found
// through the current type library, so an interface taken out of it is no longer reached.
morvane::automation::HRESULT DllUnregisterServer() {
  using namespace morvane::automation;
  morvane::host::Registry& registry = morvane::host::ClassesRoot();
  registry.DeleteTree(ClassKey(CLSID_Morvane));
  registry.DeleteTree(kProgId);
  registry.DeleteTree(TypeLibKey());
  ForEachInterface([&](const InterfaceInfo& interface) {
    registry.DeleteTree("Interface\\" + ToString(interface.iid));
  });
  return S_OK;
}
