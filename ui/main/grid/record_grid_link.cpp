/*
 * Keeps a grid's page of records (the record number in cell 0, up to BufferCount cells) in step
 * with a table's cursor. TDataSource holds the table and an enabled switch and calls its observers
 * on every change; each link observes its source, then drops the old table's listener and attaches
 * to the current table. Table changes come through DataChanged, which re-places the page and then
 * calls changed_. SetPage moves the cursor itself under placing_, so that listener leaves the page
 * alone and one Scroll change is reported afterwards.
 */
#include "ui/main/grid/record_grid_link.h"

#include <algorithm>

namespace ui {

using platform::db::DataChange;
using platform::db::Table;

// ---- TDataSource -------------------------------------------------------------------------------

void TDataSource::SetDataSet(Table* dataSet) {
  if (dataSet_ == dataSet) return;
  dataSet_ = dataSet;
  Changed();
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

int TDataSource::AddObserver(std::function<void()> observer) {
  // Ids start at 1 and only grow, so a removed id is never reused.
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void TDataSource::RemoveObserver(int id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void TDataSource::Changed() {
  const auto observers = observers_;  // an observer may remove itself
  for (const auto& [id, observer] : observers) observer();
}

// ---- TDBCtrlGridLink ---------------------------------------------------------------------------

TDBCtrlGridLink::TDBCtrlGridLink(std::function<void(DataChange)> changed) : changed_(std::move(changed)) {}

TDBCtrlGridLink::~TDBCtrlGridLink() {
  Detach();
  if (source_) source_->RemoveObserver(sourceObserver_);
}

void TDBCtrlGridLink::SetDataSource(TDataSource* source) {
  if (source_ == source) return;
  Detach();
  if (source_) source_->RemoveObserver(sourceObserver_);
  source_ = source;
  if (source_) {
    // The observer captures this; the destructor and the next SetDataSource remove it first.
    sourceObserver_ = source_->AddObserver([this] {
      Detach();
      Attach();
      if (changed_) changed_(DataChange::DataSet);
    });
  }
  Attach();
  if (changed_) changed_(DataChange::DataSet);
}

Table* TDBCtrlGridLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDBCtrlGridLink::Active() const { return source_ && source_->Enabled() && table_ && table_->Active(); }

void TDBCtrlGridLink::Attach() {
  table_ = DataSet();
  if (table_) tableListener_ = table_->AddListener([this](DataChange change) { DataChanged(change); });
  // A fresh table starts at record 1 and, when active, centres the page on the current record.
  first_ = 1;
  if (Active()) ShowCurrent(true);
}

void TDBCtrlGridLink::Detach() {
  if (table_) table_->RemoveListener(tableListener_);
  table_ = nullptr;
  tableListener_ = 0;
}

void TDBCtrlGridLink::SetBufferCount(int count) {
  count = std::max(1, count);
  if (count == bufferCount_) return;
  bufferCount_ = count;
  if (Active()) ShowCurrent(false);
}

bool TDBCtrlGridLink::Empty() const { return !Active() || table_->IsEmpty(); }

int TDBCtrlGridLink::RecordCount() const {
  if (!Active()) return 0;
  if (table_->IsEmpty()) return 1;
  // 10 records, first 8, buffer 6: 3 records on the page.
  return std::clamp(table_->RecordCount() - first_ + 1, 0, bufferCount_);
}

int TDBCtrlGridLink::ActiveRecord() const {
  if (!Active() || table_->IsEmpty()) return 0;
  const int recNo = table_->RecNo();
  if (recNo < 1) return 0;
  // Record 9 with first 7 stands in cell 2.
  return std::clamp(recNo - first_, 0, bufferCount_ - 1);
}

void TDBCtrlGridLink::SetActiveRecord(int index) {
  if (!Active() || table_->IsEmpty()) return;
  // An index past the last filled cell lands on that cell.
  const int last = std::max(0, RecordCount() - 1);
  SetPage(first_, first_ + std::clamp(index, 0, last));
}

void TDBCtrlGridLink::SetPage(int first, int recNo) {
  if (!Active()) return;
  first_ = first;
  Clamp();
  if (table_->IsEmpty()) return;
  placing_ = true;
  // placing_ is cleared on failure too, so later table changes are not dropped; the error still
  // goes to the caller.
  try {
    if (table_->RecNo() != recNo) table_->SetRecNo(recNo);
  } catch (...) {
    placing_ = false;
    throw;
  }
  placing_ = false;
  ShowCurrent(false);
  if (changed_) changed_(DataChange::Scroll);
}

// 10 records, buffer 6: the page starts at 5 at most; 4 records: 1.
int TDBCtrlGridLink::LastFirst() const { return Active() ? std::max(1, table_->RecordCount() - bufferCount_ + 1) : 1; }

void TDBCtrlGridLink::Clamp() { first_ = std::clamp(first_, 1, LastFirst()); }

void TDBCtrlGridLink::ShowCurrent(bool centre) {
  const int recNo = table_->RecNo();
  if (recNo >= 1) {
    if (centre) {
      // Buffer 6 and record 9: first 7, so record 9 stands in cell 2 before clamping.
      first_ = recNo - (bufferCount_ - 1) / 2;
    } else if (recNo < first_) {
      first_ = recNo;
    } else if (recNo > first_ + bufferCount_ - 1) {
      first_ = recNo - bufferCount_ + 1;
    }
  }
  Clamp();
}

void TDBCtrlGridLink::DataChanged(DataChange change) {
  if (placing_) return;  // SetPage tells once it is done
  if (!Active()) {
    first_ = 1;
  } else if (change == DataChange::Active) {
    first_ = 1;
    ShowCurrent(false);
  } else {
    ShowCurrent(change == DataChange::Jump);
  }
  if (changed_) changed_(change);
}

}  // namespace ui
