// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "control/automation/module.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "automation/scratch.h"
#include "control/automation/control_object.h"
#include "control/automation/resources.h"
#include "control/automation/type_library.h"
#include "headless/headless_container.h"
#include "host/registry.h"
#include "support/icon_file_builder.h"

namespace morvane::automation {
namespace {

using host::Variant;
using testing_files::Scratch;

// Exercises the module as a COM server: its exported entry points, the class factory, the counts
// behind DllCanUnloadNow and the registration keys, and after that a registry on its own and the
// bytes of the toolbox bitmap. Factory() hands out a counted reference; controls are made from it
// and used through IDispatch. The module's counts and the registry behind ClassesRoot() last
// beyond a single test, so references are released and TearDown unregisters.
constexpr GUID kSomeOtherClass = MakeGuid("00000000-1111-2222-3333-444444444444");

// A control a container makes through the module's entry points, as a host that loaded the
// module by name does.
class ModuleTest : public testing::Test {
 protected:
  // Runs after a failed test too, so a registration cut short does not reach the next one;
  // unregistering with nothing registered is S_OK.
  void TearDown() override { DllUnregisterServer(); }

  // The caller owns the one reference returned and has to release it, or DllCanUnloadNow keeps
  // answering S_FALSE in later tests.
  static IClassFactory* Factory() {
    void* out = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_Morvane, IID_IClassFactory, &out), S_OK);
    return static_cast<IClassFactory*>(out);
  }
};

TEST_F(ModuleTest, TheEntryPointsAreExportedByTheirNames) {
  const struct {
    const char* name;
    void* address;
  } exports[] = {
      {"DllGetClassObject", reinterpret_cast<void*>(&DllGetClassObject)},
      {"DllCanUnloadNow", reinterpret_cast<void*>(&DllCanUnloadNow)},
      {"DllRegisterServer", reinterpret_cast<void*>(&DllRegisterServer)},
      {"DllUnregisterServer", reinterpret_cast<void*>(&DllUnregisterServer)},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    // dlsym finds a function only by its exact exported symbol, so a C++-mangled or hidden name
    // would give null here.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, e.name), e.address);
  }
}

