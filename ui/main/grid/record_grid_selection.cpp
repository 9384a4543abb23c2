// The record grid's selection (record numbers, by Shift and Ctrl clicks) and
// its view lock. Data-set errors inside these are ignored: a lock or unlock
// always ends with the lock state cleared, UILocked released and the grid
// repainted.

#include <QThread>

#include "core/program_flags.h"
#include "core/widgets/key_state.h"
#include "ui/main/grid/record_grid.h"
#include "ui/main/window/ignore_errors.h"

namespace ui {

// ---- selection -----------------------------------------------------------------------------------

void TDBCtrlGrid::AddSelectedItem(int recNo) {
  if (link_.Empty()) {
    ClearSelectedItems();
    return;
  }
  const int count = link_.DataSet()->RecordCount();
  const bool shift = core::KeyIsDown(Qt::Key_Shift);
  const bool ctrl = core::KeyIsDown(Qt::Key_Control);
  // Only rows that exist are ever kept: a range from no anchor (-1) or from
  // a row filtered away since starts at the first row there is.
  const auto valid = [count](int n) { return n >= 1 && n <= count; };
  if (!MultiSelect || (shift && ctrl) || (!shift && !ctrl)) {
    selectedItems_.Clear();
    if (valid(recNo)) selectedItems_.Add(recNo);
  } else if (shift) {
    const int step = recNo >= SelectedItem ? 1 : -1;
    for (int n = SelectedItem + step; step > 0 ? n <= recNo : n >= recNo; n += step) {
      if (valid(n) && selectedItems_.IndexOf(n) < 0) selectedItems_.Add(n);
    }
  } else {
    const int at = selectedItems_.IndexOf(recNo);
    if (at >= 0) {
      selectedItems_.Delete(at);
    } else if (valid(recNo)) {
      selectedItems_.Add(recNo);
    }
  }
  SelectedItem = recNo;
  FullInvalidate();
}

void TDBCtrlGrid::SetOneSelectedItem() {
  selectedItems_.Clear();
  SelectedItem = -1;
  if (!link_.Empty()) {
    const int recNo = link_.DataSet()->RecNo();
    if (recNo >= 1) {
      selectedItems_.Add(recNo);
      SelectedItem = recNo;
    }
  }
  FullInvalidate();
}

void TDBCtrlGrid::ClearSelectedItems() {
  selectedItems_.Clear();
  SelectedItem = -1;
  FullInvalidate();
}

void TDBCtrlGrid::SetSelectedItem(int si, int mi) {
  selectedItems_.Clear();
  selectedItems_.Add(si);
  SelectedItem = si;
  MiddleItem = mi;
  RecordItem = si;
}

void TDBCtrlGrid::ChangeSelectedItem(int oldItem, int newItem) {
  const int at = selectedItems_.IndexOf(oldItem);
  if (at < 0) return;
  selectedItems_.SetItem(at, newItem);
  if (SelectedItem == oldItem) SelectedItem = newItem;
}

int TDBCtrlGrid::SelectedCount() const { return link_.Empty() ? 0 : selectedItems_.Count(); }

// ---- view lock --------------------------------------------------------------------------------------

void TDBCtrlGrid::LockPanel() {
  if (!holdsUILock_) {
    core::LockUI();
    holdsUILock_ = true;
  }
  if (Locked()) return;
  // The frozen picture is the page as it stands now, even when a repaint
  // that was asked for has not run yet. Only the window's own thread paints;
  // a lock taken elsewhere keeps the last picture.
  if (QThread::currentThread() == thread()) tempBitmap_ = PaintPage();
  IgnoringErrors([&] {
    if (!link_.Active()) return;
    platform::db::Table& table = *link_.DataSet();
    ActiveItem = link_.ActiveRecord();
    RecordItem = table.RecNo();
    MiddleItem = RecordItem + (colCount_ * rowCount_ - 1) / 2 - PanelIndex();
    if (SelectedItem != -1 && SelectedItem != RecordItem) table.SetRecNo(SelectedItem);
  });
  // Locked even when the data set failed: the unlock clears it again.
  if (MiddleItem == -1) MiddleItem = 0;
}

void TDBCtrlGrid::RestorePlace() {
  if (!Locked()) return;
  IgnoringErrors([&] {
    if (!link_.Active() || MiddleItem < 1) return;
    platform::db::Table& table = *link_.DataSet();
    // Centring the middle record brings back the page; the active cell then
    // brings back the current record on it.
    table.SetRecNo(MiddleItem);
    link_.SetActiveRecord(ActiveItem);
    if (table.RecNo() != RecordItem) link_.SetActiveRecord(ActiveItem + RecordItem - table.RecNo());
  });
  ClearLockPanel();
}

void TDBCtrlGrid::UnLockPanel() { RestorePlace(); }

void TDBCtrlGrid::UnLckPanel() {
  if (Locked()) {
    IgnoringErrors([&] {
      if (!link_.Active()) return;
      const int recNo = link_.DataSet()->RecNo();
      SetSelectedItem(recNo, recNo + MiddleItem - RecordItem);
    });
  }
  RestorePlace();
}

void TDBCtrlGrid::UnLckClrPanel() {
  UnLckPanel();
  ClearSelectedItems();
}

void TDBCtrlGrid::ClearLockPanel() {
  const bool wasLocked = Locked() || holdsUILock_;
  RecordItem = MiddleItem = ActiveItem = -1;
  if (holdsUILock_) {
    holdsUILock_ = false;
    core::UnlockUI();
  }
  if (wasLocked) FullInvalidate();
}

void TDBCtrlGrid::ReloadPanel() {
  LockPanel();
  IgnoringErrors([&] {
    platform::db::Table* table = link_.DataSet();
    if (!table) return;
    table->Close();
    table->Open();
  });
  UnLockPanel();
  IgnoringErrors([&] {
    if (link_.Active()) link_.DataSet()->First();
  });
  ClearSelectedItems();
}

}  // namespace ui
