// The selected image drawn large through its own Render, on a checkerboard that shows its
// transparency, with a cursor's hot spot marked by a crosshair.
#pragma once

#include <QWidget>
#include <memory>

#include <morvane/document/image.h>

namespace morvane::viewer {

class Preview final : public QWidget {
  Q_OBJECT

 public:
  // The two squares of the checkerboard, and its pitch in device-independent pixels.
  static constexpr QRgb kCheckerLight = 0xffe0e0e0;
  static constexpr QRgb kCheckerDark = 0xffc0c0c0;
  static constexpr int kCheckerPitch = 8;

  explicit Preview(QWidget* parent = nullptr);

  // The image to show, null for none; with_hot_spot marks its hot spot.
  void setImage(std::shared_ptr<cImage> image, bool with_hot_spot);
  // The interpolation mode passed to Render, 0 to 7.
  void setQuality(int quality);
  int quality() const { return quality_; }

  QSize sizeHint() const override { return {420, 420}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where the image goes, in device-independent pixels, and the scale it is drawn at.
  QRectF Placement(qreal* scale) const;

  std::shared_ptr<cImage> image_;
  bool with_hot_spot_ = false;
  int quality_ = 5;
};

}  // namespace morvane::viewer
