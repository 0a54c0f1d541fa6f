// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the Qt image-format plugin's reader as Qt's image I/O drives it: asks
// whether it can read, then walks every image (every step of an animated cursor) with and
// without a scaled size, reading each and asking for its options, delay and loop count. The whole
// input is the file, so the icon fuzzer's seeds serve; the scaled size, when to set it and
// whether the device is sequential come from the input's length and a byte in its middle. What
// a read gives must be what the options said it would be, an image of a bitmap-stored file must
// read, and the walk must end where the image count says.
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "imageformat/icon_handler.h"

namespace {

using morvane::qt::IconHandler;

void Check(bool condition) {
  if (!condition) std::abort();
}

// A pipe-like device over the bytes: sequential, with nothing more to come at their end.
class SequentialDevice final : public QIODevice {
 public:
  explicit SequentialDevice(QByteArray bytes) : bytes_(std::move(bytes)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    return bytes_.size() - at_ + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 size) override {
    const qint64 piece = std::min(size, bytes_.size() - at_);
    std::copy_n(bytes_.constData() + at_, piece, data);
    at_ += piece;
    return piece;
  }
  qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 at_ = 0;
};

enum class Scaling {
  None,        // the images' own sizes
  Small,       // a size up to 64 x 64, set before the first read
  OwnSize,     // the first image's own size, set before the first read
  AfterFirst,  // a size up to 64 x 64, set after the first read
};

// Reading the first images and the last is as far as a walk goes: the steps of an animated
// cursor and the entries of a directory may number in thousands, each read like the others.
constexpr int kWalkedImages = 64;
// Nor does a walk read an image of more pixels (512 x 512) than this: a few hundred bytes may
// make one of millions (a truncated bitmap reads as the rest left blank), which reads as a small
// one does, only for seconds. The options of every image are asked for all the same.
constexpr std::int64_t kReadPixels = std::int64_t{1} << 18;

std::int64_t Pixels(const QSize& size) {
  return std::int64_t{size.width()} * size.height();
}

// A scaled icon reads the image picked among all of them: whether any is a stored PNG, and the
// pixels of the largest.
struct Images {
  bool any_png = false;
  std::int64_t largest = 0;
};

void CheckRead(IconHandler& handler, int number, bool animation, const QSize& scaled,
               const Images& images) {
  const QSize size = handler.option(IconHandler::Size).toSize();
  const QString description = handler.option(IconHandler::Description).toString();
  Check(size.isValid() && !description.isEmpty());
  // A scaled icon shows the image picked for the size, whatever the current number; otherwise
  // the options tell of the image read.
  const bool shows_current = scaled.isEmpty() || animation;
  if ((shows_current ? Pixels(size) : images.largest) > kReadPixels) return;
  QImage image;
  const bool read = handler.read(&image);
  // Only a stored PNG decodes when it is read, and only that can fail.
  Check(read ||
        (shows_current ? description.contains(QStringLiteral("Storage: PNG")) : images.any_png));
  Check(handler.currentImageNumber() == number + (read && animation ? 1 : 0));
  if (!read) return;
  Check(image.format() == QImage::Format_ARGB32);
  Check(image.size() == (scaled.isEmpty() ? size : scaled));
  Check(!image.text(QStringLiteral("BPP")).isEmpty());
  if (!shows_current) return;
  for (const QString& pair : description.split(QStringLiteral("\n\n"))) {
    const qsizetype colon = pair.indexOf(QStringLiteral(": "));
    Check(colon > 0 && image.text(pair.left(colon)) == pair.mid(colon + 2));
  }
  if (animation) Check(handler.nextImageDelay() > 0);
}

void Walk(QIODevice& device, Scaling scaling, const QSize& small) {
  IconHandler handler;
  handler.setDevice(&device);
  const bool claimed = IconHandler::CanRead(&device);
  // An animated cursor, or an XCursor file, whose images of one nominal size are frames.
  const bool may_animate =
      IconHandler::IsAnimatedCursor(&device) || IconHandler::IsXcursor(&device);
  Check(handler.canRead() == claimed && device.pos() == 0);
  // The device is a buffer, which names no file: a PNG file named as an icon is not among them.
  Check(claimed == (IconHandler::ResourceTypeOf(&device) != 0 || may_animate));
  const int count = handler.imageCount();
  Check(count >= 0 && (count == 0 || claimed));
  const bool animation = handler.option(IconHandler::Animation).toBool();
  Check(animation == handler.supportsOption(IconHandler::Animation));
  Check(!animation || (may_animate && count > 0));
  Check(handler.loopCount() == (animation ? -1 : 0));
  Check(handler.nextImageDelay() == 0);
  Check(handler.option(IconHandler::ImageFormat).toInt() == QImage::Format_ARGB32);
  if (count == 0) {
    QImage image;
    Check(!handler.read(&image) && !handler.jumpToImage(0));
    return;
  }
  QSize scaled;
  if (scaling == Scaling::Small) scaled = small;
  if (scaling == Scaling::OwnSize) scaled = handler.option(IconHandler::Size).toSize();
  handler.setOption(IconHandler::ScaledSize, scaled);
  Check(handler.option(IconHandler::ScaledSize).toSize() == scaled);

  Images images;
  for (int number = 0; number < count && !animation; ++number) {
    Check(handler.jumpToImage(number));
    images.any_png |= handler.option(IconHandler::Description)
                          .toString()
                          .contains(QStringLiteral("Storage: PNG"));
    images.largest = std::max(images.largest, Pixels(handler.option(IconHandler::Size).toSize()));
  }
  Check(handler.jumpToImage(0));

  for (int number = 0; number < count; ++number) {
    if (number == kWalkedImages && count > kWalkedImages + 1) {
      number = count - 1;
      Check(handler.jumpToImage(number));
    }
    Check(handler.currentImageNumber() == number && handler.jumpToImage(number));
    Check(handler.canRead() || !animation);
    CheckRead(handler, number, animation, scaled, images);
    if (scaling == Scaling::AfterFirst && number == 0) {
      scaled = small;
      handler.setOption(IconHandler::ScaledSize, scaled);
    }
    // An animation's read moves on by itself (when it succeeds); an icon's stays on its image.
    if (animation) {
      Check(handler.jumpToImage(number));
    }
    Check(handler.jumpToNextImage() == (number + 1 < count));
  }
  Check(handler.imageCount() == count && !handler.jumpToImage(count));
  if (animation) {
    // Past the last step there is nothing to read.
    Check(handler.jumpToImage(count - 1));
    QImage image;
    if (Pixels(handler.option(IconHandler::Size).toSize()) <= kReadPixels && handler.read(&image)) {
      Check(!handler.canRead());
      Check(!handler.read(&image));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::uint8_t middle = size > 0 ? data[size / 2] : 0;
  const QSize small(1 + middle % 64, 1 + static_cast<int>((middle + size / 4) % 64));
  const auto scaling = static_cast<Scaling>(size % 4);
  if (size / 4 % 2 == 0) {
    QBuffer buffer;
    buffer.setData(bytes);
    Check(buffer.open(QIODevice::ReadOnly));
    Walk(buffer, Scaling::None, small);
    if (scaling != Scaling::None) {
      Check(buffer.seek(0));
      Walk(buffer, scaling, small);
    }
  } else {
    SequentialDevice device(bytes);
    Check(device.open(QIODevice::ReadOnly));
    Walk(device, scaling, small);
  }
  return 0;
}
