// The library after organize moved a song's file: its row names the new
// file and takes the album key the moved file gives (the default key holds
// the folder's name), its album follows, and so do the queue rows of the
// file. Rows of files that organize replaced or deleted go.

#include "core/file_operations.h"
#include "core/message_pump.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "platform/db/filter.h"
#include "ui/main/player/player_info.h"
#include "ui/main/organize/whole_song_table.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/organize/organize_rows.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");
const QString kDirectory = QStringLiteral("directory");

}  // namespace

void TForm1::StopPlayerForFiles(const QStringList& files) {
  if (!AudioPlayer || AudioPlayer->Status == media::playback::daStopped || files.isEmpty()) return;
  if (files.contains(AudioPlayer->Filename())) HeaderPlayerStopPlaying(false);
}

void TForm1::DropSongRowOf(const QString& file) {
  Table& songs = Data.ACRTable2;
  try {
    WholeSongTable whole(Data.ACRTable1, songs);
    if (songs.Locate(kFileName, file)) DeleteSongRecord(songs.AsString(kAlbumIndex));
  } catch (const platform::db::DbError& e) {
    qWarning("organize rows: %s", e.what());
  }
}

bool TForm1::DropMovedSong(const QString& FileName, const QString& AlbumKey) {
  Q_UNUSED(AlbumKey);
  StopPlayerForFiles({FileName});
  const bool gone = core::RemoveFile(FileName);
  // Every file that went takes its row along, whatever its album.
  if (gone) DropSongRowOf(FileName);
  return gone;
}

QString TForm1::FollowMovedSong(const QString& source, const QString& target, bool removeRow) {
  Table& songs = Data.ACRTable2;
  try {
    if ((songs.RecNo() <= 0 || songs.AsString(kFileName) != source) && !songs.Locate(kFileName, source)) {
      OrganizeNotDone << core::ShownFileName(target) + QStringLiteral(": moved, but its song is not in the library");
      return {};
    }
    const QString oldKey = songs.AsString(kAlbumIndex);
    if (removeRow) {
      DeleteSongRecord(oldKey);
      core::ProcessPendingMessages();
      return {};
    }
    TAGInfo->ReadFilename(target);
    const QString fileKey = TAGInfo->TAG().albumindex;
    const QString key = fileKey.isEmpty() ? oldKey : fileKey;
    songs.Edit();
    songs.SetValue(kFileName, target);
    songs.SetValue(kAlbumIndex, key);
    songs.Post();
    // The run pumps the window's events before the next file.
    return key;
  } catch (const platform::db::DbError& e) {
    qWarning("organize rows: %s", e.what());
    if (songs.Modified()) songs.Cancel();
    OrganizeNotDone << core::ShownFileName(target) +
                           QStringLiteral(": moved, but the library could not follow (%1)").arg(e.Message());
    return {};
  }
}

void TForm1::FollowMovedAlbum(const QString& oldKey, const QList<QPair<QString, QString>>& moved) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  try {
    if ((albums.RecNo() <= 0 || albums.AsString(kAlbumIndex) != oldKey) && !albums.Locate(kAlbumIndex, oldKey)) return;
    const QVariantList values = organize::CopyRow(albums.FieldCount(), [&](int i) { return albums.Value(i); });
    const bool songsLeft = songs.StoredRowExists(kAlbumIndex, oldKey);
    bool renamed = false;
    for (const auto& [key, folder] : moved) {
      if (key == oldKey) {
        albums.Edit();
        albums.SetValue(kDirectory, folder);
        albums.Post();
        continue;
      }
      // The songs joined an album that is there already.
      if (albums.StoredRowExists(kAlbumIndex, key)) continue;
      if (!songsLeft && !renamed) {
        // The whole album moved: its row takes the new key and folder.
        if (!albums.Locate(kAlbumIndex, oldKey)) continue;
        albums.Edit();
        albums.SetValue(kAlbumIndex, key);
        albums.SetValue(kDirectory, folder);
        albums.Post();
        renamed = true;
        continue;
      }
      // Part of the album moved: a row of its own for the new place.
      albums.Append();
      for (int i = 0; i < int(values.size()); ++i) albums.SetValue(i, values.at(i));
      albums.SetValue(kAlbumIndex, key);
      albums.SetValue(kDirectory, folder);
      albums.Post();
    }
    if (!songsLeft && !renamed && albums.Locate(kAlbumIndex, oldKey)) albums.Delete();
  } catch (const platform::db::DbError& e) {
    qWarning("organize rows: %s", e.what());
    if (albums.Modified()) albums.Cancel();
    OrganizeNotDone << core::ShownFileName(moved.value(0).second) +
                           QStringLiteral(": moved, but its album could not follow (%1)").arg(e.Message());
  }
}

void TForm1::FollowMovedQueueRows(const QHash<QString, QString>& moved, const QHash<QString, QString>& keys) {
  Table& queue = Data.ACRTable3;
  if (!queue.Active() || moved.isEmpty()) return;
  try {
    const int recNo = queue.RecNo();
    queue.DisableControls();
    for (queue.First(); !queue.Eof() && queue.RecNo() > 0; queue.Next()) {
      const auto at = moved.constFind(queue.AsString(kFileName));
      if (at == moved.constEnd()) continue;
      queue.Edit();
      queue.SetValue(kFileName, at.value());
      if (keys.contains(at.value())) queue.SetValue(kAlbumIndex, keys.value(at.value()));
      queue.Post();
    }
    if (recNo > 0) queue.SetRecNo(recNo);
    queue.EnableControls();
  } catch (const platform::db::DbError& e) {
    qWarning("organize queue rows: %s", e.what());
    if (queue.Modified()) queue.Cancel();
    queue.EnableControls();
  }
  // The song prepared to follow may be one of them.
  if (AudioPlayInfo) AudioPlayInfo->RefreshPreparedNext();
}

}  // namespace ui
