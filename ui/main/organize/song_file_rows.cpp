// The two song-row routines of the rip and convert commands: a converted
// song's row rewritten for its new file, and a file that a rip is about to
// write again taken out of the way with its row.

#include <optional>

#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/library/song_row_values.h"
#include "ui/main/organize/whole_song_table.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kFileName = QStringLiteral("filename");

}  // namespace

core::TTAGRec ConvertedSongRecord(const core::TTAGRec& kept, const core::TTAGRec& newFile) {
  core::TTAGRec row = kept;
  // What the old file's record cannot know: the new stream and file.
  row.bitrate = newFile.bitrate;
  row.samplerate = newFile.samplerate;
  row.channelmode = newFile.channelmode;
  row.duration = newFile.duration;
  row.filesize = newFile.filesize;
  row.accessed = newFile.accessed;
  row.tag = newFile.tag;
  return row;
}

bool TForm1::RewriteSongRecord(const QString& AlbumKey, const QString& OldFile, const QString& NewFile,
                               const core::TTAGRec& Tag) {
  platform::db::Table& songs = Data.ACRTable2;
  try {
    std::optional<WholeSongTable> whole;
    if (songs.RecNo() <= 0 || songs.AsString(kFileName) != OldFile) {
      // The song may belong to another album than the one the table shows.
      whole.emplace(Data.ACRTable1, songs);
      if (!songs.Locate(kFileName, OldFile)) return false;
    }
    TAGInfo->ReadFilename(NewFile);
    const core::TTAGRec row = ConvertedSongRecord(Tag, TAGInfo->TAG());
    songs.Edit();
    SetSongRowValues(songs, row, AlbumKey, NewFile);
    songs.Post();
    return true;
  } catch (const platform::db::DbError& e) {
    qWarning("song row of %s: %s", qPrintable(core::ShownFileName(NewFile)), e.what());
    if (songs.Modified()) songs.Cancel();
    return false;
  }
}

bool TForm1::RemoveSongFile(const QString& FileName) {
  StopPlayerForFiles({FileName});
  if (!core::IsFolderPath(core::ExtractCleanPath(FileName))) return false;
  // The file goes to the Trash, not for good: the rip that follows may still fail.
  const bool removed = core::RecyclePath(FileName);
  if (removed) DropSongRowOf(FileName);
  return removed;
}

}  // namespace ui
