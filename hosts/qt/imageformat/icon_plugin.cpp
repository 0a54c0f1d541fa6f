// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "imageformat/icon_plugin.h"

#include "imageformat/icon_handler.h"

namespace morvane::qt {

// A named format is answered by name alone, without a look at the device; only an empty name leads
// to a peek at its bytes. Any other name gets no capability.
QImageIOPlugin::Capabilities IconPlugin::capabilities(QIODevice* device,
                                                      const QByteArray& format) const {
  if (format == "morvane-ico" || format == "morvane-cur") return CanRead | CanWrite;
  if (format == "morvane-ani" || format == "ani") return CanRead;
  if (format == "morvane-xcursor" || format == "xcursor") return CanRead;
  // The probes below peek, so a device open only for writing can match by name alone.
  const bool readable = device != nullptr && device->isReadable();
  // Qt has no reader of animated cursors of its own to leave them to.
  if (format.isEmpty() && readable && IconHandler::IsAnimatedCursor(device)) return CanRead;
  // Nor of XCursor files.
  if (format.isEmpty() && readable && IconHandler::IsXcursor(device)) return CanRead;
  if (!claims_ico_and_cur_) return {};
  if (format == "ico" || format == "cur") return CanRead | CanWrite;
  if (format.isEmpty() && readable && IconHandler::CanRead(device)) return CanRead;
  return {};
}

// The caller owns the handler. Its format matters beyond reading: write picks icon or cursor by
// that name.
QImageIOHandler* IconPlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new IconHandler;
  handler->setDevice(device);
  if (!format.isEmpty()) {
    handler->setFormat(format);
  } else if (IconHandler::IsAnimatedCursor(device)) {
    handler->setFormat("ani");
  } else if (IconHandler::IsXcursor(device)) {
    handler->setFormat("xcursor");
  } else {
    // Anything but a type 2 file counts as ico, even a PNG file named .cur, whose resource type is
    // 0.
    const QByteArray own = IconHandler::ResourceTypeOf(device) == 2 ? "cur" : "ico";
    handler->setFormat(claims_ico_and_cur_ ? own : "morvane-" + own);
  }
  return handler;
}

}  // namespace morvane::qt