TEST_F(ModuleTest, ClassObjects) {
  const struct {
    const char* name;
    GUID clsid, iid;
    HRESULT hr;
  } cases[] = {
      {"the control's factory", CLSID_Morvane, IID_IClassFactory, S_OK},
      {"as IUnknown", CLSID_Morvane, IID_IUnknown, S_OK},
      {"an interface a factory does not have", CLSID_Morvane, IID_IDispatch, E_NOINTERFACE},
      {"a class only the control creates", CLSID_cImage, IID_IClassFactory,
       CLASS_E_CLASSNOTAVAILABLE},
      {"a class of another module", kSomeOtherClass, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a non-null value, so that a refusal passes only if the call itself clears the
    // pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(c.clsid, c.iid, &out), c.hr);
    EXPECT_EQ(out == nullptr, c.hr != S_OK);
    if (out != nullptr) static_cast<IUnknown*>(out)->Release();
  }
  EXPECT_EQ(DllGetClassObject(CLSID_Morvane, IID_IClassFactory, nullptr), E_INVALIDARG);
}

TEST_F(ModuleTest, TheFactoryMakesControlsReachableThroughTheirDispatchInterface) {
  Scratch files;
  const std::string file = files.Write(
      "pair.ico", test_support::IconFileBuilder().Image(32, 32, 8).Image(16, 16, 8).Build());
  // The baseline: no object or lock remains from earlier tests, so each S_FALSE below comes from
  // this one.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  const auto site = std::make_shared<headless::HeadlessContainer>(nullptr);

  // Each row breaks one condition and keeps the others valid, so that its result can have only
  // that cause.
  const struct {
    const char* name;
    bool with_site;
    bool aggregated;
    GUID iid;
    HRESULT hr;
  } refused[] = {
      {"aggregated", true, true, IID_IDispatch, CLASS_E_NOAGGREGATION},
      {"without a site", false, false, IID_IDispatch, E_INVALIDARG},
      {"an interface the control does not have", true, false, IID_IClassFactory, E_NOINTERFACE},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(c.with_site ? site : nullptr,
                                      c.aggregated ? factory : nullptr, c.iid, &out),
              c.hr);
    EXPECT_EQ(out, nullptr);
  }

  void* out = nullptr;
  ASSERT_EQ(factory->CreateInstance(site, nullptr, IID_IDispatch, &out), S_OK);
  auto* dispatch = static_cast<IDispatch*>(out);
  for (const GUID& iid : {IID_IUnknown, IID_IDispatch, IID__Morvane}) {
    void* same = nullptr;
    EXPECT_EQ(dispatch->QueryInterface(iid, &same), S_OK);
    // All three interfaces are one pointer. A successful query adds a reference, so the count goes
    // from 1 to 2 and Release() gives 1 again.
    EXPECT_EQ(same, out);
    EXPECT_EQ(dispatch->Release(), 1u);
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(dispatch->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The control does not keep the factory alive, and it holds the module loaded by itself once the
  // factory is gone.
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the control is alive

  // The container wires the control in and shows a file, all else through the interface.
  Morvane& control = static_cast<ControlObject*>(dispatch)->control();
  site->Attach(&control);
  site->Start();
  site->SetClientSize(120, 300);
  // Not 0, because 0 is Filename's real identifier and a lookup that wrote nothing would then go
  // unseen.
  DISPID filename = -1, items_count = -1, images = -1;
  ASSERT_EQ(dispatch->GetIDsOfNames("filename", &filename), S_OK);
  ASSERT_EQ(dispatch->GetIDsOfNames("ItemsCount", &items_count), S_OK);
  ASSERT_EQ(dispatch->GetIDsOfNames("Images", &images), S_OK);
  std::vector<Variant> path{file};
  ASSERT_EQ(dispatch->Invoke(filename, DISPATCH_PROPERTYPUT, path, nullptr), S_OK);
  Variant count, first;
  ASSERT_EQ(dispatch->Invoke(items_count, DISPATCH_PROPERTYGET, {}, &count), S_OK);
  EXPECT_EQ(count, Variant(2));
  std::vector<Variant> one{1};
  // Images takes no argument itself, so the 1 goes on to Item. The collection counts in file
  // order: the 32 x 32 image was written first and is item 1 here, though its display index is 2.
  ASSERT_EQ(dispatch->Invoke(images, DISPATCH_METHOD | DISPATCH_PROPERTYGET, one, &first), S_OK);
  EXPECT_EQ(std::dynamic_pointer_cast<cImage>(first.ToObject())->ID(), "03203208");

  // A record the host still holds keeps the module loaded after the control is gone.
  site->Attach(nullptr);
  EXPECT_EQ(dispatch->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  first = Variant();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, ALockKeepsTheModuleLoaded) {
  IClassFactory* factory = Factory();
  // The lock outlives the factory it was set through: with the factory released, it alone keeps
  // the module loaded.
  EXPECT_EQ(factory->LockServer(true), S_OK);
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  factory = Factory();
  EXPECT_EQ(factory->LockServer(false), S_OK);
  EXPECT_EQ(factory->LockServer(false), S_OK);  // one unlock too many changes nothing
  EXPECT_EQ(factory->AddRef(), 2u);
  EXPECT_EQ(factory->Release(), 1u);
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, RegistrationRoundTrip) {
  host::Registry& registry = host::ClassesRoot();
  // A neighbour's key, there to show that unregistering removes this module's entries only.
  registry.SetValue("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", "",
                    "another module");
  const std::string clsid = "CLSID\\{B84E0D74-B798-44C8-A367-6427248343F4}";
  const std::string libid = "{D55B7632-976A-4B24-8E0E-505663D808DB}";
  const std::string typelib = "TypeLib\\" + libid;

  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(DllRegisterServer(), S_OK);  // again: the same keys
  // The path depends on where the module was built, so it is read back, checked to name a file,
  // and then used in the expected values.
  const std::optional<std::string> module = registry.Value(clsid + "\\InprocServer32");
  ASSERT_TRUE(module);
  EXPECT_TRUE(std::filesystem::is_regular_file(*module)) << *module;
  // The last row spells its key in lower case, since key names are matched without regard to case.
  const struct {
    std::string key, name, value;
  } values[] = {
      {clsid, "", "Morvane"},
      {clsid, "FileVersion", "2.1.0.0"},
      {clsid, "ProductVersion", "2.01"},
      {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {clsid + "\\ProgID", "", "TWMorvane.Morvane"},
      {clsid + "\\ToolboxBitmap32", "", *module + ", 30000"},
      {clsid + "\\TypeLib", "", libid},
      {clsid + "\\Version", "", "1.0"},
      {"TWMorvane.Morvane\\CLSID", "", "{B84E0D74-B798-44C8-A367-6427248343F4}"},
      {typelib + "\\1.0", "", "TWMorvane"},
      {typelib + "\\1.0\\409\\win32", "", *module},
      {typelib + "\\1.0\\FLAGS", "", "0"},
      {typelib + "\\1.0\\HELPDIR", "", std::filesystem::path(*module).parent_path().string()},
      {"Interface\\{A5040AD4-AEF1-4A47-94C3-E6EC4A498C0F}", "", "_Morvane"},
      {"Interface\\{2E999F4E-6E1F-4670-8AA7-CFA2EE947AC2}", "", "__Morvane"},
      {"Interface\\{47B52C8A-44BF-4842-99D8-0F4B845121FC}", "", "_cImages"},
      {"Interface\\{543C28EE-D05E-46EA-967F-EAEB1FB5C485}\\TypeLib", "", libid},
      {"Interface\\{B5BE2853-6373-4949-AEDD-43DA40B72CEA}\\TypeLib", "Version", "1.0"},
      {"interface\\{96f7d576-8ea2-467c-92eb-c6637ce6eddf}", "", "_cThumbnail"},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.key + " " + v.name);
    EXPECT_EQ(registry.Value(v.key, v.name), v.value);
  }

  // A host lists the controls it can place: the classes marked Control.
  std::vector<std::string> controls;
  for (const std::string& key : registry.SubKeys("CLSID")) {
    if (registry.HasKey("CLSID\\" + key + "\\Control")) controls.push_back(key);
  }
  EXPECT_THAT(controls, testing::ElementsAre("{B84E0D74-B798-44C8-A367-6427248343F4}"));
  // The bitmap it names is the module's resource.
  EXPECT_FALSE(BitmapResource(kToolboxBitmapId).empty());

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  for (const auto& v : values) EXPECT_FALSE(registry.HasKey(v.key)) << v.key;
  EXPECT_FALSE(registry.HasKey(clsid));
  EXPECT_FALSE(registry.HasKey(typelib));
  EXPECT_FALSE(registry.HasKey("TWMorvane.Morvane"));
  EXPECT_EQ(registry.SubKeys("Interface"), std::vector<std::string>{});
  EXPECT_EQ(registry.Value("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32"),
            "another module");
  EXPECT_EQ(DllUnregisterServer(), S_OK);  // nothing left to remove
  // The neighbour's key is this test's own and unregistering leaves it, so it is removed here from
  // the shared registry.
  registry.DeleteTree("CLSID");
}

TEST(RegistryTest, KeysAndValues) {
  host::Registry registry;
  registry.SetValue("Software\\Vendor\\App", "Path", "/opt/app");
  registry.SetValue("Software\\Vendor\\App", "", "the default");
  registry.CreateKey("Software\\Vendor\\Other\\");
  // Lower case reaches the App key made above instead of creating another; SubKeys() later gives
  // the name as first written, App.
  registry.CreateKey("software\\vendor\\app\\Empty");

  const struct {
    const char* name;
    std::string key, value_name;
    // nullopt means there is no such value, which also holds for a key that exists without a
    // default value.
    std::optional<std::string> value;
  } reads[] = {
      {"a named value", "Software\\Vendor\\App", "Path", "/opt/app"},
      {"the default value", "Software\\Vendor\\App", "", "the default"},
      {"names ignore letter case", "SOFTWARE\\vendor\\APP", "PATH", "/opt/app"},
      {"separators around the names", "\\Software\\\\Vendor\\App\\", "Path", "/opt/app"},
      {"a value that is not there", "Software\\Vendor\\App", "Size", std::nullopt},
      {"a key that is not there", "Software\\Nobody", "", std::nullopt},
      {"a key without values", "Software\\Vendor\\Other", "", std::nullopt},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(registry.Value(r.key, r.value_name), r.value);
  }
  EXPECT_THAT(registry.SubKeys("Software\\Vendor"), testing::ElementsAre("App", "Other"));
  EXPECT_THAT(registry.SubKeys("Software\\Vendor\\App"), testing::ElementsAre("Empty"));
  EXPECT_TRUE(registry.SubKeys("Software\\Nobody").empty());

  EXPECT_TRUE(registry.DeleteTree("software\\VENDOR\\app"));
  EXPECT_FALSE(registry.HasKey("Software\\Vendor\\App\\Empty"));
  EXPECT_TRUE(registry.HasKey("Software\\Vendor\\Other"));
  EXPECT_FALSE(registry.DeleteTree("Software\\Vendor\\App"));
  EXPECT_FALSE(registry.DeleteTree(""));  // the root stays
}

TEST(ResourcesTest, TheToolboxBitmapIsA16By15BitmapOf8BitsPerPixel) {
  const std::span<const std::uint8_t> bmp = BitmapResource(kToolboxBitmapId);
  const auto u16 = [&](std::size_t at) {
    // The low byte comes first: 0x28 0x00 reads as 40. The unsigned result lets u32 shift the
    // upper half by 16 without signed overflow.
    return static_cast<std::uint32_t>(bmp[at] | bmp[at + 1] << 8);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // 14 bytes of file header and 40 of information header. The reads below index the span without a
  // bounds check, so a shorter one stops the test.
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), bmp.size());
  const std::uint32_t pixels = u32(10);
  EXPECT_EQ(u32(14), 40u);  // the information header
  EXPECT_EQ(u32(18), 16u);
  EXPECT_EQ(u32(22), 15u);  // positive: rows bottom-up
  EXPECT_EQ(u16(26), 1u);
  EXPECT_EQ(u16(28), 8u);
  EXPECT_EQ(u32(30), 0u);  // uncompressed
  const std::uint32_t colors = u32(46);
  EXPECT_EQ(pixels, 54 + 4 * colors);
  ASSERT_EQ(bmp.size(), pixels + 16u * 15u);  // rows of 16 bytes need no padding

  // A picture, not a blank: a dark frame around several colours, every index in the table.
  std::set<std::uint8_t> used(bmp.begin() + pixels, bmp.end());
  EXPECT_GE(used.size(), 5u);
  EXPECT_LT(*used.rbegin(), colors);
  // Rows are stored from the bottom: y 0, the top, is the sixteen bytes at 14 * 16 = 224, and y 14
  // starts at 0.
  const auto pixel = [&](int x, int y) { return bmp[pixels + (14 - y) * 16 + x]; };
  const std::uint8_t frame = pixel(0, 0);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(pixel(0, i), frame);
    EXPECT_EQ(pixel(15, i), frame);
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pixel(i, 0), frame);
    EXPECT_EQ(pixel(i, 14), frame);
  }
  // The sum of the entry's three colour bytes has to stay below 192, an average under 64 of 255.
  const std::size_t entry = 54 + 4 * frame;
  EXPECT_LT(bmp[entry] + bmp[entry + 1] + bmp[entry + 2], 3 * 64);

  EXPECT_TRUE(BitmapResource(1).empty());
  EXPECT_TRUE(kModuleVersion.self_registering);
  EXPECT_EQ(kModuleVersion.language, 0x0409);
  EXPECT_EQ(kModuleVersion.code_page, 1200);
}

}  // namespace
}  // namespace morvane::automation
