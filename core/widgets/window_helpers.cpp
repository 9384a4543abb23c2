/*
 * Process-wide window helpers that keep their state in file-level guarded pointers: the main form
 * and panel given by SetMainFormWindows, the one window whose updates are switched off, and the
 * nested lock's depth and last window. LockWindowUpdateNested is built on LockWindowUpdate, and
 * its non-null calls are undone by a null call. DrawGradient and FitCaption are painting helpers.
 * CopyMenuToPopup rebuilds a popup from a menu after running the handler given to
 * SetMainMenuPopupPopup, and FitOnScreen sizes and places a top-level window.
 */
#include "core/widgets/window_helpers.h"

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/text_helpers.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Guarded pointers turn null when their widget is destroyed, so a closed window leaves no dangling
// redirect or lock.
QPointer<QWidget> mainForm;
QPointer<QWidget> mainPanel;

// The single window-update lock.
QPointer<QWidget> lockedWindow;

// The nested lock: its depth and the window given last time. The raw pointer
// is the identity (compared only); the guarded one is used to reach the widget.
int lockDepth = 0;
const QWidget* lastWindow = nullptr;
QPointer<QWidget> lastWindowGuard;

std::function<void()> mainMenuPopupPopup;

// Dynamic property set on each sub-menu that CopyActions creates, so a later copy deletes those
// menus and no other child menus of the popup.
const char* const kCopiedMenuMark = "orbelantoCopiedMenu";

}  // namespace

void SetMainFormWindows(QWidget* form, QWidget* panel) {
  mainForm = form;
  mainPanel = panel;
}

// Window-update lock

bool LockWindowUpdate(QWidget* window) {
  // A second lock while one is held fails, even for the same window; a null call with nothing
  // locked also fails.
  if (window) {
    if (lockedWindow) return false;
    lockedWindow = window;
    window->setUpdatesEnabled(false);
    return true;
  }
  if (!lockedWindow) return false;
  // The guard is cleared before updates come back on. If the locked window was destroyed,
  // lockedWindow is already null and the unlock returns false.
  QWidget* unlocked = lockedWindow;
  lockedWindow = nullptr;
  unlocked->setUpdatesEnabled(true);
  return true;
}

QWidget* WindowUpdateLocked() { return lockedWindow; }

bool LockWindowUpdateNested(QWidget* window) {
  // Repeating the last argument does nothing, so two null calls in a row unlock once, and the same
  // window given twice locks once.
  if (window == lastWindow) return false;
  ProcessPendingMessages(false);

  bool result = false;
  // Refused means the main form holds the lock and another window is asked for. That window is not
  // locked, yet it still counts for depth and becomes the last window. Trace: lock the main form
  // (true, depth 1), lock a dialog (false, depth 2), then null (unlocks the main form, depth 1,
  // then 0).
  const bool refused = window && window != mainForm && lastWindow && lastWindow == mainForm.data();
  // Around the lock the window is kept from redrawing while UILocked; here the
  // lock itself is the updates switch and switching it off repaints nothing,
  // so the lock call alone does both.
  if (!refused) result = LockWindowUpdate(window);

  if (window) {
    ++lockDepth;
  } else {
    --lockDepth;
    // Any unlock that leaves the depth below 2 resets it to 0, so depth 1 and depth 2 both drop
    // straight to 0 and the depth never goes negative.
    if (lockDepth < 2) lockDepth = 0;
  }
  // At depth 0 the window given last time, not the one just passed, is asked to repaint now that
  // updates are back.
  if (lockDepth == 0 && lastWindowGuard) lastWindowGuard->update();
  if (!window) ProcessPendingMessages(false);

  lastWindow = window;
  lastWindowGuard = window;
  return result;
}

int WindowUpdateLockDepth() { return lockDepth; }

void ResetWindowUpdateLock() {
  if (lockedWindow) LockWindowUpdate(nullptr);
  lockDepth = 0;
  lastWindow = nullptr;
  lastWindowGuard = nullptr;
}

// Redraw

void RedrawControl(QWidget* control, bool force) {
  // The main form is redrawn through its panel when one was given.
  if (control && control == mainForm && mainPanel) control = mainPanel;
  if (!control) return;
  // A wait cursor set as the application's override cursor suppresses every redraw, forced ones
  // included.
  if (const QCursor* cursor = QApplication::overrideCursor(); cursor && cursor->shape() == Qt::WaitCursor) return;
  if (force) {
    control->repaint();
  } else if (!UILocked()) {
    control->update();
  }
}

// Drawing

