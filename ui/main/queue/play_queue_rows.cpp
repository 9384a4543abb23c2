// The numbering of the play queue's rows.

#include "ui/main/queue/play_queue_rows.h"

#include <algorithm>

#include "platform/db/table.h"

namespace ui {

namespace {

// The name of the column that orders the queue; every function here reads or writes it.
const QString kPosition = QStringLiteral("position");

// Leaves the cursor on record recNo. Callers that walk the table rely on this, and the cursor is
// not restored afterwards.
void SetPosition(platform::db::Table& queue, int recNo, int position) {
  queue.SetRecNo(recNo);
  queue.Edit();
  queue.SetValue(kPosition, position);
  queue.Post();
}

}  // namespace

// An inactive table gives an empty list. Controls are disabled while the cursor walks records
// 1..RecordCount, so the bound grids are not repainted at each step.
QList<int> QueuePositions(platform::db::Table& queue) {
  QList<int> positions;
  if (!queue.Active()) return positions;
  const int recNo = queue.RecNo();
  queue.DisableControls();
  for (int r = 1; r <= queue.RecordCount(); ++r) {
    queue.SetRecNo(r);
    positions << queue.Value(kPosition).toInt();
  }
  // A cursor that stood on no record (RecNo 0 or below) is not moved back.
  if (recNo > 0) queue.SetRecNo(recNo);
  queue.EnableControls();
  return positions;
}

int LastQueuePosition(platform::db::Table& queue) {
  const QList<int> positions = QueuePositions(queue);
  // The result is clamped at 0, so a queue holding only positions {-3, -1} gives 0, the same as an
  // empty queue.
  return positions.isEmpty() ? 0 : std::max(0, *std::max_element(positions.begin(), positions.end()));
}

int RenumberQueue(platform::db::Table& queue, int playing) {
  const QList<int> positions = QueuePositions(queue);
  const int count = int(positions.size());
  bool numbered = true;
  // If the positions are already 1..n in order, nothing is written and playing is returned
  // unchanged.
  for (int i = 0; i < count && numbered; ++i) numbered = positions[i] == i + 1;
  if (numbered) return playing;
  const int playingRow = positions.indexOf(playing);  // -1 when no row plays
  queue.DisableControls();
  try {
    // Ascending positions of at least 1 hold k or more at record k, so going
    // up frees each number before it is given. Others go out of the way first.
    if (count > 0 && *std::min_element(positions.begin(), positions.end()) < 1) {
      // For example, positions {0, 2, 5} give above = 6. Records 3, 2 and 1 become 9, 8 and 7, so
      // table order is kept, and the next loop then writes 1, 2 and 3.
      const int above = *std::max_element(positions.begin(), positions.end()) + 1;
      for (int r = count; r >= 1; --r) SetPosition(queue, r, above + r);
    }
    for (int r = 1; r <= count; ++r) {
      queue.SetRecNo(r);
      if (queue.Value(kPosition).toInt() != r) SetPosition(queue, r, r);
    }
  } catch (...) {
    queue.EnableControls();
    throw;
  }
  queue.EnableControls();
  // With positions {0, 2, 5} and playing = 5, playingRow is 2, so the playing row's new position
  // is 3.
  return playingRow >= 0 ? playingRow + 1 : playing;
}

// Walking down from the last record and stopping at the first position at or below after assumes
// the positions ascend. For example, with positions 1..5, after = 2 and count = 3, rows 5, 4 and 3
// become 8, 7 and 6, which leaves 3..5 free.
void OpenQueueGap(platform::db::Table& queue, int after, int count) {
  if (count <= 0 || !queue.Active() || queue.IsEmpty()) return;
  queue.DisableControls();
  try {
    for (int r = queue.RecordCount(); r >= 1; --r) {
      queue.SetRecNo(r);
      const int position = queue.Value(kPosition).toInt();
      if (position <= after) break;
      SetPosition(queue, r, position + count);
    }
  } catch (...) {
    queue.EnableControls();
    throw;
  }
  queue.EnableControls();
}

// A pure calculation that needs no table. With positions {1, 2, 3, 4} and deleted {2, 3}: playing
// 4 gives 2, and playing 3 gives 1 (one row before it survives). A playing value of -1, or one no
// row holds, is returned as is.
int PlayingIndexAfterDelete(const QList<int>& positions, const QList<int>& deleted, int playing) {
  if (playing == -1 || !positions.contains(playing)) return playing;
  int before = 0;
  for (int position : positions) {
    if (position < playing && !deleted.contains(position)) ++before;
  }
  return deleted.contains(playing) ? before : before + 1;
}

}  // namespace ui
