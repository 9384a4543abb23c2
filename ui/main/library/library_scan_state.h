#pragma once
// What one library scan keeps while the walk runs: the file names the library
// already holds, the tag readers and the open transaction.

#include <QSet>
#include <QString>
#include <memory>

#include "platform/db/filter.h"
#include "platform/db/transaction.h"
#include "ui/main/library/tag_read_pool.h"

namespace ui {

struct LibraryScanState {
  // Every song row's file name when the scan started, and the files the scan
  // added since: a file in it is skipped (compared exactly).
  QSet<QString> knownFiles;
  std::unique_ptr<TagReadPool> pool;
  std::unique_ptr<platform::db::Transaction> transaction;
  // The user's album filter, off for the scan so every album is seen.
  platform::db::Filter albumFilter;
  bool albumFiltered = false;
  // The folder whose files were last looked at, and whether it is skipped.
  QString checkedFolder;
  bool folderSkipped = false;
  bool controlsDisabled = false;  // the album and song tables' controls, until the end
  bool failed = false;            // the library could not be written; the walk stops
  bool cancelled = false;         // the user stopped the scan ("014")
};

// Rows written between two commits of a scan.
inline constexpr int kScanCommitRows = 500;
// Files read ahead of the rows written, per worker.
inline constexpr int kScanQueuePerWorker = 16;

}  // namespace ui
