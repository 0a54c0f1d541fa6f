// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "imageformat/icon_handler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <morvane/document/image_choice.h>
#include <morvane/document/rgba_picture.h>
#include <morvane/platform/limits.h>

namespace morvane::qt {
namespace {

constexpr qint64 kEntrySize = 16;
constexpr qint64 kDirectorySize = 6;

std::uint32_t LittleEndian32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

QImage ImageOf(const RgbaPicture& picture) {
  QImage rgba(picture.width, picture.height, QImage::Format_RGBA8888);
  if (rgba.isNull()) return {};
  const auto row_bytes = static_cast<std::size_t>(picture.width) * 4;
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(rgba.scanLine(y), picture.pixels.data() + row_bytes * static_cast<std::size_t>(y),
                row_bytes);
  }
  return rgba.convertToFormat(QImage::Format_ARGB32);
}

// How many bytes the file on the device says it holds, from a peek: an animated cursor's RIFF
// size, or the end of the furthest image its icon directory names. Nothing when the peek gives
// less than the directory, as a sequential device may.
std::optional<qint64> ClaimedSize(QIODevice* device) {
  const QByteArray riff = device->peek(8);
  // An XCursor file's table says nothing of its end: it is read to its end.
  if (riff.startsWith("Xcur")) return std::nullopt;
  if (riff.size() == 8 && riff.startsWith("RIFF")) {
    return 8 + qint64{LittleEndian32(riff.constData() + 4)};
  }
  const QByteArray head = device->peek(kDirectorySize);
  if (head.size() < kDirectorySize) return std::nullopt;
  const int count = static_cast<unsigned char>(head[4]) | static_cast<unsigned char>(head[5]) << 8;
  const QByteArray directory = device->peek(kDirectorySize + kEntrySize * count);
  if (directory.size() < kDirectorySize + kEntrySize * count) return std::nullopt;
  qint64 end = directory.size();
  for (qint64 entry = kDirectorySize; entry < directory.size(); entry += kEntrySize) {
    end = std::max(end, qint64{LittleEndian32(directory.constData() + entry + 12)} +
                            LittleEndian32(directory.constData() + entry + 8));
  }
  return end;
}

// The bytes of the file on the device, when they start an icon, cursor or animated cursor file
// (from a peek: nothing is read of any other), as far as its directory says it goes, and no more
// than one file load's surfaces may take (a larger file cannot load): read whole, or in pieces
// from a sequential device.
std::optional<QByteArray> ReadBounded(QIODevice* device) {
  constexpr qint64 kMaxBytes = platform::kLoadSurfaceBudget;
  if (!IconHandler::CanRead(device)) return std::nullopt;
  const qint64 claimed = ClaimedSize(device).value_or(kMaxBytes + 1);
  if (!device->isSequential()) {
    const qint64 wanted = std::min(claimed, device->size() - device->pos());
    if (wanted > kMaxBytes) return std::nullopt;
    return device->read(wanted);
  }
  QByteArray bytes;
  if (claimed <= kMaxBytes) bytes.reserve(claimed);
  while (bytes.size() < claimed) {
    const QByteArray piece = device->read(std::min<qint64>(1 << 16, claimed - bytes.size()));
    // A device that has nothing more within a second is taken to be at its end.
    if (piece.isEmpty() && (device->atEnd() || !device->waitForReadyRead(1000))) break;
    bytes += piece;
  }
  if (bytes.size() > kMaxBytes) return std::nullopt;
  return bytes;
}

}  // namespace

IconHandler::IconHandler() : document_(std::weak_ptr<host::MessageBoxService>()) {}

int IconHandler::ResourceTypeOf(QIODevice* device) {
  if (device == nullptr) return 0;
  const QByteArray head = device->peek(kDirectorySize);
  if (head.size() < kDirectorySize) return 0;
  const auto at = [&](int i) { return static_cast<unsigned char>(head[i]); };
  const int type = at(2) | at(3) << 8;
  const int count = at(4) | at(5) << 8;
  if (at(0) != 0 || at(1) != 0 || (type != 1 && type != 2) || count == 0) return 0;
  return type;
}

