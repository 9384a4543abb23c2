// One song of a tag edit: the record built from the open editors, written
// into the file while the player has let go of it, then the file's play-queue
// rows, the song row, its album row (the same album taking the new values, or
// a new album when the key changed) and an old album left without songs,
// whose pictures follow the new album name. A file that was not written
// changes no row.

#include <QFileInfo>

#include "core/message_pump.h"
#include "core/native_names.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "ui/main/library/selection.h"
#include "ui/main/library/song_row_values.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/tag_edit/tag_write_failure.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/edit_songs_snapshot.h"
#include "ui/operations/tag_editor/edited_tags.h"

namespace ui {

namespace {

using platform::db::Table;
namespace te = tag_editor;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");
const QString kDirectory = QStringLiteral("directory");

te::TagStripSettings StripSettings() {
  const SettingsValues& s = SettingsValues::Instance();
  te::TagStripSettings strips;
  strips.showPerformer = s.Boolean(QStringLiteral("SettingsPlayTAGPerformer"));
  strips.showConductor = s.Boolean(QStringLiteral("SettingsPlayTAGConductor"));
  strips.showComposer = s.Boolean(QStringLiteral("SettingsPlayTAGComposer"));
  strips.removeLyrics = s.Boolean(QStringLiteral("SettingsPlayTAGLyrics"));
  strips.removeOtherTags = s.Boolean(QStringLiteral("SettingsPlayTAGOther"));
  strips.removeAlbumArt = s.Boolean(QStringLiteral("SettingsPlayTAGArt"));
  return strips;
}

te::AlbumRowValues ReadAlbumRow(const Table& albums) {
  te::AlbumRowValues row;
  row.genre = albums.AsString(QStringLiteral("genre"));
  row.mood = albums.AsString(QStringLiteral("mood"));
  row.groups = albums.AsString(QStringLiteral("groups"));
  row.years = albums.AsString(QStringLiteral("years"));
  row.conductor = albums.AsString(QStringLiteral("conductor"));
  row.composer = albums.AsString(QStringLiteral("composer"));
  row.performer = albums.AsString(QStringLiteral("performer"));
  row.released = albums.AsString(QStringLiteral("released"));
  row.artist = albums.AsString(QStringLiteral("artist"));
  row.rating = int(albums.AsInteger(QStringLiteral("rating")));
  row.albumindex = albums.AsString(kAlbumIndex);
  row.album = albums.AsString(QStringLiteral("album"));
  row.discs = albums.AsString(QStringLiteral("discs"));
  return row;
}

void WriteAlbumRow(Table& albums, const te::AlbumRowValues& row) {
  albums.SetValue(QStringLiteral("genre"), row.genre);
  albums.SetValue(QStringLiteral("mood"), row.mood);
  albums.SetValue(QStringLiteral("groups"), row.groups);
  albums.SetValue(QStringLiteral("years"), row.years);
  albums.SetValue(QStringLiteral("conductor"), row.conductor);
  albums.SetValue(QStringLiteral("composer"), row.composer);
  albums.SetValue(QStringLiteral("performer"), row.performer);
  albums.SetValue(QStringLiteral("released"), row.released);
  albums.SetValue(QStringLiteral("artist"), row.artist);
  albums.SetValue(QStringLiteral("rating"), row.rating);
  albums.SetValue(kAlbumIndex, row.albumindex);
  albums.SetValue(QStringLiteral("album"), row.album);
  albums.SetValue(QStringLiteral("discs"), row.discs);
}

// The facade's strip options for one write, put back afterwards.
class FacadeOptions {
 public:
  FacadeOptions(media::tags::TVELQTag& tag, bool removePicture, bool removeUnused)
      : tag_(tag), picture_(tag.RemovePICT()), unused_(tag.RemoveUnUsed()) {
    tag.SetRemovePICT(removePicture);
    tag.SetRemoveUnUsed(removeUnused);
  }
  ~FacadeOptions() {
    tag_.SetRemovePICT(picture_);
    tag_.SetRemoveUnUsed(unused_);
  }
  FacadeOptions(const FacadeOptions&) = delete;
  FacadeOptions& operator=(const FacadeOptions&) = delete;

