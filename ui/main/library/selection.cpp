// The selection walk over the album, song and queue grids, and the album
// look-up under every key scheme.

#include "ui/main/library/selection.h"

#include <QSet>

#include "core/message_pump.h"
#include "media/tags/album_key.h"
#include "media/tags/tag_facade.h"
#include "ui/main/window/main_form.h"

namespace ui {

std::optional<QStringList> SelectedAlbums;
int SelectedAlbumCount = 0;
std::optional<QStringList> SelectedSongs;
int SelectedSongCount = 0;

namespace {

using platform::db::Filter;
using platform::db::Table;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");

// The album the song grid showed when the album walk began: its selected
// record numbers are rows of that album alone. Empty when the song table was
// not filtered to one album.
QString songGridAlbum;

// Field of the rows Grid has selected (unless UseSelection is off), in the
// order they were selected; of every row when nothing is selected and All is
// set, else of the current row. A record number the table does not have is
// skipped: moving there would land on the last row once more. A value is
// listed once, so no row is worked on twice.
QStringList CollectSelected(TDBCtrlGrid* grid, Table& table, const QString& field, bool all,
                            bool useSelection = true) {
  QStringList values;
  QSet<QString> seen;
  const auto take = [&] {
    const QString value = table.AsString(field);
    if (value.isEmpty() || seen.contains(value)) return;
    seen.insert(value);
    values << value;
  };
  if (!table.Active()) return values;
  if (useSelection && grid->SelectedCount() > 0) {
    const core::TIntegerList& items = grid->SelectedItems();
    for (int i = 0; i < items.Count(); ++i) {
      const int recNo = items[i];
      if (recNo < 1 || recNo > table.RecordCount()) continue;
      table.SetRecNo(recNo);
      take();
    }
  } else if (all) {
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
      table.SetRecNo(recNo);
      take();
    }
  } else if (table.RecNo() > 0) {
    take();
  }
  return values;
}

// The key of the one album the song table is filtered to; empty when it is
// not filtered to one album.
QString FilteredAlbumKey(const Table& songs) {
  if (!songs.Filtered()) return {};
  const Filter& f = songs.FilterExpression();
  if (f.Operator() != Filter::Op::Equal || f.FieldName().compare(kAlbumIndex, Qt::CaseInsensitive) != 0) return {};
  return f.Values().value(0).toString();
}

// The song table is filtered to exactly the album with Key.
bool SongsFilteredTo(const Table& songs, const QString& key) {
  const QString filtered = FilteredAlbumKey(songs);
  return !filtered.isEmpty() && filtered.compare(key, Qt::CaseInsensitive) == 0;
}

bool HasValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::QVariantList) return !value.toList().isEmpty();
  return !value.toString().isEmpty();
}

}  // namespace

// ---- the album walk -------------------------------------------------------------------------------

void TForm1::BeginAlbumSelection() {
  RestoreTableOrders();
  songGridAlbum = FilteredAlbumKey(Data.ACRTable2);
  DBCtrlGrid1->LockPanel();
  SelectedAlbums = CollectSelected(DBCtrlGrid1, Data.ACRTable1, kAlbumIndex, false);
  SelectedAlbumCount = int(SelectedAlbums->size());
}

bool TForm1::GotoSelectedAlbum(int Index) {
  if (!SelectedAlbums || SelectedAlbumCount == 0 || Index < 0 || Index >= SelectedAlbums->size()) return false;
  const QString key = SelectedAlbums->at(Index);
  if (!Data.ACRTable1.Locate(kAlbumIndex, key, platform::db::loCaseInsensitive)) {
    // The album is gone (an operation deleted it): none of its songs is
    // walked, and the song table keeps its filter, so the caller's steps land
    // on nothing of another album.
    DBCtrlGrid2->LockPanel();
    SelectedSongs.emplace();
    SelectedSongCount = 0;
    return false;
  }
  Data.ACRTable2.SetFilter(Filter::Equal(kAlbumIndex, key));
  Data.ACRTable2.SetFiltered(true);
  BeginSongSelection();
  return true;
}

void TForm1::EndAlbumSelection() {
  RestoreTableOrders();
  DBCtrlGrid1->UnLckPanel();
  SelectedAlbums.reset();
  SelectedAlbumCount = 0;
  songGridAlbum.clear();
}

