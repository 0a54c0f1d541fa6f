// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The image-format plugins: format names of their own, morvane-ico, morvane-cur and morvane-ani,
// and ani and animated cursors recognised by their bytes (Qt reads none), always; ico and cur,
// and such files recognised by their bytes, only in the plugin a user opts into, as the first
// plugin to claim a name takes it from Qt's own reader (see README.md).
#pragma once

#include <QImageIOPlugin>

namespace morvane::qt {

class IconPlugin : public QImageIOPlugin {
 public:
  explicit IconPlugin(bool claims_ico_and_cur) : claims_ico_and_cur_(claims_ico_and_cur) {}

  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;

 private:
  const bool claims_ico_and_cur_;
};

}  // namespace morvane::qt
