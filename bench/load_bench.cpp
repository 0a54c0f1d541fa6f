// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Loading icon files: a large file of 256-pixel images against the memory-bandwidth floor (one
// memcpy of the same bytes between buffers already touched), files of many small images, and a
// file of PNG-stored 256-pixel images; and animated cursors of the same images, one a frame or
// four a frame, against the icon file that holds them.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/icon_document.h"
#include "headless/recording_message_boxes.h"
#include "support/ani_file_builder.h"
#include "support/file_bytes.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"

namespace {

using morvane::IconDocument;
using morvane::test_support::AniFileBuilder;
using morvane::test_support::IconFileBuilder;
using morvane::test_support::PngPicture;

struct BenchFile {
  std::string path;
  std::size_t bytes;
};

// Writes the file once into the temporary folder, so that it sits in the page cache.
BenchFile MakeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  morvane::test_support::WriteFileBytes(path, bytes);
  return {path, bytes.size()};
}

BenchFile MakeFile(const std::string& name, const IconFileBuilder& builder) {
  return MakeFile(name, builder.Build());
}

// The images that make_image(i) starts, in an icon file of per_frame images each frame.
template <typename MakeImage>
BenchFile MakeAnimatedCursor(const std::string& name, int images, int per_frame,
                             MakeImage make_image) {
  AniFileBuilder animation;
  for (int first = 0; first < images; first += per_frame) {
    IconFileBuilder frame;
    for (int i = first; i < first + per_frame && i < images; ++i) make_image(frame, i);
    animation.Frame(frame.Build());
  }
  return MakeFile(name, animation.Build());
}

void LargeImage(IconFileBuilder& file, int /*i*/) {
  file.Image(256, 256, 32);
}

void SmallImage(IconFileBuilder& file, int i) {
  file.Image(i % 2 ? 32 : 16, i % 2 ? 32 : 16, i % 4 < 2 ? 8 : 32);
}

IconFileBuilder LargeImages() {
  IconFileBuilder file;
  for (int i = 0; i < 160; ++i) LargeImage(file, i);
  return file;
}

// 16 x 16 and 32 x 32 images at 8 and 32 bpp, in turn.
IconFileBuilder SmallImages(int count) {
  IconFileBuilder file;
  for (int i = 0; i < count; ++i) SmallImage(file, i);
  return file;
}

void Load(benchmark::State& state, const BenchFile& file) {
  const auto messages = std::make_shared<morvane::headless::RecordingMessageBoxes>(nullptr);
  std::int64_t images = 0;
  for (auto _ : state) {
    auto document = std::make_unique<IconDocument>(messages);
    document->Clear();
    // As the control's Filename loads: the file, then the IDs into display order.
    if (!document->LoadIconFile(file.path)) state.SkipWithError("the file did not load");
    document->SortIDs();
    images = document->ItemsCount();
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
  // Per image, so that files of the same images in other shapes compare.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * images);
}

void BM_Load160LargeImages(benchmark::State& state) {
  static const BenchFile file = MakeFile("morvane_bench_160x256.ico", LargeImages());
  Load(state, file);
}

// The floor: the same number of bytes copied between two buffers that are already touched.
void BM_MemcpyFloor(benchmark::State& state) {
  static const std::size_t bytes = LargeImages().Build().size();
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Load2400SmallImages(benchmark::State& state) {
  static const BenchFile file = MakeFile("morvane_bench_2400.ico", SmallImages(2400));
  Load(state, file);
}

// The floor of a load of small images: the file's bytes, already in memory, copied into fresh
// pages, as a load copies every pixel byte into new surfaces. With huge pages, the pages are
// advised as the load's arena advises its chunks from 4 MiB.
void CopyIntoFreshPages(benchmark::State& state, bool huge_pages) {
  const std::vector<std::uint8_t> bytes = SmallImages(2400).Build();
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const std::size_t size = (bytes.size() + kHugePage - 1) / kHugePage * kHugePage;
  for (auto _ : state) {
    void* const mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
      state.SkipWithError("no memory");
      return;
    }
    auto* const pages = reinterpret_cast<std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(mapped) + kHugePage - 1) / kHugePage * kHugePage);
    if (huge_pages) madvise(pages, size, MADV_HUGEPAGE);
    std::memcpy(pages, bytes.data(), bytes.size());
    benchmark::ClobberMemory();
    munmap(mapped, size + kHugePage);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Load32767Entries(benchmark::State& state) {
  static const BenchFile file = MakeFile("morvane_bench_32767.ico", SmallImages(32767));
  Load(state, file);
}

// A PNG of side x side RGBA: a smooth gradient with noise in its low bits, compressed about as
// well as a drawn icon, with libpng's choice of filter for each row.
std::vector<std::uint8_t> MakeGradientPng(std::uint32_t side) {
  PngPicture picture;
  picture.width = picture.height = side;
  std::uint32_t noise = 1;
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      noise = noise * 1103515245u + 12345u;
      const auto low = static_cast<std::uint16_t>(noise >> 29);
      const auto u = static_cast<std::uint16_t>(x * 255 / (side - 1));
      const auto v = static_cast<std::uint16_t>(y * 255 / (side - 1));
      picture.samples.insert(picture.samples.end(), {static_cast<std::uint16_t>(u ^ low), v,
                                                     static_cast<std::uint16_t>((u + v) / 2), 255});
    }
  }
  return morvane::test_support::EncodePng(picture);
}

