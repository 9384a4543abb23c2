#pragma once
// The layouts of the four tables: albums ("master") and songs in the library
// file, the play queue ("playlist") and the stations ("Radio").

#include <QString>

#include "platform/db/table_def.h"

namespace platform::db {
class Table;
}

namespace ui {

const platform::db::TableDef& MasterTableDef();
const platform::db::TableDef& SongsTableDef();
// "position", then the 37 fields of "songs" in their order: song field i is
// queue field i + 1.
const platform::db::TableDef& PlaylistTableDef();
const platform::db::TableDef& RadioTableDef();

// The order each table opens in.
inline constexpr const char* kMasterDefaultIndex = "album, artist";
inline constexpr const char* kSongsDefaultIndex = "filesorting";
inline constexpr const char* kPlaylistDefaultIndex = "position";
inline constexpr const char* kRadioDefaultIndex = "Name";

// The layout version written into every file; a file with a higher one was
// made by a newer program and is never changed.
inline constexpr int kLayoutVersion = 1;

// Sets the 37 song fields of the row being edited in To from the current row
// of From; either table may be "songs" or "playlist" (fields are matched by
// their place in the song layout, not by position in the table).
void CopySongFields(const platform::db::Table& from, platform::db::Table& to);

}  // namespace ui
