// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/icon_document.h"

#include <algorithm>
#include <array>
#include <climits>

#include "document/animated_cursor_p.h"
#include "document/byte_source_p.h"
#include "document/deferred_png_p.h"
#include "document/functions.h"
#include "document/png_decoder_p.h"
#include "platform/gdi.h"
#include "platform/limits.h"
#include "platform/surface_load_scope.h"

namespace morvane {
namespace {

// Entry 0 black and entry 1 white: a mask bit of 1 draws white, 0 black.
constexpr std::array<std::uint8_t, 8> kMaskPalette = {0, 0, 0, 0, 255, 255, 255, 0};

std::int32_t Int16At(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

std::int32_t Int32At(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}

// Decimal with at least `digits` digits; a minus sign goes before the zeros.
std::string ZeroPadded(std::int32_t value, std::size_t digits) {
  const std::int64_t wide = value;
  std::string text = std::to_string(wide < 0 ? -wide : wide);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  if (wide < 0) text.insert(0, 1, '-');
  return text;
}

const char* DepthWord(std::int32_t bpp) {
  switch (bpp) {
    case 1:
      return "Monochrome";
    case 4:
      return "16 colors";
    case 8:
      return "256 colors";
    case 24:
      return "True color";
    case 32:
      return "ARGB color";
    default:
      return "";
  }
}

std::string Describe(std::int64_t width, std::int64_t height, std::int64_t bpp) {
  return std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(bpp) +
         " bpp";
}

// Copies the surface's Size bytes from the file at position, straight into its pixel memory.
// What lies beyond the end of the file stays as the surface was made, zero, and untouched.
bool ReadPixels(ByteSource& file, std::int64_t& position, const cDIB& surface) {
  const std::int64_t in_file = std::clamp<std::int64_t>(file.size() - position, 0, surface.Size());
  const bool read = file.ReadAt(
      position, std::span<std::uint8_t>(surface.lpBits(), static_cast<std::size_t>(in_file)));
  position += surface.Size();
  return read;
}

// Whether the surfaces take a bitmap of this size; its depth is checked by them alone.
bool WithinSurfaceLimits(std::int64_t width, std::int64_t height, std::int64_t bpp) {
  const std::int64_t row_bytes = (width * std::clamp<std::int64_t>(bpp, 1, 32) + 31) / 32 * 4;
  return width <= platform::kMaxSurfaceSide && height <= platform::kMaxSurfaceSide &&
         row_bytes * height <= platform::kMaxSurfaceBytes;
}

}  // namespace

IconDocument::IconDocument(std::weak_ptr<host::MessageBoxService> messages)
    : m_Messages(std::move(messages)) {}

const std::shared_ptr<cImages>& IconDocument::Images() {
  if (m_Images == nullptr) m_Images = std::make_shared<cImages>(m_Messages);
  return m_Images;
}

std::string IconDocument::MakeImageID(std::int32_t iWidth, std::int32_t iHeight,
                                      std::int32_t iBPP) {
  return ZeroPadded(iWidth, 3) + ZeroPadded(iHeight, 3) + ZeroPadded(iBPP, 2);
}

std::string IconDocument::MakeUniqueImageID(const std::string& sID, std::int32_t occurrence) {
  return occurrence <= 1 ? sID : sID + "-" + std::to_string(occurrence);
}

std::string IconDocument::MakeImageText(std::int32_t iWidth, std::int32_t iHeight,
                                        std::int32_t iBPP) {
  return std::to_string(iWidth) + "x" + std::to_string(iHeight) + " " + DepthWord(iBPP);
}

void IconDocument::Clear() {
  m_Images = std::make_shared<cImages>(m_Messages);
  m_IDs = std::make_shared<std::vector<std::string>>();
  m_Animation.reset();
  m_ResourceType = 1;
  m_ItemsCount = 0;
}

void IconDocument::SortIDs() {
  if (m_ItemsCount <= 0) return;
  // IDs that compare equal are equal strings, so any correct sort gives the order an exchange
  // sort gives.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(m_ItemsCount), m_IDs->size());
  if (m_Animation != nullptr) {
    // Frame by frame, so that the display order is the frame order however many frames share
    // an ID (an ordinal sort would put "-10" before "-2").
    auto from = m_IDs->begin();
    for (const IconAnimation::Frame& frame : m_Animation->frames) {
      const auto to = from + static_cast<std::ptrdiff_t>(frame.image_ids.size());
      std::sort(from, to);
      from = to;
    }
    return;
  }
  std::sort(m_IDs->begin(), m_IDs->begin() + static_cast<std::ptrdiff_t>(count));
}

bool IconDocument::Fail(LoadError error, std::int32_t image, std::string detail) {
  m_LastFailure = {error, image, std::move(detail)};
  return false;
}

bool IconDocument::LoadIconFile(const std::string& sFileName, PngDecoding decoding) {
  m_LastFailure = {};
  FileSource::OpenError error = FileSource::OpenError::None;
  const std::unique_ptr<FileSource> file = FileSource::Open(sFileName, error);
  switch (error) {
    case FileSource::OpenError::None:
      break;
    case FileSource::OpenError::NotFound:
      return Fail(LoadError::NotFound, -1, std::string(mFunctions::kNoSuchFile));
    case FileSource::OpenError::NotRegularFile:
      return Fail(LoadError::NotRegularFile, -1, "not a regular file");
    case FileSource::OpenError::CannotOpen:
      return Fail(LoadError::CannotOpen, -1, "the file cannot be opened");
  }
  return Load(*file, decoding);
}

bool IconDocument::LoadIconData(std::span<const std::uint8_t> bytes, PngDecoding decoding) {
  m_LastFailure = {};
  MemorySource source(bytes);
  return Load(source, decoding);
}

bool IconDocument::Load(ByteSource& file, PngDecoding decoding) {
  // Pixel bytes are copied one to one, so the file's size is a good first guess of the memory
  // its surfaces take. One scope and one PNG budget cover all frames of an animated cursor.
  platform::SurfaceLoadScope surfaces(file.size());
  std::int64_t png_budget = kLoadPngBudget;
  const auto first_use_budget = decoding == PngDecoding::OnFirstUse
                                    ? std::make_shared<std::atomic<std::int64_t>>(0)
                                    : nullptr;
  // Decoding on first use takes what the load left, so the budget covers both.
  const auto hand_on_budget = [&](bool loaded) {
    if (first_use_budget != nullptr) first_use_budget->store(png_budget);
    return loaded;
  };
  m_Animation.reset();
  if (IsAnimatedCursor(file)) {
    return hand_on_budget(LoadAnimation(file, first_use_budget, surfaces, png_budget));
  }
  std::array<std::uint8_t, 6> header{};
  if (!file.ReadAt(0, header)) return Fail(LoadError::ReadFailed, -1, "the file cannot be read");
  m_ResourceType = Int16At(&header[2]);
  m_ItemsCount = Int16At(&header[4]);
  if (m_ItemsCount <= 0) {
    return Fail(LoadError::NoImages, -1,
                "not an icon or cursor file: its directory lists " + std::to_string(m_ItemsCount) +
                    " images");
  }
  // The load works on its own references, so that nothing a host does while it runs, not even a
  // Clear or another load, can pull the lists from under it.
  FileShape shape{
      m_ResourceType,
      m_ItemsCount,
      std::make_shared<std::vector<std::string>>(static_cast<std::size_t>(m_ItemsCount)),
      Images(),
      {},
      0,
      0,
      {},
      first_use_budget,
      {}};
  m_IDs = shape.ids;
  return hand_on_budget(LoadDirectory(file, shape, surfaces, png_budget));
}

bool IconDocument::LoadDirectory(ByteSource& file, FileShape& shape,
                                 const platform::SurfaceLoadScope& surfaces,
                                 std::int64_t& png_budget) {
  // One buffer for the directories of all frames; offsets of kept PNG data are the directory's.
  shape.kept_png.clear();
  shape.directory.resize(static_cast<std::size_t>(shape.count) * 16);
  if (!file.ReadAt(6, shape.directory)) {
    return Fail(LoadError::ReadFailed, -1, "the file cannot be read");
  }
  for (std::int32_t i = 0; i < shape.count; ++i) {
    const std::span<const std::uint8_t, 16> entry(shape.directory.data() + std::size_t{16} * i, 16);
    if (!LoadImage(file, shape, shape.first + i, entry, surfaces, png_budget)) return false;
  }
  return true;
}

bool IconDocument::LoadAnimation(ByteSource& file,
                                 const std::shared_ptr<std::atomic<std::int64_t>>& first_use_budget,
                                 const platform::SurfaceLoadScope& surfaces,
                                 std::int64_t& png_budget) {
  const auto failed = [this](const AnimationFault& fault) {
    switch (fault.result) {
      case AnimationResult::Read:
        break;
      case AnimationResult::ReadFailed:
        return Fail(LoadError::ReadFailed, -1, fault.why);
      case AnimationResult::Malformed:
        return Fail(LoadError::BadImage, -1, fault.why);
      case AnimationResult::NoFrames:
        return Fail(LoadError::NoImages, -1, fault.why);
      case AnimationResult::OverLimit:
        return Fail(LoadError::OverLimit, -1, fault.why);
    }
    return false;
  };
  AnimatedCursorLayout layout;
  AnimationFault fault = ReadAnimatedCursorLayout(file, layout);
  if (fault.result != AnimationResult::Read) return failed(fault);

  auto animation = std::make_shared<IconAnimation>();
  FileShape shape{
      1, 0, std::make_shared<std::vector<std::string>>(), Images(), {}, 0, 0, {}, first_use_budget,
      {}};
  m_IDs = shape.ids;
  m_ItemsCount = 0;
  // Each frame is read as it is found, while the chunk's bytes are at hand; its images are
  // counted against the limit before they are allocated.
  ByteRange range{};
  for (FrameChunks chunks(file, layout); chunks.Next(range, fault);) {
    ++shape.frame;
    const auto frame_name = [&] { return "frame " + std::to_string(shape.frame); };
    SliceSource frame(file, range.offset, range.size);
    std::array<std::uint8_t, 6> header{};
    if (!frame.ReadAt(0, header)) return Fail(LoadError::ReadFailed, -1, "the file cannot be read");
    if (std::equal(header.begin(), header.begin() + 4, "RIFF")) {
      return Fail(LoadError::BadImage, -1,
                  "a broken animated cursor: " + frame_name() +
                      " is a RIFF file, where a frame is an icon or cursor file");
    }
    const bool directory =
        header[0] == 0 && header[1] == 0 && (header[2] == 1 || header[2] == 2) && header[3] == 0;
    if (!directory && (layout.flags & kFramesAreIconFiles) == 0) {
      return Fail(LoadError::BadImage, -1,
                  "an animated cursor of raw bitmap frames, which are not read: " + frame_name() +
                      " is no icon or cursor file");
    }
    shape.resource_type = Int16At(&header[2]);
    shape.count = Int16At(&header[4]);
    if (shape.count <= 0) {
      return Fail(LoadError::BadImage, -1,
                  "a broken animated cursor: the directory of " + frame_name() + " lists " +
                      std::to_string(shape.count) + " images");
    }
    if (shape.first + std::int64_t{shape.count} > kMaxAnimationImages) {
      return Fail(LoadError::OverLimit, -1,
                  "over a limit: the frames of the animated cursor hold more than the " +
                      std::to_string(kMaxAnimationImages) + " images one file may hold");
    }
    if (animation->frames.empty()) m_ResourceType = shape.resource_type;
    m_ItemsCount = shape.first + shape.count;
    shape.ids->resize(static_cast<std::size_t>(m_ItemsCount));
    if (!LoadDirectory(frame, shape, surfaces, png_budget)) return false;
    const auto first = shape.ids->begin() + shape.first;
    animation->frames.push_back({shape.resource_type,
                                 std::vector<std::string>(first, first + shape.count), range.offset,
                                 range.size});
    shape.first += shape.count;
  }
  if (fault.result != AnimationResult::Read) return failed(fault);
  fault =
      ReadSteps(file, layout, animation->frames.size(), animation->steps, animation->dropped_steps);
  if (fault.result != AnimationResult::Read) return failed(fault);
  animation->title = std::move(layout.title);
  animation->artist = std::move(layout.artist);
  m_Animation = std::move(animation);
  return true;
}

bool IconDocument::KeepPngForFirstUse(cImage& image, ByteSource& file, std::int64_t offset,
                                      FileShape& shape, std::int64_t& png_budget) {
  std::shared_ptr<const std::vector<std::uint8_t>>& kept = shape.kept_png[offset];
  if (kept == nullptr) {
    auto stream = std::make_shared<std::vector<std::uint8_t>>();
    if (!KeepPng(file, offset, *stream, png_budget)) {
      shape.kept_png.erase(offset);
      return false;
    }
    stream->shrink_to_fit();
    kept = std::move(stream);
  }
  image.m_DeferredPng = std::make_shared<DeferredPng>(kept, shape.first_use_budget);
  return true;
}

bool IconDocument::LoadImage(ByteSource& file, FileShape& shape, std::int32_t index,
                             std::span<const std::uint8_t, 16> entry,
                             const platform::SurfaceLoadScope& surfaces,
                             std::int64_t& png_budget) {
  // Named only when something is wrong with it.
  const auto which = [&] {
    return "image " + std::to_string(index - shape.first + 1) + " of " +
           std::to_string(shape.count) +
           (shape.frame > 0 ? " in frame " + std::to_string(shape.frame) : "");
  };
  const std::int32_t offset = Int32At(&entry[12]);
  // The offset counts from the start of the file and must leave a position for the header.
  if (offset < 0 || offset == INT32_MAX) {
    return Fail(LoadError::BadImage, index,
                "not an icon or cursor file: " + which() + " starts at offset " +
                    std::to_string(offset) + ", outside the file");
  }
  std::array<std::uint8_t, 40> header{};
  if (!file.ReadAt(offset, header)) {
    return Fail(LoadError::ReadFailed, index, "the file cannot be read");
  }
  std::int64_t position = std::int64_t{offset} + 40;

  const std::optional<PngSize> png = PeekPng(header);
  std::int32_t width, height, bpp;
  if (png) {
    const bool representable = png->width <= INT32_MAX && png->height <= INT32_MAX;
    width = representable ? static_cast<std::int32_t>(png->width) : 0;
    height = representable ? static_cast<std::int32_t>(png->height) : 0;
    bpp = 32;
  } else {
    width = Int32At(&header[4]);
    height = Int32At(&header[8]) / 2;  // the colour and mask bitmaps together
    bpp = Int16At(&header[14]);
  }

  const auto image = std::make_shared<cImage>();
  // Images of one size and depth (two palettes of one 16 x 16 icon, say) each get an ID of
  // their own, so that each has its own record, row and selection.
  const std::string id = MakeImageID(width, height, bpp);
  image->setID(MakeUniqueImageID(id, ++shape.occurrences[id]));
  image->setWidth(width);
  image->setHeight(height);
  image->setBPP(bpp);
  image->setSize(Int32At(&entry[8]));
  if (shape.resource_type == 2) {
    image->setHotSpotX(Int16At(&entry[4]));
    image->setHotSpotY(Int16At(&entry[6]));
  }
  image->setText(MakeImageText(width, height, bpp));

  const auto refused = [&]() {
    if (surfaces.budget_exceeded()) {
      return Fail(LoadError::OverLimit, index,
                  "over a limit: with " + which() + " the images need more than the " +
                      std::to_string(platform::kLoadSurfaceBudget >> 20) +
                      " MiB of surfaces one file may take");
    }
    if (platform::GetLastError() == platform::ERROR_NOT_ENOUGH_MEMORY) {
      return Fail(LoadError::OverLimit, index,
                  "over a limit: " + which() + " is " + Describe(width, height, bpp) +
                      ", beyond the " + std::to_string(platform::kMaxSurfaceSide) +
                      " pixels a side and " + std::to_string(platform::kMaxSurfaceBytes >> 20) +
                      " MiB a bitmap that surfaces may take");
    }
    return Fail(LoadError::BadImage, index,
                "not an icon or cursor file: " + which() + " is " + Describe(width, height, bpp) +
                    ", which is no valid bitmap");
  };

  // Bits that would all be zeros, read from beyond the end, get no memory. A size the surfaces
  // refuse anyway is refused as such.
  const std::int64_t pixels_at = position + (!png && bpp >= 1 && bpp <= 8 ? 4 << bpp : 0);
  if (pixels_at >= file.size() && WithinSurfaceLimits(width, height, bpp)) {
    return Fail(LoadError::BadImage, index,
                "not an icon or cursor file: the pixels of " + which() + " start at offset " +
                    std::to_string(pixels_at) + ", outside the file");
  }
  cDIB& color = *image->ColorDIB();
  if (!color.Create(width, height, bpp)) return refused();
  cDIB& mask = *image->MaskDIB();
  if (png) {
    if (!mask.Create(width, height, 1)) return refused();
    mask.SetPalette(kMaskPalette);
    PngResult result = PngResult::OverLoad;
    if (shape.first_use_budget == nullptr) {
      result = DecodePng(file, offset, width, height, color.lpBits(), color.BytesPerScanline(),
                         png_budget);
    } else if (KeepPngForFirstUse(*image, file, offset, shape, png_budget)) {
      result = PngResult::Decoded;  // on first use
    }
    switch (result) {
      case PngResult::Decoded:
        break;
      case PngResult::Undecodable:
        return Fail(
            LoadError::BadImage, index,
            "not an icon or cursor file: " + which() + " holds PNG data that does not decode");
      case PngResult::OverImage:
        return Fail(LoadError::OverLimit, index,
                    "over a limit: " + which() + " holds more PNG data than its " +
                        std::to_string(width) + " x " + std::to_string(height) +
                        " pixels need, with " + std::to_string(kPngAllowanceBytes >> 20) +
                        " MiB to spare");
      case PngResult::OverLoad:
        return Fail(LoadError::OverLimit, index,
                    "over a limit: with " + which() + " the images hold more than the " +
                        std::to_string(kLoadPngBudget >> 20) +
                        " MiB of PNG data one file may give");
    }
  } else {
    if (bpp <= 8) {
      std::array<std::uint8_t, 4 * 256> table;
      const std::span<std::uint8_t> palette(table.data(), std::size_t{4} << bpp);
      if (!file.ReadAt(position, palette)) {
        return Fail(LoadError::ReadFailed, index, "the file cannot be read");
      }
      position += static_cast<std::int64_t>(palette.size());
      color.SetPalette(palette);
    }
    if (!ReadPixels(file, position, color)) {
      return Fail(LoadError::ReadFailed, index, "the file cannot be read");
    }
    if (!mask.Create(width, height, 1)) return refused();
    mask.SetPalette(kMaskPalette);
    if (!ReadPixels(file, position, mask)) {
      return Fail(LoadError::ReadFailed, index, "the file cannot be read");
    }
  }

  (*shape.ids)[static_cast<std::size_t>(index)] = image->ID();
  shape.images->Add(image, image->ID());
  return true;
}

}  // namespace morvane
