// The record grid's keys, clicks and wheel. The grids show records and never
// edit them: the edit, tab, insert and delete keys do nothing. Data-set
// errors on input are ignored.

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "core/message_pump.h"
#include "core/widgets/key_state.h"
#include "ui/main/grid/record_grid.h"
#include "ui/main/window/ignore_errors.h"

namespace ui {

namespace {

// One wheel notch.
constexpr int kWheelStep = 120;

}  // namespace

// ---- keys -------------------------------------------------------------------------------------------

void TDBCtrlGrid::keyPressEvent(QKeyEvent* event) {
  // OnKeyDown sees every key, including ones the grid then handles or passes on.
  if (OnKeyDown) OnKeyDown(this, event);
  // Exactly Alt with Up or Down maps to gkNull and goes to the base widget; Alt+Shift with an
  // arrow still moves the record.
  const bool altAlone = event->modifiers() == Qt::AltModifier;
  TDBCtrlGridKey key = TDBCtrlGridKey::gkNull;
  switch (event->key()) {
    case Qt::Key_Escape:
      key = TDBCtrlGridKey::gkCancel;
      break;
    case Qt::Key_PageUp:
      key = TDBCtrlGridKey::gkPageUp;
      break;
    case Qt::Key_PageDown:
      key = TDBCtrlGridKey::gkPageDown;
      break;
    case Qt::Key_End:
      key = TDBCtrlGridKey::gkEnd;
      break;
    case Qt::Key_Home:
      key = TDBCtrlGridKey::gkHome;
      break;
    case Qt::Key_Left:
      key = TDBCtrlGridKey::gkLeft;
      break;
    case Qt::Key_Right:
      key = TDBCtrlGridKey::gkRight;
      break;
    case Qt::Key_Up:
      key = altAlone ? TDBCtrlGridKey::gkNull : TDBCtrlGridKey::gkUp;
      break;
    case Qt::Key_Down:
      key = altAlone ? TDBCtrlGridKey::gkNull : TDBCtrlGridKey::gkDown;
      break;
    default:
      break;
  }
  // Unmapped keys go to QWidget::keyPressEvent, which leaves them ignored so the parent can take
  // them.
  if (key == TDBCtrlGridKey::gkNull) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  DoKey(key);
}

// A gkNull key (as StepAlbum sends) reaches the default case, returns from the lambda without
// selecting and only re-lays out the grid.
void TDBCtrlGrid::DoKey(TDBCtrlGridKey key) {
  if (!link_.Active()) return;
  // For 3 columns by 2 rows: horizontal, Left/Right move 2 (a whole column) and Up/Down 1;
  // vertical, Up/Down move 3 (a row) and Left/Right 1; a page is 6 either way.
  const bool horizontal = orientation_ == TDBCtrlGridOrientation::goHorizontal;
  const int across = horizontal ? rowCount_ : 1;  // Left and Right
  const int down = horizontal ? 1 : colCount_;    // Up and Down
  const int page = colCount_ * rowCount_;
  // Data-set errors are swallowed here, so LayoutGrid below still runs.
  IgnoringErrors([&] {
    platform::db::Table& table = *link_.DataSet();
    switch (key) {
      case TDBCtrlGridKey::gkLeft:
        Scroll(-across, false);
        break;
      case TDBCtrlGridKey::gkRight:
        Scroll(across, false);
        break;
      case TDBCtrlGridKey::gkUp:
        Scroll(-down, false);
        break;
      case TDBCtrlGridKey::gkDown:
        Scroll(down, false);
        break;
      case TDBCtrlGridKey::gkScrollUp:
        Scroll(-down, true);
        break;
      case TDBCtrlGridKey::gkScrollDown:
        Scroll(down, true);
        break;
      case TDBCtrlGridKey::gkPageUp:
        Scroll(-page, true);
        break;
      case TDBCtrlGridKey::gkPageDown:
        Scroll(page, true);
        break;
      case TDBCtrlGridKey::gkHome:
        table.First();
        break;
      case TDBCtrlGridKey::gkEnd:
        table.Last();
        break;
      case TDBCtrlGridKey::gkCancel:
        table.Cancel();
        ClearSelectedItems();
        // This returns from the lambda only: LayoutGrid still runs, and the selection is emptied
        // instead of taking the current record.
        return;
      default:
        return;  // edit, tab, insert and delete: the grids never edit
    }
    // Each move ends by passing the new current record to AddSelectedItem, which reads Shift and
    // Ctrl to replace, extend or toggle the selection.
    AddSelectedItem(table.RecNo());
  });
  LayoutGrid();
}

// Moves the current record by Distance. Within the page it only changes the
// cell; beyond it the page moves by whole columns (horizontal) or rows
// (vertical), or with KeepPage by the distance itself, so the cell stays.
void TDBCtrlGrid::Scroll(int distance, bool keepPage) {
  platform::db::Table& table = *link_.DataSet();
  // An empty table has no record to move to.
  if (table.IsEmpty()) return;
  const int target = link_.ActiveRecord() + distance;
  // A target cell on the current page only changes the active cell. With 6 panels and cell 4, a
  // distance of 2 gives 6, which is off the page and takes the path below.
  if (!keepPage && target >= 0 && target < PanelCount()) {
    link_.SetActiveRecord(target);
    return;
  }
  // The target record stays between 1 and the record count, so a page step at either end stops on
  // the first or last record.
  const int recNo = std::clamp(table.RecNo() + distance, 1, table.RecordCount());
  int first = link_.FirstRecNo();
  if (keepPage) {
    // KeepPage moves the page by the same distance; SetPage then clamps first to the range that
    // keeps the page full.
    first += distance;
  } else {
    // Horizontal 3 by 2: step 2, cells 6. From first 1 to record 8: 8 is past 1+5, so first
    // becomes 3, showing records 3 to 8.
    const int step = orientation_ == TDBCtrlGridOrientation::goHorizontal ? rowCount_ : colCount_;
    const int cells = colCount_ * rowCount_;
    while (recNo < first) first -= step;
    while (recNo > first + cells - 1) first += step;
  }
  // SetPage makes recNo current and reports one Scroll change.
  link_.SetPage(first, recNo);
}

// ---- mouse ------------------------------------------------------------------------------------------

void TDBCtrlGrid::ClickCell(int cell) {
  // Negative cells, the current cell and cells past the last panel do nothing.
  if (cell < 0 || cell == PanelIndex() || cell >= PanelCount()) return;
  // clicking_ is set only while this move runs; errors are swallowed inside, so it is always
  // cleared again.
  clicking_ = true;
  IgnoringErrors([&] { link_.SetActiveRecord(cell); });
  clicking_ = false;
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  ClickCell(cell);
  setFocus(Qt::MouseFocusReason);
  // OnClick fires only when the pressed cell is now current, so a press whose move failed does not
  // reach it.
  if (cell >= 0 && cell == PanelIndex() && event->button() == Qt::LeftButton && OnClick) OnClick(this);
  // A right press with a menu only shows the menu; a left press passes the current record to
  // AddSelectedItem, so Shift and Ctrl clicks extend or toggle.
  if (event->button() == Qt::RightButton && PopupMenu) {
    PopupMenu->popup(event->globalPosition().toPoint());
  } else if (event->button() == Qt::LeftButton && link_.Active()) {
    IgnoringErrors([&] { AddSelectedItem(link_.DataSet()->RecNo()); });
  }
  event->accept();
}

void TDBCtrlGrid::mouseReleaseEvent(QMouseEvent* event) {
  LayoutGrid();
  update();
  if (OnMouseUp) OnMouseUp(this, event);
}

// As with a press, the clicked cell becomes current and is selected before OnDblClick can run.
void TDBCtrlGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  ClickCell(cell);
  if (event->button() == Qt::LeftButton && link_.Active()) {
    IgnoringErrors([&] { AddSelectedItem(link_.DataSet()->RecNo()); });
  }
  core::ProcessPendingMessages(false);
  if (cell >= 0 && cell == PanelIndex() && event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
  event->accept();
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* event) {
  // The wheel is accepted even when nothing moves, so it never scrolls a parent.
  event->accept();
  if (!link_.Active() || link_.Empty()) return;
  // Fine-grained wheels send parts of a notch: whole notches move.
  wheelRest_ += event->angleDelta().y();
  const int notches = wheelRest_ / kWheelStep;
  if (notches == 0) return;
  wheelRest_ -= notches * kWheelStep;
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  // One column, or Shift without Ctrl: 1 record; Ctrl: a whole page; else rowCount_ records. For 3
  // by 2 with no keys held, 2.
  const int step = (colCount_ == 1 || (shift && !ctrl)) ? 1 : ctrl ? PanelCount() : rowCount_;
  IgnoringErrors([&] {
    platform::db::Table& table = *link_.DataSet();
    for (int i = 0; i < std::abs(notches); ++i) {
      // Wheel away from the user: cell 0 is made current, so MoveBy leaves the page and it scrolls
      // back by step; toward the user: the last cell, then forward.
      if (notches > 0) {
        link_.SetActiveRecord(0);
        table.MoveBy(-step);
      } else {
        link_.SetActiveRecord(PanelCount() - 1);
        table.MoveBy(step);
      }
    }
  });
  Invalidate();
}

}  // namespace ui
