// Moving and sizing the frameless window, maximizing, minimizing and the tray,
// and keeping the window rectangle in the settings file.

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "core/message_pump.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The header, the panel backgrounds and the song line move the window: the
// window system's move where it offers one, else the window follows the
// mouse until the button is released. Double-clicks (and a click on the web
// song line) toggle maximized.
class WindowHandle : public QObject {
 public:
  explicit WindowHandle(TForm1* form) : QObject(form), form_(form) {}

  void Moves(QWidget* w) { Watch(w)->moves = true; }
  void TogglesOnDoubleClick(QWidget* w) { Watch(w)->doubleClick = true; }
  void TogglesOnClick(QWidget* w) { Watch(w)->click = true; }

  bool eventFilter(QObject* target, QEvent* event) override {
    const auto it = roles_.find(target);
    if (it == roles_.end()) return false;
    const Roles& roles = it->second;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressedOn_ = target;
        if (roles.moves) StartMove(mouse->globalPosition().toPoint());
        break;
      }
      case QEvent::MouseMove:
        if (dragging_ && (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)) {
          form_->move(formStart_ + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressGlobal_);
        }
        break;
      case QEvent::MouseButtonRelease:
        dragging_ = false;
        if (roles.click && pressedOn_ == target &&
            static_cast<QWidget*>(target)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          form_->ToggleMaximized();
        }
        pressedOn_ = nullptr;
        break;
      case QEvent::MouseButtonDblClick:
        if (roles.doubleClick) form_->ToggleMaximized();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Roles {
    bool moves = false;
    bool doubleClick = false;
    bool click = false;
  };

  Roles* Watch(QWidget* w) {
    auto [it, added] = roles_.try_emplace(w);
    if (added) w->installEventFilter(this);
    return &it->second;
  }

  void StartMove(const QPoint& global) {
    QWindow* window = form_->windowHandle();
    if (window && window->startSystemMove()) return;
    dragging_ = true;
    pressGlobal_ = global;
    formStart_ = form_->pos();
  }

  TForm1* form_;
  std::map<QObject*, Roles> roles_;
  QObject* pressedOn_ = nullptr;
  bool dragging_ = false;
  QPoint pressGlobal_;
  QPoint formStart_;
};

QIcon TrayPicture(const QWidget* form) {
  QIcon icon = form->windowIcon();
  if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x40, 0x40, 0x40));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 28, 28);
  painter.setBrush(Qt::white);
  painter.drawEllipse(12, 12, 8, 8);
  return QIcon(pixmap);
}

}  // namespace

void TForm1::ConnectWindowHandling() {
  auto* handle = new WindowHandle(this);
  for (QWidget* w :
       std::initializer_list<QWidget*>{MainPanelHeader, HeaderBackGround, HeaderSongInfo, HeaderSongInfoTime,
                                       HeaderSongInfoWeb, HeaderSpectrum, PanelAlbums, PanelAlbumBackground,
                                       PanelPlaylistBackground, PanelPlayRadioPanelPaint, PanelRadioRadioPaint,
                                       SettingsFormMainHeaderButtonsToolbar, SettingsFormMainHeaderButtonsToolbarPanel}) {
    if (w) handle->Moves(w);
  }
  handle->TogglesOnDoubleClick(HeaderBackGround);
  handle->TogglesOnDoubleClick(HeaderSongInfo);
  handle->TogglesOnClick(HeaderSongInfoWeb);

  for (TPaintBox* grip : {FooterSizeGrip1, FooterSizeGrip2, FooterSizeGrip3}) {
    grip->OnMouseDown = [this](TPaintBox* g, QMouseEvent* e) { FooterSizeGripMouseDown(g, e); };
    grip->OnMouseMove = [this](TPaintBox* g, QMouseEvent* e) { FooterSizeGripMouseMove(g, e); };
    grip->OnMouseUp = [this](TPaintBox*, QMouseEvent*) { SizeGripDragging = false; };
  }

  connect(HeaderMainMenu, &QToolButton::clicked, this, [this] { HeaderMainMenuClick(); });
  connect(HeaderMainExit, &QToolButton::clicked, this, [this] { close(); });
  connect(MainMenuExit, &QAction::triggered, this, [this] { close(); });
  connect(MainMenuMaximize, &QAction::triggered, this, [this] { SetWindowStateFromMenu(Qt::WindowMaximized); });
  connect(MainMenuMinimize, &QAction::triggered, this, [this] { SetWindowStateFromMenu(Qt::WindowMinimized); });
  connect(MainMenuRestore, &QAction::triggered, this, [this] { SetWindowStateFromMenu(Qt::WindowNoState); });
  connect(MainMenuTaskbar, &QAction::triggered, this, [this] { MainMenuTaskbarClick(); });

  rectangleWrite_ = new QTimer(this);
  rectangleWrite_->setSingleShot(true);
  rectangleWrite_->setInterval(200);
  connect(rectangleWrite_, &QTimer::timeout, this, [this] { WriteWindowRectangle(); });

  TrayIcon1 = new QSystemTrayIcon(TrayPicture(this), this);
  TrayIcon1->setToolTip(windowTitle());
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) TrayIcon1Click();
  });
}

