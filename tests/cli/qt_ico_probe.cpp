// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Reads an icon or cursor file through Qt's own ico plugin, loaded from Qt's plugin folder by
// its file name (so no other plugin that claims ico can answer), and writes each image it sees
// as OUT_DIR/N.png (N from 0, in the order it reads them), printing "N WIDTH HEIGHT" for each.
// Usage: qt_ico_probe FILE OUT_DIR. Exits 77 when Qt has no ico plugin.
#include <QFile>
#include <QImage>
#include <QImageIOPlugin>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QPluginLoader loader(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/imageformats/libqico.so");
  auto* plugin = qobject_cast<QImageIOPlugin*>(loader.instance());
  if (plugin == nullptr) {
    std::fprintf(stderr, "no Qt ico plugin: %s\n", qPrintable(loader.errorString()));
    return 77;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  const std::unique_ptr<QImageIOHandler> handler(plugin->create(&file, "ico"));
  if (handler == nullptr || !handler->canRead()) return 1;
  const int count = handler->imageCount();
  for (int n = 0; n < count; ++n) {
    if (n > 0 && !handler->jumpToNextImage()) return 1;
    QImage image;
    if (!handler->read(&image)) return 1;
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (!image.save(QString::fromLocal8Bit(argv[2]) + "/" + QString::number(n) + ".png")) return 1;
    std::printf("%d %d %d\n", n, image.width(), image.height());
  }
  return 0;
}
