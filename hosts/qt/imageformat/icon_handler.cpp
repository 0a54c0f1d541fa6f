#include "imageformat/icon_handler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <vector>

#include <morvane/document/image_choice.h>
#include <morvane/document/rgba_picture.h>
#include <morvane/raster/platform/limits.h>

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

// The bytes left on the device, when there are no more than one file load's surfaces may take
// (a larger file cannot load): read whole, or in pieces from a sequential device.
std::optional<QByteArray> ReadBounded(QIODevice* device) {
  constexpr qint64 kMaxBytes = platform::kLoadSurfaceBudget;
  if (!device->isSequential()) {
    const qint64 left = device->size() - device->pos();
    if (left > kMaxBytes) return std::nullopt;
    return device->read(left);
  }
  QByteArray bytes;
  while (bytes.size() <= kMaxBytes) {
    const QByteArray piece = device->read(1 << 16);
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

bool IconHandler::CanRead(QIODevice* device) { return ResourceTypeOf(device) != 0; }

bool IconHandler::canRead() const { return CanRead(device()); }

bool IconHandler::Load() const {
  if (loaded_) return *loaded_;
  loaded_ = false;
  if (device() == nullptr) return false;
  std::optional<QByteArray> bytes = ReadBounded(device());
  if (!bytes) return false;
  bytes_ = std::move(*bytes);
  document_.Clear();
  loaded_ = document_.LoadIconData(
      {reinterpret_cast<const std::uint8_t*>(bytes_.constData()),
       static_cast<std::size_t>(bytes_.size())});
  if (!*loaded_) document_.Clear();
  return *loaded_;
}

const cImage* IconHandler::ImageAt(int index) const {
  if (!Load() || index < 0 || index >= document_.ItemsCount()) return nullptr;
  return document_.Images()->ItemAt(index + 1).get();
}

bool IconHandler::StoredAsPng(int index) const {
  constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  const qint64 entry = kDirectorySize + kEntrySize * index;
  if (entry + kEntrySize > bytes_.size()) return false;
  const qint64 offset = LittleEndian32(bytes_.constData() + entry + 12);
  return offset + 8 <= bytes_.size() && std::memcmp(bytes_.constData() + offset, kSignature, 8) == 0;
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
  if (scaled && Load()) {
    std::vector<ImageShape> shapes;
    for (int i = 0; i < document_.ItemsCount(); ++i) {
      const cImage& each = *ImageAt(i);
      shapes.push_back({each.Width(), each.Height(), each.BPP()});
    }
    const int target = std::max(scaled_size_.width(), scaled_size_.height());
    index = static_cast<int>(RankImagesForSize(shapes, target).front());
  }
  const cImage* chosen = ImageAt(index);
  if (chosen == nullptr) return false;
  const bool own_size = !scaled ||
                        (scaled_size_.width() == chosen->Width() &&
                         scaled_size_.height() == chosen->Height());
  QImage result = ImageOf(own_size ? PictureOf(*chosen)
                                   : ScaledPictureOf(*chosen, scaled_size_.width(),
                                                     scaled_size_.height()));
  if (result.isNull()) return false;
  for (const QString& pair : TextKeys(index).split(QStringLiteral("\n\n"))) {
    const qsizetype colon = pair.indexOf(QStringLiteral(": "));
    result.setText(pair.left(colon), pair.mid(colon + 2));
  }
  *image = std::move(result);
  return true;
}

QVariant IconHandler::option(ImageOption option) const {
  const cImage* image = ImageAt(current_);
  switch (option) {
    case Size:
      return image != nullptr ? QVariant(QSize(image->Width(), image->Height())) : QVariant();
    case ScaledSize:
      return scaled_size_;
    case Description:
      return image != nullptr ? QVariant(TextKeys(current_)) : QVariant();
    case ImageFormat:
      return QImage::Format_ARGB32;
    default:
      return {};
  }
}

void IconHandler::setOption(ImageOption option, const QVariant& value) {
  if (option == ScaledSize) scaled_size_ = value.toSize();
}

bool IconHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ScaledSize || option == Description || option == ImageFormat;
}

int IconHandler::imageCount() const { return Load() ? document_.ItemsCount() : 0; }

bool IconHandler::jumpToImage(int imageNumber) {
  if (imageNumber < 0 || imageNumber >= imageCount()) return false;
  current_ = imageNumber;
  return true;
}

bool IconHandler::jumpToNextImage() { return jumpToImage(current_ + 1); }

int IconHandler::currentImageNumber() const { return current_; }

}  // namespace morvane::qt
