// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The automation interface: a property read by identifier and by name, through the in-process
// binding and through the interface pointer the entry points hand out; scripts of 10000
// statements, reads alone and a mix with the paints it causes, against those paints alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "cli/script.h"
#include "control/automation/control_object.h"
#include "control/automation/dispatch.h"
#include "headless/headless_container.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

namespace {

using morvane::automation::ControlObject;
using morvane::automation::Dispatch;
using morvane::automation::DISPATCH_METHOD;
using morvane::automation::DISPATCH_PROPERTYGET;
using morvane::automation::DISPID;
using morvane::automation::S_OK;
using morvane::headless::HeadlessHost;
using morvane::host::Variant;

// Ten images, 20 x 20 to 29 x 29: four rows on screen at 120 x 300.
const std::string& TenImages() {
  static const std::string path = [] {
    morvane::test_support::IconFileBuilder builder;
    for (int i = 0; i < 10; ++i) builder.Image(20 + i, 20 + i, 4);
    const std::vector<std::uint8_t> bytes = builder.Build();
    const std::string file =
        (std::filesystem::temp_directory_path() / "morvane_bench_ten.ico").string();
    morvane::test_support::WriteFileBytes(file, bytes);
    return file;
  }();
  return path;
}

struct Loaded {
  Loaded() : host(120, 300, nullptr), object(std::make_shared<ControlObject>(*host.control)) {
    host.control->setFilename(TenImages());
  }
  HeadlessHost host;
  std::shared_ptr<ControlObject> object;
};

void BM_GetByIdentifier(benchmark::State& state) {
  Loaded loaded;
  const Dispatch control = *Dispatch::Of(loaded.object);
  Variant value;
  for (auto _ : state) {
    (void)control.Invoke(0x6803000E, DISPATCH_PROPERTYGET, {}, &value);
    benchmark::DoNotOptimize(value);
  }
  if (value != Variant(10)) state.SkipWithError("ItemsCount is not 10");
}

void BM_GetByName(benchmark::State& state) {
  Loaded loaded;
  const Dispatch control = *Dispatch::Of(loaded.object);
  Variant value;
  for (auto _ : state) {
    DISPID id = 0;
    (void)control.GetIDsOfNames("itemscount", &id);
    (void)control.Invoke(id, DISPATCH_PROPERTYGET, {}, &value);
    benchmark::DoNotOptimize(value);
  }
}

// Images(5).Text: the collection's default member, then the record's property, each by name.
void BM_ChainByName(benchmark::State& state) {
  Loaded loaded;
  const Dispatch control = *Dispatch::Of(loaded.object);
  Variant images, text;
  std::vector<Variant> five{5};
  for (auto _ : state) {
    DISPID id = 0;
    (void)control.GetIDsOfNames("Images", &id);
    (void)control.Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, five, &images);
    const Dispatch image = *Dispatch::Of(images.ToObject());
    (void)image.GetIDsOfNames("Text", &id);
    (void)image.Invoke(id, DISPATCH_PROPERTYGET, {}, &text);
    benchmark::DoNotOptimize(text);
  }
}

// Through the pointer a host gets from the class factory: a virtual call that binds each time.
void BM_GetThroughTheInterfacePointer(benchmark::State& state) {
  Loaded loaded;
  morvane::automation::IDispatch& control = *loaded.object;
  Variant value;
  for (auto _ : state) {
    DISPID id = 0;
    (void)control.GetIDsOfNames("ItemsCount", &id);
    (void)control.Invoke(id, DISPATCH_PROPERTYGET, {}, &value);
    benchmark::DoNotOptimize(value);
  }
}

std::string Repeat(const std::string& lines, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += lines;
  return script;
}

void RunScript(benchmark::State& state, const std::string& script) {
  for (auto _ : state) {
    std::istringstream in(script);
    std::ostringstream out, err;
    morvane::cli::ExecuteScript(in, out, err, {});
    if (!err.str().empty()) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out);
  }
}

// 10000 reads of one property, after the load of the file.
void BM_ScriptOfReads(benchmark::State& state) {
  RunScript(state, "Filename = \"" + TenImages() + "\"\n" + Repeat("? ItemsCount\n", 10000));
}

// 10000 statements, three in ten of which paint: the puts of SelectedItem by index and by
// reference, and the put of ThumbSize.
void BM_ScriptMix(benchmark::State& state) {
  const std::string block =
      "? Images(3).Text\n"
      "? GetItemIndex(\"02302304\")\n"
      "SelectedItem = 4\n"
      "? SelectedItem.ID\n"
      "? Thumbnails(1).ThumbTop\n"
      "Images(2).Text = \"second\"\n"
      "ThumbSize = 60\n"
      "? VisibleLast\n"
      "Set SelectedItem = Nothing\n"
      "? -ThumbSize\n";
  RunScript(state, "Filename = \"" + TenImages() + "\"\n" + Repeat(block, 1000));
}

// The mix's 3000 paints alone: its puts made on the control directly, without the interface.
void BM_PaintsOfTheMix(benchmark::State& state) {
  for (auto _ : state) {
    Loaded loaded;
    morvane::Morvane& control = *loaded.host.control;
    for (int i = 0; i < 1000; ++i) {
      control.letSelectedItem(4);
      control.setThumbSize(60);
      control.setSelectedItem(nullptr);
    }
  }
}

BENCHMARK(BM_GetByIdentifier);
BENCHMARK(BM_GetByName);
BENCHMARK(BM_ChainByName);
BENCHMARK(BM_GetThroughTheInterfacePointer);
BENCHMARK(BM_ScriptOfReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintsOfTheMix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