const std::vector<std::uint8_t>& GradientPng() {
  static const std::vector<std::uint8_t> png = MakeGradientPng(256);
  return png;
}

void PngImage(IconFileBuilder& file, int /*i*/) {
  file.PngImage(GradientPng());
}

void BM_Load32PngImages(benchmark::State& state) {
  static const BenchFile file = [] {
    IconFileBuilder builder;
    for (int i = 0; i < 32; ++i) PngImage(builder, i);
    return MakeFile("morvane_bench_32png.ico", builder);
  }();
  Load(state, file);
}

// One 1024 x 1024 PNG image, as `create` reads its input: a decoding no other work hides.
void BM_LoadOne1024PngImage(benchmark::State& state) {
  static const BenchFile file = [] {
    IconFileBuilder builder;
    builder.PngImage(MakeGradientPng(1024));
    return MakeFile("morvane_bench_1024png.ico", builder);
  }();
  Load(state, file);
}

void BM_LoadAnimated32PngFrames(benchmark::State& state) {
  static const BenchFile file = MakeAnimatedCursor("morvane_bench_32png.ani", 32, 1, PngImage);
  Load(state, file);
}

void BM_LoadAnimated160LargeFrames(benchmark::State& state) {
  static const BenchFile file = MakeAnimatedCursor("morvane_bench_160x256.ani", 160, 1, LargeImage);
  Load(state, file);
}

void BM_LoadAnimated2400SmallFrames(benchmark::State& state) {
  static const BenchFile file = MakeAnimatedCursor("morvane_bench_2400.ani", 2400, 1, SmallImage);
  Load(state, file);
}

void BM_LoadAnimated600FramesOf4SmallImages(benchmark::State& state) {
  static const BenchFile file = MakeAnimatedCursor("morvane_bench_600x4.ani", 2400, 4, SmallImage);
  Load(state, file);
}

void BM_LoadAnimated32767SmallFrames(benchmark::State& state) {
  static const BenchFile file = MakeAnimatedCursor("morvane_bench_32767.ani", 32767, 1, SmallImage);
  Load(state, file);
}

BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load160LargeImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load2400SmallImages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyIntoFreshPages, 2400_small_images_4k_pages, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyIntoFreshPages, 2400_small_images_huge_pages, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load32767Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load32PngImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOne1024PngImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnimated160LargeFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnimated2400SmallFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnimated600FramesOf4SmallImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnimated32767SmallFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnimated32PngFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