bool IconHandler::IsAnimatedCursor(QIODevice* device) {
  if (device == nullptr) return false;
  const QByteArray head = device->peek(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8) == "ACON";
}

bool IconHandler::IsXcursor(QIODevice* device) {
  return device != nullptr && device->peek(4) == "Xcur";
}

bool IconHandler::CanRead(QIODevice* device) {
  return ResourceTypeOf(device) != 0 || IsAnimatedCursor(device) || IsXcursor(device);
}

// An animation can read while steps are left; a file otherwise while its bytes are unread.
bool IconHandler::canRead() const {
  if (const IconAnimation* animation = LoadedAnimation()) {
    return current_ < static_cast<int>(animation->steps.size());
  }
  return CanRead(device());
}

bool IconHandler::Load() const {
  if (loaded_) return *loaded_;
  loaded_ = false;
  if (device() == nullptr) return false;
  std::optional<QByteArray> bytes = ReadBounded(device());
  if (!bytes) return false;
  bytes_ = std::move(*bytes);
  document_.Clear();
  // Only the images read are decoded.
  loaded_ = document_.LoadIconData({reinterpret_cast<const std::uint8_t*>(bytes_.constData()),
                                    static_cast<std::size_t>(bytes_.size())},
                                   PngDecoding::OnFirstUse);
  if (!*loaded_) document_.Clear();
  return *loaded_;
}

const cImage* IconHandler::ImageAt(int index) const {
  if (!Load() || index < 0 || index >= document_.ItemsCount()) return nullptr;
  return document_.Images()->ItemAt(index + 1).get();
}

const IconAnimation* IconHandler::LoadedAnimation() const {
  return loaded_.value_or(false) ? document_.Animation().get() : nullptr;
}

int IconHandler::PickAmong(int first, int count) const {
  if (count <= 0 || first + count > document_.ItemsCount()) return -1;
  const auto [cached, fresh] = picks_.try_emplace(first, -1);
  if (!fresh) return cached->second;
  std::vector<ImageShape> shapes;
  for (int i = first; i < first + count; ++i) {
    const cImage& each = *ImageAt(i);
    shapes.push_back({each.Width(), each.Height(), each.BPP()});
  }
  const int target = scaled_size_.isEmpty() ? std::numeric_limits<std::int32_t>::max()
                                            : std::max(scaled_size_.width(), scaled_size_.height());
  return cached->second = first + static_cast<int>(RankImagesForSize(shapes, target).front());
}

int IconHandler::ShownIndex(int number) const {
  const IconAnimation* animation = LoadedAnimation();
  if (animation == nullptr) return number;
  if (number < 0 || number >= static_cast<int>(animation->steps.size())) return -1;
  // The document holds the frames' images one frame after another.
  if (frame_firsts_.empty()) {
    int first = 0;
    for (const IconAnimation::Frame& frame : animation->frames) {
      frame_firsts_.push_back(first);
      first += static_cast<int>(frame.image_ids.size());
    }
  }
  const auto frame = static_cast<std::size_t>(animation->steps[number].frame);
  return PickAmong(frame_firsts_[frame],
                   static_cast<int>(animation->frames[frame].image_ids.size()));
}

bool IconHandler::StoredAsPng(int index) const {
  constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  // Of an animated cursor, the directory is that of the frame holding the image.
  qint64 base = 0;
  if (const IconAnimation* animation = LoadedAnimation()) {
    for (const IconAnimation::Frame& frame : animation->frames) {
      const int count = static_cast<int>(frame.image_ids.size());
      if (index < count) {
        base = frame.offset;
        break;
      }
      index -= count;
    }
  }
  const qint64 entry = base + kDirectorySize + kEntrySize * index;
  if (entry + kEntrySize > bytes_.size()) return false;
  const qint64 offset = base + LittleEndian32(bytes_.constData() + entry + 12);
  return offset + 8 <= bytes_.size() &&
         std::memcmp(bytes_.constData() + offset, kSignature, 8) == 0;
}

