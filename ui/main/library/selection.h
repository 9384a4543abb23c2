#pragma once
// The lists of one selection walk. Every operation on the selected albums and
// songs walks them the same way (TForm1's Begin/Goto/End members in
// selection.cpp): by album key and file name, never by grid position, so the
// operation may add, delete, re-sort and re-filter rows while it walks. One
// walk at a time for the whole program: a second Begin replaces the list.

#include <QStringList>
#include <optional>
#include <vector>

namespace platform::db {
class Table;
}

namespace ui {

class TDBCtrlGrid;

// The record numbers a command of Grid acts on: its selection in the order it
// was made; every row in table order when All and the grid has no anchor;
// else the anchor, or the current row.
std::vector<int> ChosenRecords(TDBCtrlGrid* grid, const platform::db::Table& table, bool all);

// Album keys ("albumindex") of the album walk; empty optional outside a walk.
extern std::optional<QStringList> SelectedAlbums;
extern int SelectedAlbumCount;  // 0 when no walk is open
// Full file names of the song or the play-queue walk (one list for both).
extern std::optional<QStringList> SelectedSongs;
extern int SelectedSongCount;  // 0 when no walk is open

}  // namespace ui
