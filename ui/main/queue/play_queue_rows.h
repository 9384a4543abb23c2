#pragma once
// The numbering of the play queue's rows. The queue is ordered by its unique
// "position"; the commands keep the positions 1..n in table order, so a row's
// position is its record number and a new row at the end never meets a
// taken one.

#include <QList>

namespace platform::db {
class Table;
}

namespace ui {

// The positions of the queue's rows in table order.
QList<int> QueuePositions(platform::db::Table& queue);
// The highest position, 0 for an empty queue.
int LastQueuePosition(platform::db::Table& queue);
// Numbers the rows 1..n in table order (the order stays). Playing is the
// position of the row playing; the result is that row's new position (-1
// and positions no row holds stay as they are).
int RenumberQueue(platform::db::Table& queue, int playing = -1);
// Every row after position After moves Count places on, from the last row
// down so no row is given a position another still holds.
void OpenQueueGap(platform::db::Table& queue, int after, int count);
// Where the song playing (position Playing of the old Positions) stands once
// the rows at Deleted are gone and the rest renumbered 1..n. When it was one
// of them, the position of the row before it (0 when none): the row after it
// plays next.
int PlayingIndexAfterDelete(const QList<int>& positions, const QList<int>& deleted, int playing);

}  // namespace ui