QString IconHandler::TextKeys(int index) const {
  const cImage* image = ImageAt(index);
  if (image == nullptr) return {};
  QStringList keys{QStringLiteral("ID: ") + QString::fromStdString(image->ID())};
  if (document_.ResourceType() == 2) {
    keys << QStringLiteral("HotspotX: %1").arg(image->HotSpotX())
         << QStringLiteral("HotspotY: %1").arg(image->HotSpotY());
  }
  keys << QStringLiteral("BPP: %1").arg(image->BPP())
       << (StoredAsPng(index) ? QStringLiteral("Storage: PNG") : QStringLiteral("Storage: bitmap"))
       << QStringLiteral("Caption: ") + QString::fromStdString(image->Text()).simplified();
  return keys.join(QStringLiteral("\n\n"));
}

bool IconHandler::read(QImage* image) {
  int index = current_;
  const bool scaled = !scaled_size_.isEmpty();
  if (Load() && LoadedAnimation() != nullptr) {
    index = ShownIndex(current_);
  } else if (scaled && Load()) {
    index = PickAmong(0, document_.ItemsCount());
  }
  const cImage* chosen = ImageAt(index);
  if (chosen == nullptr) return false;
  const bool own_size = !scaled || (scaled_size_.width() == chosen->Width() &&
                                    scaled_size_.height() == chosen->Height());
  QImage result =
      ImageOf(own_size ? PictureOf(*chosen)
                       : ScaledPictureOf(*chosen, scaled_size_.width(), scaled_size_.height()));
  if (result.isNull()) return false;
  for (const QString& pair : TextKeys(index).split(QStringLiteral("\n\n"))) {
    const qsizetype colon = pair.indexOf(QStringLiteral(": "));
    result.setText(pair.left(colon), pair.mid(colon + 2));
  }
  *image = std::move(result);
  // An animation's read moves on to the next step, as Qt's animation readers do.
  if (LoadedAnimation() != nullptr) last_read_ = current_++;
  return true;
}

QVariant IconHandler::option(ImageOption option) const {
  const int shown = ShownIndex(current_);
  const cImage* image = ImageAt(shown);
  switch (option) {
    case Size:
      return image != nullptr ? QVariant(QSize(image->Width(), image->Height())) : QVariant();
    case ScaledSize:
      return scaled_size_;
    case Description:
      return image != nullptr ? QVariant(TextKeys(shown)) : QVariant();
    case ImageFormat:
      return QImage::Format_ARGB32;
    case Animation:
      return LoadedAnimation() != nullptr;
    default:
      return {};
  }
}

void IconHandler::setOption(ImageOption option, const QVariant& value) {
  if (option != ScaledSize || value.toSize() == scaled_size_) return;
  scaled_size_ = value.toSize();
  picks_.clear();
}

// Animation only for an animated cursor: Qt plays a file whose handler supports it by reading on
// and on, which an icon's read, staying on its image, would never end.
bool IconHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ScaledSize || option == Description || option == ImageFormat ||
         (option == Animation && Load() && LoadedAnimation() != nullptr);
}

int IconHandler::imageCount() const {
  if (!Load()) return 0;
  if (const IconAnimation* animation = LoadedAnimation()) {
    return static_cast<int>(animation->steps.size());
  }
  return document_.ItemsCount();
}

bool IconHandler::jumpToImage(int imageNumber) {
  if (imageNumber < 0 || imageNumber >= imageCount()) return false;
  current_ = imageNumber;
  return true;
}

bool IconHandler::jumpToNextImage() {
  return jumpToImage(current_ + 1);
}

int IconHandler::currentImageNumber() const {
  return current_;
}

// The step read last shows for its rate; a step of 0 jiffies for one jiffy, so that a player
// does not spin. 0 before a read and for an icon or cursor file.
int IconHandler::nextImageDelay() const {
  const IconAnimation* animation = LoadedAnimation();
  if (animation == nullptr || last_read_ < 0) return 0;
  const IconAnimation::Step& step = animation->steps[static_cast<std::size_t>(last_read_)];
  return static_cast<int>(
      std::min<std::int64_t>(step.PlayedMilliseconds(), std::numeric_limits<int>::max()));
}

// An animated cursor plays forever.
int IconHandler::loopCount() const {
  return Load() && LoadedAnimation() != nullptr ? -1 : 0;
}

}  // namespace morvane::qt
