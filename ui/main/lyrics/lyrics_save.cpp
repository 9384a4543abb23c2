// Lyrics saved into a song's file: the file read afresh so that edits made
// since by another program are kept, only the lyrics replaced, the player
// letting go of the file meanwhile; then the song's row marked as having
// lyrics. A file that could not be written keeps its bytes and its row, and
// the user is told why.

#include "core/message_pump.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/player/player_info.h"
#include "ui/main/tag_edit/tag_write_failure.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kFileName = QStringLiteral("filename");

// Nothing but the lyrics may change: no picture or unused item is dropped by
// this write, whatever the facade was set to; the options come back after.
class LyricsOnlyWrite {
 public:
  explicit LyricsOnlyWrite(media::tags::TVELQTag& tag)
      : tag_(tag), picture_(tag.RemovePICT()), unused_(tag.RemoveUnUsed()) {
    tag.SetRemovePICT(false);
    tag.SetRemoveUnUsed(false);
  }
  ~LyricsOnlyWrite() {
    tag_.SetRemovePICT(picture_);
    tag_.SetRemoveUnUsed(unused_);
  }
  LyricsOnlyWrite(const LyricsOnlyWrite&) = delete;
  LyricsOnlyWrite& operator=(const LyricsOnlyWrite&) = delete;

 private:
  media::tags::TVELQTag& tag_;
  bool picture_, unused_;
};

// The song row of File marked, found by its exact name among every song,
// not only among those of the album the grid shows; the songs table keeps
// its filter and its current row.
bool MarkHasLyrics(Table& songs, const QString& file) {
  const auto mark = [&songs] {
    songs.Edit();
    songs.SetValue(QStringLiteral("haslyrics"), true);
    songs.Post();
    return true;
  };
  if (songs.RecNo() > 0 && songs.AsString(kFileName) == file) return mark();
  const QString current = songs.RecNo() > 0 ? songs.AsString(kFileName) : QString();
  bool marked = songs.Locate(kFileName, file) && mark();
  if (!marked && songs.Filtered()) {
    // The filter comes back however the edit ends.
    struct Unfiltered {
      Table& songs;
      platform::db::Filter filter;
      explicit Unfiltered(Table& t) : songs(t), filter(t.FilterExpression()) { songs.SetFiltered(false); }
      ~Unfiltered() {
        try {
          songs.SetFilter(filter);
          songs.SetFiltered(true);
        } catch (const platform::db::DbError& e) {
          qWarning("lyrics rows: %s", e.what());
        }
      }
    } whole(songs);
    marked = songs.Locate(kFileName, file) && mark();
  }
  if (!current.isEmpty() && (songs.RecNo() <= 0 || songs.AsString(kFileName) != current))
    songs.Locate(kFileName, current);
  return marked;
}

}  // namespace

bool TForm1::SaveSongLyrics(media::tags::TVELQTag& Facade, const QString& File, const QString& Lyrics) {
  const auto notWritten = [&](const QString& why) {
    ReportNotDone(core::GetMessageText(QStringLiteral("110")),
                  {core::ShownFileName(File) + QStringLiteral(": ") + why});
    return false;
  };
  if (LibraryReadOnly()) return notWritten(QStringLiteral("the library can only be read"));
  if (!core::IsRegularFilePath(File)) return notWritten(QStringLiteral("the file is gone"));

  // The player lets go of the file for the write and keeps its place.
  media::playback::TBassPlayer* player = AudioPlayer.get();
  const bool playing = player && player->Status != media::playback::daStopped && player->Filename() == File;
  if (playing) player->StopPlaying();
  core::ProcessPendingMessages();
  bool written = false;
  {
    LyricsOnlyWrite options(Facade);
    Facade.ReadFilename(File);
    written = Facade.SetLyrics(Lyrics);
  }
  const core::TTAGRec stored = Facade.TAG();
  if (playing) player->StartPlaying();
  // The song prepared to follow may be this file; it is read again when it starts.
  if (AudioPlayInfo) AudioPlayInfo->RefreshPreparedNext();
  if (PLAYInfo && PLAYInfo.get() != &Facade && PLAYInfo->Filename() == File) PLAYInfo->ReadFilename(File);
  core::ProcessPendingMessages(true);
  if (!written) return notWritten(TagWriteFailureReason(File));

  // The now-playing record of this file shows the lyrics from now on.
  if (AudioPlayInfo && player && player->Filename() == File) {
    AudioPlayInfo->TAGTag.lyrics = stored.lyrics;
    AudioPlayInfo->TAGTag.haslyrics = true;
  }
  const bool lock = !DBCtrlGrid2->Locked();
  if (lock) DBCtrlGrid2->LockPanel();
  try {
    if (!MarkHasLyrics(Data.ACRTable2, File)) qWarning("lyrics: no song row for %s", qUtf8Printable(File));
  } catch (const platform::db::DbError& e) {
    qWarning("lyrics rows: %s", e.what());
    ReportNotDone(core::GetMessageText(QStringLiteral("110")),
                  {core::ShownFileName(File) +
                   QStringLiteral(": written, but the library could not follow (%1)").arg(e.Message())});
  }
  if (lock) DBCtrlGrid2->UnLockPanel();
  core::ProcessPendingMessages();
  return true;
}

}  // namespace ui
