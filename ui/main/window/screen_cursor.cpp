/*
 * Arrow pops every stacked override; any other shape replaces the top one or pushes the first, so
 * at most one override stays.
 */
#include "ui/main/window/screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

void SetScreenCursor(Qt::CursorShape shape) {
  if (shape == Qt::ArrowCursor) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
}

}  // namespace ui
