// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "imageformat/icon_handler.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <morvane/document/image_choice.h>
#include <morvane/document/rgba_picture.h>
#include <morvane/formats/file_signature.h>
#include <morvane/formats/icon_writer.h>
#include <morvane/platform/limits.h>

namespace morvane::qt {
namespace {

// The device's first bytes, read without taking them.
std::vector<std::uint8_t> Peek(QIODevice& device) {
  const QByteArray head = device.peek(kFileSignatureBytes);
  return {head.begin(), head.end()};
}

// The name of the file on the device when it is a PNG file named .ico or .cur; empty for any
// other device (one that is no named file among them).
QString PngFileNamedIcon(QIODevice* device) {
  const auto* file = qobject_cast<const QFileDevice*>(device);
  if (file == nullptr) return {};
  const QString suffix = QFileInfo(file->fileName()).suffix();
  if (suffix.compare(QLatin1String("ico"), Qt::CaseInsensitive) != 0 &&
      suffix.compare(QLatin1String("cur"), Qt::CaseInsensitive) != 0) {
    return {};
  }
  static constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  if (!device->peek(8).startsWith(kPngSignature)) return {};
  return file->fileName();
}

QImage ImageOf(const RgbaPicture& picture) {
  QImage rgba(picture.width, picture.height, QImage::Format_RGBA8888);
  if (rgba.isNull()) return {};
  const auto row_bytes = static_cast<std::size_t>(picture.width) * 4;
  // The picture's rows are packed at width * 4 bytes; copying through scanLine leaves the spacing
  // of the target's rows to Qt.
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(rgba.scanLine(y), picture.pixels.data() + row_bytes * static_cast<std::size_t>(y),
                row_bytes);
  }
  // ARGB32 is the format that option() reports for ImageFormat, so the two must change together.
  return rgba.convertToFormat(QImage::Format_ARGB32);
}

// How many bytes the file on the device says it holds, from a peek at its head (the
// directory, for an icon). Nothing when the peek gives less than that, as a sequential device may.
std::optional<qint64> ClaimedSize(QIODevice* device) {
  std::size_t needed = kFileSignatureBytes;
  // The first peek tells how long an icon's directory is; a second one holds it.
  for (int peek = 0; peek < 2; ++peek) {
    const std::size_t asked = needed;
    const QByteArray head = device->peek(static_cast<qint64>(asked));
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(head.constData()),
                          static_cast<std::size_t>(head.size()));
    if (const std::optional<std::int64_t> claimed = ClaimedFileSize(bytes, &needed)) {
      return *claimed;
    }
    if (bytes.size() < asked || needed <= asked) break;
  }
  return std::nullopt;
}

// The bytes of the file on the device, when it is one the handler reads (from a peek: nothing
// is read of any other), as far as its directory says it goes, and no more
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

// The weak pointer is empty, so the document gets no message box service to reach from here.
IconHandler::IconHandler() : document_(std::weak_ptr<host::MessageBoxService>()) {}

int IconHandler::ResourceTypeOf(QIODevice* device) {
  if (device == nullptr) return 0;
  switch (SignatureOf(Peek(*device))) {
    case FileSignature::Icon:
      return 1;
    case FileSignature::Cursor:
      return 2;
    default:
      return 0;
  }
}

bool IconHandler::IsAnimatedCursor(QIODevice* device) {
  return device != nullptr && SignatureOf(Peek(*device)) == FileSignature::AnimatedCursor;
}

bool IconHandler::IsXcursor(QIODevice* device) {
  return device != nullptr && SignatureOf(Peek(*device)) == FileSignature::Xcursor;
}

bool IconHandler::CanRead(QIODevice* device) {
  return ResourceTypeOf(device) != 0 || IsAnimatedCursor(device) || IsXcursor(device) ||
         !PngFileNamedIcon(device).isEmpty();
}

// An animation can read while steps are left; a file otherwise while its bytes are unread.
bool IconHandler::canRead() const {
  // LoadedAnimation does not start a load, so before the first one the peek below decides and the
  // device stays unread.
  if (const IconAnimation* animation = LoadedAnimation()) {
    return current_ < static_cast<int>(animation->steps.size());
  }
  return CanRead(device());
}

