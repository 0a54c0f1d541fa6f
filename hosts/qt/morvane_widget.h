// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// MorvaneWidget: the list control in a Qt widget. The widget is the control's container: it
// answers the ambient properties, shows the control's kept image with the border the control
// asks for, mirrors its scroll bar in a QScrollBar, and passes the pointer, the keys and the
// wheel on as the control expects them. The control's events and property changes come out as
// Qt signals, its design-time properties as Qt properties.
//
// The control starts when the widget is first polished, just before it is first shown, or when
// code first asks for control(). Design-time properties written before that, as a form loader
// writes a form's, reach the control together as saved properties (its read notification);
// with none written it is initialised as a control newly placed on a form.
//
// The widget shows its keyboard focus on its border (the outer ring in the highlight colour), a
// tooltip with the full caption, size, depth and storage (bitmap or PNG) of the image under the
// pointer, and copies the selected image to the clipboard with Ctrl+C; a press on an image
// carried out of the widget drags it to other applications the same way. QWidget::setEnabled
// (false) takes input away as the control's own Enabled does. Assistive technology sees a list
// whose items are the images, named by their captions, with the selection.
//
// Ambient properties: the control's captions are in the face Qt resolves for the widget's font
// (QFontInfo's family). A change of the widget's font, or of the application's that reaches it,
// is an ambient font change: a started control lays out its rows for the new face and
// repaints. Palette changes need nothing: the control reads no palette (it paints with its
// BackColor and the platform's system colours); the border and the focus ring are drawn from
// the palette each paint.
//
// The class lives in the global namespace: forms name it by its class name.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <morvane/control/morvane.h>
#include <morvane/host/property_bag.h>

#if defined(MORVANE_QT_LIBRARY)
#define MORVANE_QT_EXPORT Q_DECL_EXPORT
#else
#define MORVANE_QT_EXPORT Q_DECL_IMPORT
#endif

class QScrollBar;
namespace morvane::core {
class HostCore;
}