void TForm1::DeleteAlbumIfEmpty() {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  if (!albums.Active() || !songs.Active() || albums.RecNo() == 0 || !songs.IsEmpty()) return;
  // Only the album the songs are filtered to: after a locate that found
  // nothing the album table stands on some other album, whose songs were not
  // counted.
  if (!SongsFilteredTo(songs, albums.AsString(kAlbumIndex))) return;
  albums.Delete();
}

// ---- the song walk ----------------------------------------------------------------------------------

void TForm1::BeginSongSelection() {
  DBCtrlGrid2->LockPanel();
  // Inside an album walk the song grid's selection counts only for the album
  // it was made in: record numbers of one album name other songs in another.
  // Any other album is walked whole.
  const bool ownSelection = !SelectedAlbums || SongsFilteredTo(Data.ACRTable2, songGridAlbum);
  SelectedSongs = CollectSelected(DBCtrlGrid2, Data.ACRTable2, kFileName, true, ownSelection);
  SelectedSongCount = int(SelectedSongs->size());
  if (GotoSelectedSong(0) && TAGInfo) TAGInfo->SetFilename(Data.ACRTable2.AsString(kFileName));
}

bool TForm1::GotoSelectedSong(int Index) {
  if (!SelectedSongs || Index < 0 || Index >= SelectedSongs->size()) return false;
  const bool found = Data.ACRTable2.Locate(kFileName, SelectedSongs->at(Index), platform::db::loCaseInsensitive);
  RestoreTableOrders();
  return found;
}

void TForm1::EndSongSelection() {
  RestoreTableOrders();
  DBCtrlGrid2->UnLckClrPanel();
  core::ProcessPendingMessages();
  SelectedSongs.reset();
  SelectedSongCount = 0;
}

// ---- the play-queue walk ------------------------------------------------------------------------

void TForm1::BeginQueueSelection() {
  DBCtrlGrid3->LockPanel();
  SelectedSongs = CollectSelected(DBCtrlGrid3, Data.ACRTable3, kFileName, true);
  SelectedSongCount = int(SelectedSongs->size());
  GotoSelectedQueueSong(0);
}

bool TForm1::GotoSelectedQueueSong(int Index) {
  if (!SelectedSongs || Index < 0 || Index >= SelectedSongs->size()) return false;
  const bool found = Data.ACRTable3.Locate(kFileName, SelectedSongs->at(Index), platform::db::loCaseInsensitive);
  RestoreTableOrders();
  return found;
}

void TForm1::EndQueueSelection() {
  DBCtrlGrid3->UnLckPanel();
  DBCtrlGrid3->FullInvalidate();
  SelectedSongs.reset();
  SelectedSongCount = 0;
}

// ---- the album look-up ----------------------------------------------------------------------------

bool TForm1::LocateAlbum(const QString& KeyField, const core::TTAGRec& Tag, platform::db::LocateOptions Options) {
  bool found = false;
  for (const QString& key : media::tags::AlbumIndexLookupKeys(Tag)) {
    found = Data.ACRTable1.Locate(KeyField, key, Options);
    if (found) break;
  }
  RestoreTableOrders();
  return found;
}

void TForm1::FindAlbumIndex(const QString& KeyField, const core::TTAGRec& Tag, const QString& ResultFields,
                            QVariant& Value) {
  QStringList fields;
  for (const QString& f : ResultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) fields << f.trimmed();
  Value = QVariant();
  for (const QString& key : media::tags::AlbumIndexLookupKeys(Tag)) {
    const QVariant found = Data.ACRTable1.Lookup({KeyField}, {key}, fields);
    if (HasValue(found)) {
      Value = found;
      break;
    }
  }
  RestoreTableOrders();
}

std::vector<int> ChosenRecords(TDBCtrlGrid* grid, const platform::db::Table& table, bool all) {
  std::vector<int> rows;
  const core::TIntegerList& items = grid->SelectedItems();
  if (all && grid->SelectedItem == -1) {
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) rows.push_back(recNo);
  } else if (items.Count() > 0) {
    for (int i = 0; i < items.Count(); ++i) {
      if (items[i] >= 1 && items[i] <= table.RecordCount()) rows.push_back(items[i]);
    }
  } else if (grid->SelectedItem >= 1 && grid->SelectedItem <= table.RecordCount()) {
    rows.push_back(grid->SelectedItem);
  } else if (table.RecNo() > 0) {
    rows.push_back(table.RecNo());
  }
  return rows;
}

}  // namespace ui