void DrawGradient(QPainter& canvas, const QRect& rect, bool horizontal, const QList<QColor>& colors) {
  if (colors.size() < 2) return;
  const int extent = horizontal ? rect.width() : rect.height();
  if (extent <= 0) return;
  const int segments = static_cast<int>(colors.size()) - 1;
  // Example: 12 pixels over 5 segments gives length 2 (2.4 rounded), so segments start at 0, 2, 4,
  // 6 and 8, and the last one runs to pixel 11, with t reaching 1.5 there.
  const int length = static_cast<int>(RoundHalfEven(static_cast<double>(extent) / segments));

  const QPen savedPen = canvas.pen();
  QPen pen(Qt::SolidLine);
  pen.setWidth(1);
  // A cosmetic pen stays one device pixel wide under any painter transform.
  pen.setCosmetic(true);
  for (int j = 0; j < segments; ++j) {
    const QColor from = colors[j].toRgb();
    const QColor to = colors[j + 1].toRgb();
    const int start = j * length;
    // The end is inclusive: the pixel at start + length is drawn at t = 1, then redrawn by the
    // next segment at t = 0 in the same colour.
    const int end = j == segments - 1 ? extent - 1 : start + length;
    for (int p = start; p <= end && p < extent; ++p) {
      // A segment of length 0 (more colours than pixels) shows its first colour.
      const double t = length > 0 ? static_cast<double>(p - start) / length : 0.0;
      auto mix = [t](int c1, int c2) {
        // The last segment may run past its length when the length was rounded down.
        return std::clamp(static_cast<int>(c1 + (c2 - c1) * t), 0, 255);
      };
      pen.setColor(QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())));
      canvas.setPen(pen);
      if (horizontal) {
        canvas.drawLine(rect.left() + p, rect.top(), rect.left() + p, rect.bottom());
      } else {
        canvas.drawLine(rect.left(), rect.top() + p, rect.right(), rect.top() + p);
      }
    }
  }
  // Only the pen is changed, so restoring it leaves the painter as the caller had it.
  canvas.setPen(savedPen);
}

QString FitCaption(const QFontMetrics& canvas, const QString& text, int maxWidth) {
  QString result = text;
  // Doubling comes first so that the shortening below works on the escaped text and can keep its
  // pairs whole.
  result.replace(QLatin1Char('&'), QLatin1String("&&"));
  if (canvas.horizontalAdvance(result) <= maxWidth) return result;
  const QString ellipsis = QStringLiteral("...");
  while (!result.isEmpty() && canvas.horizontalAdvance(result + ellipsis) > maxWidth) {
    // A trailing low surrogate goes together with its high surrogate, so no half character is left
    // before the ellipsis.
    result.chop(result.size() >= 2 && result.back().isLowSurrogate() && result[result.size() - 2].isHighSurrogate() ? 2 : 1);
    // Never leave half of a doubled "&": it would underline the first ".".
    qsizetype amps = 0;
    while (amps < result.size() && result[result.size() - 1 - amps] == QLatin1Char('&')) ++amps;
    // Example: "A&&" chopped to "A&" has an odd run of one "&", which is dropped too, leaving "A".
    if (amps % 2 == 1) result.chop(1);
  }
  return result + ellipsis;
}

// Menus

void SetMainMenuPopupPopup(std::function<void()> handler) { mainMenuPopupPopup = std::move(handler); }

namespace {

void CopyActions(const QMenu* source, QMenu* target) {
  for (QAction* action : source->actions()) {
    QMenu* sub = action->menu();
    if (!sub) {
      target->addAction(action);
      continue;
    }
    auto* copy = new QMenu(target);
    // The mark lets the next CopyMenuToPopup find and delete this menu.
    copy->setProperty(kCopiedMenuMark, true);
    copy->setObjectName(sub->objectName() + QLatin1Char('1'));
    QAction* entry = copy->menuAction();
    // An unnamed source action leaves its copy unnamed instead of naming it "1". Only the
    // properties set below are carried over to the new sub-menu's entry.
    entry->setObjectName(action->objectName().isEmpty() ? QString() : action->objectName() + QLatin1Char('1'));
    entry->setText(action->text());
    entry->setIcon(action->icon());
    entry->setToolTip(action->toolTip());
    entry->setStatusTip(action->statusTip());
    entry->setWhatsThis(action->whatsThis());
    entry->setEnabled(action->isEnabled());
    entry->setVisible(action->isVisible());
    entry->setData(action->data());
    entry->setFont(action->font());
    copy->setTitle(action->text());
    copy->setIcon(action->icon());
    CopyActions(sub, copy);
    target->addMenu(copy);
  }
}

}  // namespace

void CopyMenuToPopup(QMenu* menuItem, QMenu* popup) {
  if (!popup) return;
  // Sub-menus made by an earlier copy go with the old items.
  const QList<QMenu*> old = popup->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  popup->clear();
  for (QMenu* menu : old) {
    if (menu->property(kCopiedMenuMark).toBool()) delete menu;
  }
  if (mainMenuPopupPopup) mainMenuPopupPopup();
  if (menuItem) CopyActions(menuItem, popup);
}

void FitOnScreen(QWidget* window) {
  // Child widgets are left alone; only top-level windows are placed.
  if (!window || !window->isWindow()) return;
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen && window->parentWidget()) screen = window->parentWidget()->window()->screen();
  if (!screen) screen = window->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // The frame around the client area; none before a platform frame is known.
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  // Free room minus the frame gives the largest client size. Example: 1920 by 1040 free, with
  // frames of 8 at the sides, 30 on top and 8 below, allows 1904 by 1002.
  const QSize most(room.width() - margins.left() - margins.right(), room.height() - margins.top() - margins.bottom());
  const QSize size = window->size();
  // The minimum size wins over the screen's room, so a window with a large minimum stays at that
  // size.
  const QSize fitted = size.boundedTo(most).expandedTo(window->minimumSize());
  if (fitted != size) window->resize(fitted);
  QRect placed(frame.topLeft(), fitted.grownBy(margins));
  if (placed.right() > room.right()) placed.moveRight(room.right());
  if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
  // Left and top are applied after right and bottom, so a window larger than the room keeps its
  // top-left corner on screen.
  if (placed.left() < room.left()) placed.moveLeft(room.left());
  if (placed.top() < room.top()) placed.moveTop(room.top());
  // move() takes the position of the frame's top-left corner, which matches how placed was built.
  if (placed.topLeft() != frame.topLeft()) window->move(placed.topLeft());
}

}  // namespace core
