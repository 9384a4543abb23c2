#pragma once
// Small window helpers: the nested window-update lock, redraws, gradients,
// caption fitting, menu copying and windows kept on their screen.

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class QFontMetrics;
class QMenu;
class QPainter;
class QWidget;

namespace core {

// The main form and its main panel, which stands for it in RedrawControl and
// is treated apart by LockWindowUpdateNested. Set by the main window.
void SetMainFormWindows(QWidget* mainForm, QWidget* mainPanel);

// Window-update lock
// One window at a time may be locked (its updates disabled); locking another
// while one is locked fails. Null unlocks.
bool LockWindowUpdate(QWidget* window);
// The window the single lock holds, or null.
QWidget* WindowUpdateLocked();
// Nested use of that lock: a non-null window locks, null unlocks; calling with
// the window given last time does nothing and returns false.
bool LockWindowUpdateNested(QWidget* window);
int WindowUpdateLockDepth();
// Back to the start state (no lock, depth 0), for tests and shutdown.
void ResetWindowUpdateLock();

// Redraw
// With Force, repaints the control at once; without, schedules an update, and
// only while UILocked is clear. Nothing while the wait cursor shows.
void RedrawControl(QWidget* control, bool force);

// Drawing
// Lines of one pixel across Rect blending Colors in equal segments (vertical
// lines when Horizontal); fewer than two colours draw nothing.
void DrawGradient(QPainter& canvas, const QRect& rect, bool horizontal, const QList<QColor>& colors);
// Text with every "&" doubled, shortened with "..." when wider than MaxWidth.
// When not even "..." fits, the result is "...".
QString FitCaption(const QFontMetrics& canvas, const QString& text, int maxWidth);

// Placing
// Window (a top-level widget) made to fit the screen it opens on: shrunk to
// that screen's free room (not below its minimum size) and moved so that all
// of it, its frame included, shows there. The screen is the one under the
// window's middle, else its owner's, else its own.
void FitOnScreen(QWidget* window);

// Menus
// Runs before a copy so checks and enabled states are current; set by the main window.
void SetMainMenuPopupPopup(std::function<void()> handler);
// Empties Popup and fills it with the sub-items of MenuItem, recursively. Plain
// items are shared QActions (one action in both menus: state, handlers and
// shortcut stay one); sub-menus are new QMenus named like the source + "1",
// owned by their new parent.
void CopyMenuToPopup(QMenu* menuItem, QMenu* popup);

}  // namespace core