void TForm1::HeaderMainMenuClick() {
  const QMargins margins = MainPanelClient->contentsMargins();
  const QPoint at(margins.left() + 12, MainPanelHeader->height() - 8);
  MainToolbarMenuPopup->popup(mapToGlobal(at));
}

void TForm1::ToggleMaximized() {
  if (isMaximized())
    showNormal();
  else
    showMaximized();
  core::ProcessPendingMessages();
}

void TForm1::SetWindowStateFromMenu(Qt::WindowState state) {
  switch (state) {
    case Qt::WindowMaximized:
      showMaximized();
      break;
    case Qt::WindowMinimized:
      showMinimized();
      break;
    default:
      showNormal();
      break;
  }
  DBCtrlGrid1->FullInvalidate();
}

void TForm1::MainMenuTaskbarClick() {
  // Without a tray to come back from, the taskbar is where the window goes.
  if (QSystemTrayIcon::isSystemTrayAvailable())
    TrayIcon1Click();
  else
    showMinimized();
}

void TForm1::TrayIcon1Click() {
  const bool show = isHidden();
  setVisible(show);
  TrayIcon1->setVisible(!show);
  if (show) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
  }
}

void TForm1::FooterSizeGripMouseDown(TPaintBox* grip, QMouseEvent* event) {
  SizeGripDragging = true;
  gripPress_ = event->position().toPoint();
  SizeGripMove(grip, event->globalPosition().toPoint());
}

void TForm1::FooterSizeGripMouseMove(TPaintBox* grip, QMouseEvent* event) {
  if (SizeGripDragging) SizeGripMove(grip, event->globalPosition().toPoint());
}

void TForm1::SizeGripMove(TPaintBox* grip, const QPoint& cursor) {
  // The press point inside the grip follows the cursor; the grip sits in the
  // bottom right corner, so the window grows by what the cursor moved past it.
  const QPoint pressed = grip->mapTo(this, gripPress_);
  const QPoint now = mapFromGlobal(cursor);
  resize(width() + now.x() - pressed.x(), height() + now.y() - pressed.y());
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TForm1::FormResize() {
  // The window stays on its monitor: a bottom or right edge past the monitor's
  // is brought back to it. Only a window on screen is fitted: a hidden one's
  // resize reaches neither it nor its layout until it shows, and it is
  // fitted then (showEvent).
  const QRect frame = geometry();
  QScreen* monitor = QGuiApplication::screenAt(frame.topLeft());
  if (!monitor) monitor = screen();
  if (monitor && windowState() == Qt::WindowNoState && isVisible()) {
    const QRect bounds = monitor->geometry();
    QSize fitted = frame.size();
    if (frame.bottom() > bounds.bottom()) fitted.setHeight(bounds.bottom() - frame.top() + 1);
    if (frame.right() > bounds.right()) fitted.setWidth(bounds.right() - frame.left() + 1);
    fitted = fitted.expandedTo(minimumSize());
    if (fitted != frame.size()) {
      resize(fitted);  // comes back here with the fitted size
      return;
    }
  }
  WriteWindowRectangle();
  if (!SizeGripDragging) MainPanelHeader->update();
}

// A window moved without being resized keeps its place too: a move stores the
// rectangle once the moving settles (the move that ends a restore from
// maximized comes after its resize, which stored the maximized position).
void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (rectangleWrite_ && windowState() == Qt::WindowNoState && isVisible()) rectangleWrite_->start();
}

void TForm1::WriteWindowRectangle() {
  if (windowState() != Qt::WindowNoState || !isVisible() || LMDIniCtrl1.FileName().isEmpty()) return;
  const QRect g = geometry();
  LMDIniCtrl1.WriteValues(QStringLiteral("Settings"), {{QStringLiteral("FormHeight"), QString::number(g.height())},
                                                       {QStringLiteral("FormWidth"), QString::number(g.width())},
                                                       {QStringLiteral("FormLeft"), QString::number(g.x())},
                                                       {QStringLiteral("FormTop"), QString::number(g.y())}});
}

}  // namespace ui
