// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// PNG data of an image, kept by a load that leaves it to be decoded on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace morvane {

struct DeferredPng {
  DeferredPng(std::shared_ptr<const std::vector<std::uint8_t>> kept,
              std::shared_ptr<std::atomic<std::int64_t>> budget_left)
      : stream(std::move(kept)), load_budget(std::move(budget_left)) {}
  // What the decoder takes of the image's stream (KeepPng); shared by the images of a file
  // whose entries point at one stream, and let go of once decoded.
  std::shared_ptr<const std::vector<std::uint8_t>> stream;
  // What is left of the PNG budget of the load, shared by its images: each decoding takes the
  // bytes it goes through, so that decoding all the images of a file is bounded as a load that
  // decodes them is.
  std::shared_ptr<std::atomic<std::int64_t>> load_budget;
  std::once_flag once;
  bool decoded = false;
};

}  // namespace morvane
