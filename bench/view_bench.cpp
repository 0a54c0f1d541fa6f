// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The view and its input: a paint of four rows of 256-pixel images at each quality, with 10 and
// with 30000 images loaded; a paint of four rows drawn through their masks; a pointer move over
// the rows; holding Down through 1000 images.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "control/morvane.h"
#include "headless/headless_container.h"
#include "interaction/navigation.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"

namespace {

using morvane::Morvane;
using morvane::headless::HeadlessHost;
using morvane::test_support::IconFileBuilder;

std::string WriteFile(const std::string& name, const IconFileBuilder& builder) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  morvane::test_support::WriteFileBytes(path, builder.Build());
  return path;
}

// count - 4 small monochrome images of distinct sizes, then four 32-bpp images of about 256 x 256
// with distinct IDs, which sort last: scrolled to the end, the view shows those four.
std::string RowsFile(int count) {
  IconFileBuilder file;
  for (int i = 0; i < count - 4; ++i) file.Image(1 + i % 150, 1 + i / 150, 1);
  for (const int w : {255, 256}) {
    for (const int h : {255, 256}) file.Image(w, h, 32);
  }
  return WriteFile("morvane_bench_rows_" + std::to_string(count) + ".ico", file);
}

const std::string& Rows(int count) {
  static const std::string ten = RowsFile(10);
  static const std::string many = RowsFile(30000);
  return count == 10 ? ten : many;
}

// A 120 x 300 view of the file, scrolled to its end.
std::unique_ptr<HeadlessHost> ViewAtEnd(const std::string& file) {
  auto host = std::make_unique<HeadlessHost>(120, 300, nullptr);
  host->control->setFilename(file);
  host->control->ScrollBar().setValue(host->control->ScrollBar().Max());
  return host;
}

void BM_Paint(benchmark::State& state) {
  const auto host = ViewAtEnd(Rows(static_cast<int>(state.range(1))));
  Morvane& control = *host->control;
  control.setQuality(static_cast<std::int32_t>(state.range(0)));
  if (control.VisibleItems() != 4) state.SkipWithError("the view does not show four rows");
  for (auto _ : state) control.Redraw();
  state.SetLabel(std::to_string(control.ItemsCount()) + " images, quality " +
                 std::to_string(state.range(0)));
}

// A paint of four rows of images below 32 bpp, drawn through their masks: 48 pixels (at their
// own size) and 256 pixels (shrunk into the box), at 4 and 8 bpp.
void BM_PaintMasked(benchmark::State& state) {
  static const std::string file = [] {
    IconFileBuilder builder;
    for (const int side : {48, 256}) {
      for (const int bpp : {4, 8}) builder.Image(side, side, bpp);
    }
    return WriteFile("morvane_bench_masked.ico", builder);
  }();
  const auto host = ViewAtEnd(file);
  Morvane& control = *host->control;
  if (control.VisibleItems() != 4) state.SkipWithError("the view does not show four rows");
  for (auto _ : state) control.Redraw();
}

void BM_PointerMove(benchmark::State& state) {
  const auto host = ViewAtEnd(Rows(static_cast<int>(state.range(0))));
  Morvane& control = *host->control;
  control.setEventSink({});  // the hit test and the move handler, without a host's handlers
  float y = 0;
  for (auto _ : state) {
    control.OnMouseMove(0, 0, 40, y);
    y = y >= 299 ? 0 : y + 1;
  }
  state.SetLabel(std::to_string(control.ItemsCount()) + " images");
}

void BM_HoldDown(benchmark::State& state) {
  static const std::string file = [] {
    IconFileBuilder builder;
    for (int i = 0; i < 1001; ++i) builder.Image(1 + i % 100, 1 + i / 100, 4);
    return WriteFile("morvane_bench_1001.ico", builder);
  }();
  for (auto _ : state) {
    state.PauseTiming();
    const auto host = std::make_unique<HeadlessHost>(120, 300, nullptr);
    host->control->setFilename(file);
    host->control->letSelectedItem(morvane::host::Variant(1));
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) host->control->OnKeyDown(morvane::interaction::VK_DOWN, 0);
    state.PauseTiming();
    if (host->control->SelectedItem() !=
        host->control->Images()->ItemByKey(host->control->Document().IDs().back())) {
      state.SkipWithError("Down did not reach the last image");
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_Paint)
    ->ArgsProduct({{0, 1, 2}, {10, 30000}})
    ->ArgNames({"quality", "images"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintMasked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerMove)->Arg(10)->Arg(30000)->ArgName("images");
BENCHMARK(BM_HoldDown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