bool IconHandler::Load() const {
  if (loaded_) return *loaded_;
  loaded_ = false;
  if (device() == nullptr) return false;
  const QString png_file_name = PngFileNamedIcon(device());
  std::optional<QByteArray> bytes = ReadBounded(device());
  if (!bytes) return false;
  bytes_ = std::move(*bytes);
  document_.Clear();
  // Only the images read are decoded.
  loaded_ = document_.LoadIconData({reinterpret_cast<const std::uint8_t*>(bytes_.constData()),
                                    static_cast<std::size_t>(bytes_.size())},
                                   PngDecoding::OnFirstUse, PngFiles::AsIcon,
                                   QFile::encodeName(png_file_name).toStdString());
  if (!*loaded_) document_.Clear();
  return *loaded_;
}

const cImage* IconHandler::ImageAt(int index) const {
  if (!Load() || index < 0 || index >= document_.ItemsCount()) return nullptr;
  // Document indexes count from 0 but ItemAt counts from 1. The caller gets a plain pointer and
  // does not own the image.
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

QString IconHandler::TextKeys(int index) const {
  const cImage* image = ImageAt(index);
  if (image == nullptr) return {};
  QStringList keys{QStringLiteral("ID: ") + QString::fromStdString(image->ID())};
  if (document_.ResourceType() == 2) {
    keys << QStringLiteral("HotspotX: %1").arg(image->HotSpotX())
         << QStringLiteral("HotspotY: %1").arg(image->HotSpotY());
  }
  keys << QStringLiteral("BPP: %1").arg(image->BPP())
       << (image->Storage().png ? QStringLiteral("Storage: PNG")
                                : QStringLiteral("Storage: bitmap"))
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
  // Only the question about Animation loads the file; the other options are answered without
  // touching the device.
  return option == Size || option == ScaledSize || option == Description || option == ImageFormat ||
         (option == Animation && Load() && LoadedAnimation() != nullptr);
}

int IconHandler::imageCount() const {
  if (!Load()) return 0;
  if (const IconAnimation* animation = LoadedAnimation()) {
    // Steps are counted, not frames: several steps may show the same frame.
    return static_cast<int>(animation->steps.size());
  }
  return document_.ItemsCount();
}

bool IconHandler::jumpToImage(int imageNumber) {
  // The count loads the file if needed; a refused number leaves the current image as it was.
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

bool IconHandler::write(const QImage& image) {
  QIODevice* out = device();
  const QByteArray kind = format();
  const bool cursor = kind == "cur" || kind == "morvane-cur";
  if (out == nullptr || image.isNull() || !(cursor || kind == "ico" || kind == "morvane-ico")) {
    return false;
  }
  // A second image rewrites the file from its start, which a sequential device cannot.
  if (!written_.empty() && out->isSequential()) return false;
  if (written_.empty()) write_start_ = out->pos();
  written_.push_back(image.convertToFormat(QImage::Format_RGBA8888));
  std::vector<formats::IconImage> images;
  for (const QImage& picture : written_) {
    const bool png = picture.width() >= 256 || picture.height() >= 256;
    images.push_back({.rgba = {picture.constBits(), picture.width(), picture.height(),
                               picture.bytesPerLine(), 32},
                      .storage = png ? formats::IconStorage::Png : formats::IconStorage::Bitmap,
                      .hot_spot_x = picture.text(QStringLiteral("HotspotX")).toInt(),
                      .hot_spot_y = picture.text(QStringLiteral("HotspotY")).toInt()});
  }
  const formats::WrittenFile file = formats::WriteIconFile(
      cursor ? formats::IconFileType::Cursor : formats::IconFileType::Icon, images);
  if (!file.ok() || (written_.size() > 1 && !out->seek(write_start_))) {
    written_.pop_back();
    return false;
  }
  const auto size = static_cast<qint64>(file.bytes.size());
  return out->write(reinterpret_cast<const char*>(file.bytes.data()), size) == size;
}

}  // namespace morvane::qt
