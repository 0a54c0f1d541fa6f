// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The plugin with Morvane's own format names only, beside Qt's reader of ico and cur.
#include "imageformat/icon_plugin.h"

namespace morvane::qt {

class FormatsPlugin : public IconPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "formats.json")

 public:
  FormatsPlugin() : IconPlugin(false) {}
};

}  // namespace morvane::qt

#include "formats_plugin.moc"