class MORVANE_QT_EXPORT MorvaneWidget : public QWidget {
  Q_OBJECT
  // BackColor is the control's number: an RGB value (0x00BBGGRR) or 0x80000000 plus a system
  // colour's index. Designer shows and forms store it as BackgroundColor, a colour, or as
  // BackgroundSystemColor, a system colour (NoSystemColor while it is an RGB value); each writes
  // the one BackColor. A form that sets BackColor itself still loads.
  Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor RESET resetBackColor NOTIFY
                 backColorChanged STORED false DESIGNABLE false)
  Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor RESET
                 resetBackColor NOTIFY backColorChanged DESIGNABLE true)
  Q_PROPERTY(SystemColor BackgroundSystemColor READ BackgroundSystemColor WRITE
                 setBackgroundSystemColor RESET resetBackColor NOTIFY backColorChanged
                 DESIGNABLE true)
  Q_PROPERTY(emvBorderStyles BorderStyle READ BorderStyle WRITE setBorderStyle RESET
                 resetBorderStyle NOTIFY borderStyleChanged DESIGNABLE true)
  // Named as the control names it; its accessors are named apart from QWidget's own enabled.
  Q_PROPERTY(bool Enabled READ controlEnabled WRITE setControlEnabled RESET resetControlEnabled
                 NOTIFY enabledChanged DESIGNABLE true)
  Q_PROPERTY(emvBorder ThumbBorderStyle READ ThumbBorderStyle WRITE setThumbBorderStyle RESET
                 resetThumbBorderStyle NOTIFY thumbBorderStyleChanged DESIGNABLE true)
  Q_PROPERTY(emvBorder LabelBorderStyle READ LabelBorderStyle WRITE setLabelBorderStyle RESET
                 resetLabelBorderStyle NOTIFY labelBorderStyleChanged DESIGNABLE true)
  Q_PROPERTY(int ThumbSpace READ ThumbSpace WRITE setThumbSpace RESET resetThumbSpace NOTIFY
                 thumbSpaceChanged DESIGNABLE true)
  Q_PROPERTY(int ThumbSize READ ThumbSize WRITE setThumbSize RESET resetThumbSize NOTIFY
                 thumbSizeChanged DESIGNABLE true)
  Q_PROPERTY(emvQualities Quality READ Quality WRITE setQuality RESET resetQuality NOTIFY
                 qualityChanged DESIGNABLE true)
  // The file is chosen at run time and never saved with a form.
  Q_PROPERTY(QString Filename READ Filename WRITE setFilename NOTIFY filenameChanged
                 STORED false DESIGNABLE false)

 public:
  // The control's enumerations, for the property editor and for forms.
  enum emvBorderStyles { mvsNone = morvane::mvsNone, mvsFixedSingle = morvane::mvsFixedSingle };
  Q_ENUM(emvBorderStyles)
  enum emvBorder {
    mvoThinRaisedLight = morvane::mvoThinRaisedLight,
    mvoThinRaisedDark = morvane::mvoThinRaisedDark,
    mvoThinSunkenLight = morvane::mvoThinSunkenLight,
    mvoThinSunkenDark = morvane::mvoThinSunkenDark,
    mvoRaised = morvane::mvoRaised,
    mvoSunken = morvane::mvoSunken,
    mvoEtched = morvane::mvoEtched,
    mvoBump = morvane::mvoBump,
  };
  Q_ENUM(emvBorder)
  enum emvQualities {
    mvqLow = morvane::mvqLow,
    mvqMedium = morvane::mvqMedium,
    mvqHigh = morvane::mvqHigh
  };
  Q_ENUM(emvQualities)
  // The system colours a BackColor may name, by their index.
  enum SystemColor {
    NoSystemColor = -1,
    ScrollBarColor = 0,
    DesktopColor = 1,
    ActiveCaptionColor = 2,
    InactiveCaptionColor = 3,
    MenuColor = 4,
    WindowColor = 5,
    WindowFrameColor = 6,
    MenuTextColor = 7,
    WindowTextColor = 8,
    CaptionTextColor = 9,
    ActiveBorderColor = 10,
    InactiveBorderColor = 11,
    AppWorkspaceColor = 12,
    HighlightColor = 13,
    HighlightTextColor = 14,
    ButtonFaceColor = 15,
    ButtonShadowColor = 16,
    GrayTextColor = 17,
    ButtonTextColor = 18,
    InactiveCaptionTextColor = 19,
    ButtonHighlightColor = 20,
    DarkShadow3DColor = 21,
    Light3DColor = 22,
    TooltipTextColor = 23,
    TooltipColor = 24,
    HotTrackColor = 26,
    ActiveCaptionGradientColor = 27,
    InactiveCaptionGradientColor = 28,
    MenuHighlightColor = 29,
    MenuBarColor = 30,
  };
  Q_ENUM(SystemColor)

  explicit MorvaneWidget(QWidget* parent = nullptr);
  ~MorvaneWidget() override;

  // Whether a message of the control comes up as a modal message box (the default). Either way
  // it is emitted as messageShown, and the control goes on as when the user pressed OK.
  bool showsMessageBoxes() const { return shows_message_boxes_; }
  void setShowsMessageBoxes(bool on) { shows_message_boxes_ = on; }

  // The ambient user mode: false while the widget sits on a form in a designer, where the
  // control paints no list. Set it before the widget is shown.
  bool userMode() const { return user_mode_; }
  void setUserMode(bool on) { user_mode_ = on; }

  // The control, started with the properties written so far (see started()).
  morvane::Morvane& control();
  // Whether the control has been sent its initialise or read notification.
  bool isStarted() const;
  // The design-time settings as the control saves them: only values that differ from their
  // defaults.
  morvane::host::MemoryPropertyBag savedProperties();
  // The images and the selection in Qt's terms. An image's index is its place in the list,
  // counted from 1 as the control counts; 0 is none. A write outside the list, or of an unknown
  // ID, changes nothing; 0 or an empty ID clears the selection. Changes of the selection, by the
  // user or by code, come out as currentChanged. Before the control starts, and at design time,
  // there is no selection.
  int count() const;
  int currentIndex() const;
  void setCurrentIndex(int index);
  // The ID of the selected image; empty when there is none.
  QString currentId() const;
  void setCurrentId(const QString& id);
  // The control's client area as it is shown, one control pixel a device-independent pixel.
  QImage surfaceImage() const;

  std::uint32_t BackColor() const;
  void setBackColor(std::uint32_t value);
  void resetBackColor();
  // The colour BackColor paints: its RGB value, or the system colour's; black for a number that
  // is neither. Setting it makes BackColor that RGB value.
  QColor BackgroundColor() const;
  void setBackgroundColor(const QColor& value);
  // The system colour BackColor names, or NoSystemColor. Setting NoSystemColor keeps the colour
  // and makes BackColor its RGB value.
  SystemColor BackgroundSystemColor() const;
  void setBackgroundSystemColor(SystemColor value);
  emvBorderStyles BorderStyle() const;
  void setBorderStyle(emvBorderStyles value);
  void resetBorderStyle();
  bool controlEnabled() const;
  void setControlEnabled(bool value);
  void resetControlEnabled();
  emvBorder ThumbBorderStyle() const;
  void setThumbBorderStyle(emvBorder value);
  void resetThumbBorderStyle();
  emvBorder LabelBorderStyle() const;
  void setLabelBorderStyle(emvBorder value);
  void resetLabelBorderStyle();
  int ThumbSpace() const;
  void setThumbSpace(int value);
  void resetThumbSpace();
  int ThumbSize() const;
  void setThumbSize(int value);
  void resetThumbSize();
  emvQualities Quality() const;
  void setQuality(emvQualities value);
  void resetQuality();
  QString Filename() const;
  void setFilename(const QString& path);

  QSize sizeHint() const override;
  // One row of the list beside the scroll bar.
  QSize minimumSizeHint() const override;

 public Q_SLOTS:
  void clear();
  void redraw();
  void showAboutBox();
  // Puts the selected image on the clipboard, at its own size with its transparency, as PNG
  // (Ctrl+C does this too).
  void copy();

 Q_SIGNALS:
  // The control's events, emitted while it handles the input. An image is named by its ID,
  // empty for none; a slot cannot hand the control another image, as an event sink can.
  void keyDown(int keyCode, int shift);
  void keyUp(int keyCode, int shift);
  void mouseMove(int button, int shift, float x, float y);
  void mouseDown(const QString& id, int button, int shift, float x, float y);
  void mouseUp(const QString& id, int button, int shift, float x, float y);
  void click(const QString& id);
  void dblClick(const QString& id);
  void hitTest(const QString& id);
  void selChanged(const QString& id);

  // The selection moved from one image to another (indexes as for currentIndex).
  void currentChanged(int current, int previous);
  // The user chose an image: a double click on it, or Enter with it selected.
  void activated(int index);

  // The control showed a message, before its box (if any) comes up.
  void messageShown(const QString& title, const QString& text);
  // The control said that a property changed (the design-time ones, Filename, SelectedItem).
  void propertyChanged(const QString& name);
  // The control was sent its initialise or read notification.
  void started();

  // Each fires when the property's value changed, whoever changed it, and only then; also for
  // a write made before the control starts.
  void backColorChanged();
  void borderStyleChanged();
  void enabledChanged();
  void thumbBorderStyleChanged();
  void labelBorderStyleChanged();
  void thumbSpaceChanged();
  void thumbSizeChanged();
  void qualityChanged();
  void filenameChanged();

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  class Site;
  class Events;
  void Start();
  // The design-time properties, by the names of the control's table. A write is kept for the
  // read notification before the start and goes through the control's setter after it; a reset
  // drops the kept value, or puts the default. The value is the kept one, else the control's.
  void Write(const char* name, const morvane::host::Variant& value);
  void Reset(const char* name);
  morvane::host::Variant Value(const char* name) const;
  // The value as a Long; 0 when it is none.
  std::int32_t LongValue(const char* name) const;

  void DeliverSize();
  // Delivers the size once Qt's own resizing is done.
  void DeliverSizeLater();
  void MirrorScrollBar();
  void ScrollBarAction(int action);
  void ApplyEnabled();
  // Tells the control of an ambient font change when the face it would take is another.
  void DeliverAmbientFont();
  // The control says a property changed.
  void OnPropertyChanged(const QString& name);
  // Emits the NOTIFY signal of each property whose value differs from the one last announced,
  // and currentChanged when the selection moved: a write that changes nothing is not announced,
  // and one made before the start is.
  void AnnounceChanges();
  // Drags the selected image out to other applications, as copy() puts it on the clipboard.
  void StartDrag();
  // The tooltip of the image under the pointer: its full caption, size, depth and storage.
  QString ToolTip() const;

  std::shared_ptr<Site> site_;
  std::shared_ptr<Events> events_;
  std::unique_ptr<morvane::Morvane> control_;
  // The rules every window host follows; this widget maps Qt's events onto it.
  std::unique_ptr<morvane::core::HostCore> core_;
  QScrollBar* scroll_bar_ = nullptr;
  bool user_mode_ = true;
  bool shows_message_boxes_ = true;
  bool size_delivery_queued_ = false;
  // What was last announced: the properties with a NOTIFY signal, by name, and the selection.
  QHash<QByteArray, QVariant> announced_;
  int announced_index_ = 0;
  // The image the control last hit-tested under the pointer; empty when none.
  QString hovered_id_;
  // A left press selected the image under the pointer, and the button is still held.
  bool drag_armed_ = false;
};
