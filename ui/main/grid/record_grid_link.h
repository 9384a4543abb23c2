#pragma once
// The link between a record grid and its data set: which page of records the
// grid shows (the record number in cell 0 and the number of cells) and in
// which cell the current record stands.
//
// How the page follows the cursor, so that a grid's lock and unlock steps
// land where they started:
// - SetActiveRecord makes a cell's record current and keeps the page.
// - A step of the cursor (Next, Prior, MoveBy) scrolls the page just enough
//   to show the new current record.
// - A jump (SetRecNo, Locate, a bookmark, First, Last) centres the page on it.
// - The page never starts past the point where it would show fewer records
//   than it has cells (unless the data set is shorter than the page).

#include <functional>
#include <vector>

#include "platform/db/table.h"

namespace ui {

// A data set as the grids see it: the table and a switch that detaches every
// grid without closing the table.
class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(platform::db::Table* dataSet) : dataSet_(dataSet) {}
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  platform::db::Table* DataSet() const { return dataSet_; }
  void SetDataSet(platform::db::Table* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // For links: told when the table or the switch changes.
  int AddObserver(std::function<void()> observer);
  void RemoveObserver(int id);

 private:
  void Changed();

  platform::db::Table* dataSet_ = nullptr;
  bool enabled_ = true;
  std::vector<std::pair<int, std::function<void()>>> observers_;
  int nextObserver_ = 1;
};

class TDBCtrlGridLink {
 public:
  // Changed is called after every change the grid must show, with what the
  // table reported (DataSet for a change of source or page).
  explicit TDBCtrlGridLink(std::function<void(platform::db::DataChange)> changed);
  ~TDBCtrlGridLink();
  TDBCtrlGridLink(const TDBCtrlGridLink&) = delete;
  TDBCtrlGridLink& operator=(const TDBCtrlGridLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  // The table, or null without a source.
  platform::db::Table* DataSet() const;
  // A source that is enabled and whose table is open.
  bool Active() const;

  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);

  // Record number shown in cell 0 (1 when the data set is empty).
  int FirstRecNo() const { return first_; }
  // Records on the page: 0 when inactive, 1 for an empty data set (its one
  // empty panel), else up to BufferCount.
  int RecordCount() const;
  // The data set holds no row.
  bool Empty() const;
  // The current record's cell, 0 when there is none.
  int ActiveRecord() const;
  // Makes the record of cell Index current (clamped to the page); the page stays.
  void SetActiveRecord(int index);
  // Shows the page that starts at First (clamped) with RecNo current; a
  // RecNo off that page moves the page just enough to show it.
  void SetPage(int first, int recNo);
  int RecNoOfCell(int index) const { return first_ + index; }

 private:
  void Attach();
  void Detach();
  void DataChanged(platform::db::DataChange change);
  int LastFirst() const;
  void Clamp();
  void ShowCurrent(bool centre);

  std::function<void(platform::db::DataChange)> changed_;
  TDataSource* source_ = nullptr;
  int sourceObserver_ = 0;
  platform::db::Table* table_ = nullptr;
  platform::db::Table::ListenerId tableListener_ = 0;
  int bufferCount_ = 1;
  int first_ = 1;
  bool placing_ = false;  // the link itself moves the cursor: keep the page
};

}  // namespace ui
