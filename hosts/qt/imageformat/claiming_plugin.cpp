// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The plugin that also reads ico and cur, in place of Qt's own reader, for users who opt in.
#include "imageformat/icon_plugin.h"

namespace morvane::qt {

class ClaimingPlugin : public IconPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "claiming.json")

 public:
  ClaimingPlugin() : IconPlugin(true) {}
};

}  // namespace morvane::qt

#include "claiming_plugin.moc"
