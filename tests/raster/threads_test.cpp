// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Documents read and drawn on several threads at once, each thread on its own objects: every
// thread must get exactly the pixels one thread alone gets. Built with ThreadSanitizer (the tsan
// preset) this also shows any unguarded state the platform shares between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/message_box.h"
#include "document/icon_document.h"
#include "raster/dib.h"
#include "platform/gdi.h"
#include "platform/gdiplus.h"
#include "platform/text.h"
#include "support/icon_file_builder.h"
#include "support/png_encoder.h"
#include "support/scratch_dir.h"

namespace morvane {
namespace {

namespace gdiplus = platform::gdiplus;
using test_support::IconFileBuilder;

constexpr int kThreads = 8;
constexpr int kRounds = 6;

class NoMessageBoxes final : public host::MessageBoxService {
 public:
  void ShowMessageBox(const host::MessageBox& /*box*/) override {}
};

// An icon with an image of every depth, one of them stored as a PNG with varying alpha.
std::vector<std::uint8_t> EveryDepthIcon() {
  test_support::PngPicture picture;
  picture.width = picture.height = 24;
  for (std::uint32_t k = 0; k < 24 * 24 * 4; ++k) {
    picture.samples.push_back(static_cast<std::uint16_t>(k * 53 % 256));
  }
  return IconFileBuilder()
      .Image(16, 16, 1)
      .Image(20, 20, 4)
      .Image(32, 32, 8)
      .Image(24, 24, 24)
      .Image(48, 48, 32)
      .PngImage(test_support::EncodePng(picture))
      .Build();
}

// Everything a thread makes of the file: each image drawn at three sizes and several qualities
// under its caption, in the stock font and in a font of the thread's own, on a canvas of its own.
// Empty when the file does not load.
std::vector<std::uint8_t> LoadAndDraw(const std::string& path) {
  const gdiplus::GdiplusStartupInput input;
  std::uint32_t token = 0;
  if (gdiplus::GdiplusStartup(&token, &input, nullptr) != gdiplus::Ok) return {};
  std::vector<std::uint8_t> drawn;
  IconDocument document(std::make_shared<NoMessageBoxes>());
  cDIB canvas;
  if (document.LoadIconFile(path) && canvas.Create(120, 200, 32)) {
    document.SortIDs();
    const platform::HFONT font = platform::CreateFontA(-9, "DejaVu Sans");
    const auto& images = document.Images();
    for (std::int32_t i = 1; i <= images->Count(); ++i) {
      const auto image = images->ItemAt(i);
      std::fill_n(canvas.lpBits(), canvas.Size(), std::uint8_t{0x5A});
      std::int32_t y = 0;
      for (const std::int32_t side : {image->Width(), 13, 71}) {
        for (const std::int32_t quality : {0, 5, 7}) {
          image->Render(canvas.hDC(), quality * 12, y, side, side, 0, 0, image->Width(),
                        image->Height(), quality);
        }
        y += side;
      }
      platform::RECT caption{0, 160, 120, 174};
      platform::DrawTextA(canvas.hDC(), image->Text(), &caption,
                          platform::DT_CENTER | platform::DT_END_ELLIPSIS);
      const platform::HGDIOBJ stock = platform::SelectObject(canvas.hDC(), font);
      caption = {0, 176, 60, 190};
      platform::DrawTextA(canvas.hDC(), image->ID() + " \xC3\xA9", &caption,
                          platform::DT_END_ELLIPSIS);
      platform::SelectObject(canvas.hDC(), stock);
      drawn.insert(drawn.end(), canvas.lpBits(), canvas.lpBits() + canvas.Size());
    }
    platform::DeleteObject(font);
  }
  gdiplus::GdiplusShutdown(token);
  return drawn;
}

TEST(Threads, EightThreadsLoadAndDrawWhatOneThreadDoes) {
  const test_support::ScratchDir dir;
  const std::string path = dir.Write("every_depth.ico", EveryDepthIcon());
  const std::vector<std::uint8_t> expected = LoadAndDraw(path);
  ASSERT_EQ(expected.size(), std::size_t{6} * 120 * 200 * 4);

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        if (LoadAndDraw(path) != expected) ++mismatches;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// PNG-stored images of several kinds, two entries at one of them.
std::vector<std::uint8_t> PngImagesIcon() {
  IconFileBuilder builder;
  for (const auto& [side, type] : {std::pair{24u, test_support::PngColorType::Rgba},
                                   {40u, test_support::PngColorType::Rgb},
                                   {17u, test_support::PngColorType::GrayAlpha}}) {
    test_support::PngPicture picture;
    picture.width = picture.height = side;
    picture.color_type = type;
    const auto samples = side * side * static_cast<std::uint32_t>(test_support::PngChannels(type));
    for (std::uint32_t k = 0; k < samples; ++k) {
      picture.samples.push_back(static_cast<std::uint16_t>(k * 31 % 256));
    }
    builder.PngImage(test_support::EncodePng(picture));
  }
  return builder.SharedEntry(0).Build();
}

// Every image of the document drawn at two sizes, in file order from image first on, on a canvas
// of the caller's own.
std::vector<std::uint8_t> DrawEach(IconDocument& document, std::int32_t first) {
  const gdiplus::GdiplusStartupInput input;
  std::uint32_t token = 0;
  if (gdiplus::GdiplusStartup(&token, &input, nullptr) != gdiplus::Ok) return {};
  const auto& images = document.Images();
  std::vector<std::vector<std::uint8_t>> drawn(static_cast<std::size_t>(images->Count()));
  cDIB canvas;
  if (canvas.Create(64, 96, 32)) {
    for (std::int32_t k = 0; k < images->Count(); ++k) {
      const std::int32_t i = (first + k) % images->Count();
      const auto image = images->ItemAt(i + 1);
      std::fill_n(canvas.lpBits(), canvas.Size(), std::uint8_t{0x5A});
      image->Render(canvas.hDC(), 0, 0, 64, 64, 0, 0, 0, 0, 7);
      image->Render(canvas.hDC(), 0, 64, 30, 30, 0, 0, 0, 0, 0);
      drawn[static_cast<std::size_t>(i)].assign(canvas.lpBits(), canvas.lpBits() + canvas.Size());
    }
  }
  gdiplus::GdiplusShutdown(token);
  std::vector<std::uint8_t> all;
  for (const auto& one : drawn) all.insert(all.end(), one.begin(), one.end());
  return all;
}

TEST(Threads, FirstDrawsOfImagesLeftToDecodeOnEightThreadsAtOnce) {
  const test_support::ScratchDir dir;
  const std::string path = dir.Write("pngs.ico", PngImagesIcon());
  IconDocument decoded(std::make_shared<NoMessageBoxes>());
  ASSERT_TRUE(decoded.LoadIconFile(path));
  const std::vector<std::uint8_t> expected = DrawEach(decoded, 0);
  ASSERT_EQ(expected.size(), std::size_t{4} * 64 * 96 * 4);

  for (int round = 0; round < kRounds; ++round) {
    IconDocument document(std::make_shared<NoMessageBoxes>());
    ASSERT_TRUE(document.LoadIconFile(path, PngDecoding::OnFirstUse));
    std::atomic<int> mismatches{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        if (DrawEach(document, t) != expected) ++mismatches;
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0) << "round " << round;
  }
}

TEST(Threads, EachThreadHasItsOwnLastError) {
  platform::SetLastError(platform::ERROR_SUCCESS);
  std::uint32_t seen_by_other = 0;
  std::thread other([&] {
    platform::DeleteDC(0);  // fails with an invalid handle on the other thread only
    seen_by_other = platform::GetLastError();
  });
  other.join();
  EXPECT_EQ(seen_by_other, platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_SUCCESS);
}

}  // namespace
}  // namespace morvane
