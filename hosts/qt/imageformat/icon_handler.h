// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The reader Qt's image I/O uses for icon and cursor files: every image of a file in file order,
// the image the pick rule chooses for a scaled size, and each image's facts as text keys. An
// animated cursor reads as an animation: one image a step, each from the step's frame.
//
// A handler holds everything it reads (the file's bytes, its document); the plugin holds
// nothing. Qt creates handlers on worker threads, one reader each, so readers on several
// threads share no state of this code, only the library's.
#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include <morvane/document/icon_document.h>

namespace morvane::qt {

class IconHandler : public QImageIOHandler {
 public:
  IconHandler();

  // True when the device starts as an icon (type 1) or cursor (type 2) file with at least one
  // image, an animated cursor or an XCursor file, or is a PNG file named .ico or .cur (read as
  // an icon of its one image, as the tools take it); reads nothing from the device (peeks).
  static bool CanRead(QIODevice* device);
  // 1 for an icon, 2 for a cursor, 0 for neither, from the same peek.
  static int ResourceTypeOf(QIODevice* device);
  // True when the device starts as an XCursor file; peeks.
  static bool IsXcursor(QIODevice* device);
  // True when the device starts as a RIFF file of form ACON; peeks.
  static bool IsAnimatedCursor(QIODevice* device);

  bool canRead() const override;
  bool read(QImage* image) override;
  QVariant option(ImageOption option) const override;
  void setOption(ImageOption option, const QVariant& value) override;
  bool supportsOption(ImageOption option) const override;
  int imageCount() const override;
  bool jumpToImage(int imageNumber) override;
  bool jumpToNextImage() override;
  int currentImageNumber() const override;
  int nextImageDelay() const override;
  int loopCount() const override;
  // Writes an icon (formats ico and morvane-ico) or cursor (cur, morvane-cur) of the images
  // written through this handler so far: the first makes a file of one image, each further one
  // writes the file again, from where the first began, with every image, on a device that can
  // seek. An image is stored as morvane create stores it (PNG at 256 pixels and above, a 32-bpp
  // bitmap with its mask below); a cursor's hot spot comes from the image's text keys HotspotX
  // and HotspotY, which read gives.
  bool write(const QImage& image) override;

 private:
  // Reads the file on the device into the document, once: nothing of a device that does not
  // start as one, and only as far as its directory says it goes. False when it does not load.
  bool Load() const;
  const cImage* ImageAt(int index) const;
  // The loaded animation, or null for an icon or cursor file and before a load.
  const IconAnimation* LoadedAnimation() const;
  // The document index of the image read shows for an image number: the number itself for an
  // icon or cursor file; of an animated cursor, the pick among the step's frame's images for the
  // scaled size, or the largest when none is set. -1 for no such image.
  int ShownIndex(int number) const;
  // The pick among count images from first for the scaled size (the largest when none is set),
  // ranked once per size. -1 when there are none.
  int PickAmong(int first, int count) const;
  // "ID: 03203232\n\nBPP: 32\n\n...": the keys of the image at index, as Qt parses them.
  QString TextKeys(int index) const;

  mutable std::optional<bool> loaded_;
  mutable QByteArray bytes_;
  mutable IconDocument document_;
  // The images written so far, as 8-bit RGBA, and where the file they make starts.
  std::vector<QImage> written_;
  qint64 write_start_ = 0;
  int current_ = 0;
  int last_read_ = -1;  // the image number read last
  QSize scaled_size_;
  mutable std::map<int, int> picks_;       // first image of a range: its pick for scaled_size_
  mutable std::vector<int> frame_firsts_;  // of an animation: the index of each frame's first image
};

}  // namespace morvane::qt
