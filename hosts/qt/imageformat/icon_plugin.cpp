#include "imageformat/icon_plugin.h"

#include "imageformat/icon_handler.h"

namespace morvane::qt {

QImageIOPlugin::Capabilities IconPlugin::capabilities(QIODevice* device,
                                                      const QByteArray& format) const {
  if (format == "morvane-ico" || format == "morvane-cur") return CanRead;
  if (!claims_ico_and_cur_) return {};
  if (format == "ico" || format == "cur") return CanRead;
  if (format.isEmpty() && device != nullptr && device->isReadable() &&
      IconHandler::CanRead(device)) {
    return CanRead;
  }
  return {};
}

QImageIOHandler* IconPlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new IconHandler;
  handler->setDevice(device);
  const QByteArray own = IconHandler::ResourceTypeOf(device) == 2 ? "cur" : "ico";
  handler->setFormat(!format.isEmpty() ? format
                                       : claims_ico_and_cur_ ? own : "morvane-" + own);
  return handler;
}

}  // namespace morvane::qt