 private:
  media::tags::TVELQTag& tag_;
  bool picture_, unused_;
};

}  // namespace

bool TForm1::ApplyEditedTags(const QString& FileName, bool Multi, int Mode) {
  if (!TAGInfo || !EditSongs1) return false;
  if (LibraryReadOnly()) {
    TagEditNotWritten << core::ShownFileName(FileName) + QStringLiteral(": the library can only be read");
    return false;
  }
  if (!core::IsRegularFilePath(FileName)) {
    TagEditNotWritten << core::ShownFileName(FileName) + QStringLiteral(": the file is gone");
    return false;
  }
  TAGInfo->ReadFilename(FileName);
  const core::TTAGRec fileRecord = TAGInfo->TAG();

  // The player lets go of the file for the write and keeps its place.
  media::playback::TBassPlayer* player = AudioPlayer.get();
  const bool playing = player && player->Status != media::playback::daStopped && player->Filename() == FileName;
  if (playing) player->StopPlaying();
  core::ProcessPendingMessages();

  const te::EditorSnapshot snapshot = TakeEditorSnapshot(*EditSongs1);
  const te::FileNameChoice choice =
      EditFilename1 ? TakeFileNameChoice(*EditFilename1, EditFilename1->Tag, SelectedSongCount) : te::FileNameChoice{};
  const te::EditedTags edited = te::BuildEditedTags(snapshot, static_cast<te::ApplyMode>(Mode == 1 ? 1 : 0), Multi,
                                                    choice, StripSettings(), fileRecord);

  // An edit that changes nothing leaves the file as it is, byte for byte.
  bool written = !edited.writeNeeded;
  if (edited.writeNeeded) {
    FacadeOptions options(*TAGInfo, edited.removePicture, edited.removeUnused);
    written = TAGInfo->WriteTAG(edited.New);
  }
  const core::TTAGRec New = TAGInfo->TAG();
  if (playing) player->StartPlaying();
  // The song prepared to follow may be this file; it is read again when it starts.
  if (AudioPlayInfo) AudioPlayInfo->RefreshPreparedNext();
  if (PLAYInfo && PLAYInfo->Filename() == FileName) PLAYInfo->ReadFilename(FileName);
  core::ProcessPendingMessages(true);

  if (!written) {
    // The file kept its tags, so the rows keep theirs.
    TagEditNotWritten << core::ShownFileName(FileName) + QStringLiteral(": ") + TagWriteFailureReason(FileName);
    return false;
  }
  UpdateRowsAfterTagEdit(FileName, New, edited.changed);
  core::ProcessPendingMessages();
  return true;
}

void TForm1::UpdateQueueRowsAfterTagEdit(const QString& FileName, const core::TTAGRec& New) {
  Table& queue = Data.ACRTable3;
  if (!queue.Active()) return;
  const int recNo = queue.RecNo();
  bool walked = false;
  try {
    if (!queue.StoredRowExists(kFileName, FileName)) return;
    queue.DisableControls();
    walked = true;
    // Every row of the file (a song may be queued more than once); each keeps its position and creation.
    for (queue.First(); !queue.Eof() && queue.RecNo() > 0; queue.Next()) {
      if (queue.AsString(kFileName) != FileName) continue;
      const QString key = New.albumindex.isEmpty() ? queue.AsString(kAlbumIndex) : New.albumindex;
      const QVariant created = queue.Value(QStringLiteral("created"));
      queue.Edit();
      SetQueueRowSongValues(queue, New, key, FileName);
      queue.SetValue(QStringLiteral("created"), created);
      queue.Post();
    }
  } catch (const platform::db::DbError& e) {
    qWarning("tag edit queue rows: %s", e.what());
    IgnoringErrors([&] {
      if (queue.Modified()) queue.Cancel();
    });
    TagEditNotWritten << core::ShownFileName(FileName) +
                             QStringLiteral(": written, but the play queue could not follow (%1)").arg(e.Message());
  }
  if (!walked) return;
  IgnoringErrors([&] {
    if (recNo > 0) queue.SetRecNo(recNo);
  });
  queue.EnableControls();
}

void TForm1::UpdateRowsAfterTagEdit(const QString& FileName, const core::TTAGRec& New,
                                    const te::EditorFieldSet& changed) {
  // The queue shows the file as it is now, also a song the library does not hold.
  UpdateQueueRowsAfterTagEdit(FileName, New);
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  try {
    // The song's own row, by its exact name.
    if (songs.RecNo() <= 0 || songs.AsString(kFileName) != FileName) {
      if (!songs.Locate(kFileName, FileName)) {
        TagEditNotWritten << core::ShownFileName(FileName) +
                                 QStringLiteral(": written, but the song is not in the library any more");
        return;
      }
    }
    platform::db::Transaction transaction(Data.ACRDatabase1);
    const QString oldKey = songs.AsString(kAlbumIndex);
    // An empty key would leave the song in no album: it stays in its own.
    const QString newKey = New.albumindex.isEmpty() ? oldKey : New.albumindex;

    bool onOldAlbum = albums.RecNo() > 0 && albums.AsString(kAlbumIndex) == oldKey;
    if (!onOldAlbum) onOldAlbum = albums.Locate(kAlbumIndex, oldKey, platform::db::loCaseInsensitive);
    const QString oldDir = onOldAlbum ? albums.AsString(kDirectory) : QString();
    if (onOldAlbum && newKey != oldKey) {
      if (!albums.StoredRowExists(kAlbumIndex, newKey)) {
        // A new album beside the old one: its folder, picture and organized flag.
        const int middle = DBCtrlGrid1->MiddleItem;
        const int record = DBCtrlGrid1->RecordItem;
        const QByteArray image = albums.AsBytes(QStringLiteral("image"));
        const bool organized = albums.AsBoolean(QStringLiteral("organized"));
        albums.Append();
        SetAlbumRowValues(albums, New, newKey, oldDir, te::AlbumRowArtist(New), organized);
        if (!image.isEmpty()) albums.SetValue(QStringLiteral("image"), image);
        albums.Post();
        if (middle != -1 && record != -1)
          DBCtrlGrid1->SetSelectedItem(albums.RecNo(), albums.RecNo() + (middle - record));
      }
    } else if (onOldAlbum) {
      const te::AlbumRowValues merged = te::MergeAlbumRow(ReadAlbumRow(albums), New, changed, newKey);
      albums.Edit();
      WriteAlbumRow(albums, merged);
      albums.SetValue(kDirectory, oldDir);
      albums.Post();
    }

    // The song row: every field from the file as written, its creation kept.
    if (songs.AsString(kFileName) != FileName && !songs.Locate(kFileName, FileName)) return;
    const QVariant created = songs.Value(QStringLiteral("created"));
    songs.Edit();
    SetSongRowValues(songs, New, newKey, FileName);
    songs.SetValue(QStringLiteral("created"), created);
    songs.Post();

    // The old album, once its last song has left it.
    if (newKey != oldKey && !songs.StoredRowExists(kAlbumIndex, oldKey)) {
      if (albums.Locate(kAlbumIndex, oldKey)) {
        QStringList pictures;
        AlbumArtFileList(pictures, oldDir);
        const QString oldArtist = albums.AsString(QStringLiteral("artist"));
        const QString oldAlbum = albums.AsString(QStringLiteral("album"));
        if (albums.Locate(kAlbumIndex, oldKey)) albums.Delete();
        transaction.Commit();
        RenameAlbumArtFiles(pictures, oldAlbum, oldArtist);
        return;
      }
    }
    transaction.Commit();
  } catch (const platform::db::DbError& e) {
    qWarning("tag edit rows: %s", e.what());
    TagEditNotWritten << core::ShownFileName(FileName) +
                             QStringLiteral(": written, but the library could not follow (%1)").arg(e.Message());
  }
}

}  // namespace ui
