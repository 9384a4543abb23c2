// "Get cddb from internet": each selected album made into a disc from its
// songs' lengths, looked up on the CDDB servers without a disc in a drive,
// and the chosen match written into the songs' tags through the tag
// editor's apply step (fill mode).

#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>
#include <functional>

#include "core/html_text.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/value_helpers.h"
#include "media/cddb/cddb_info.h"
#include "media/cddb/disc_id.h"
#include "media/tags/tag_facade.h"
#include "ui/main/cddb/cddb_servers.h"
#include "ui/main/library/selection.h"
#include "ui/main/tag_edit/editor_album_row.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/cddb_songs_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/edit_songs_input.h"
#include "ui/operations/dialogs/field_marks.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kFileName = QStringLiteral("filename");
// A disc holds at most 99 tracks.
constexpr int kMaxDiscTracks = 99;

void ShowFooterServer(QLabel* label, const char* message, const QString& server) {
  if (label) label->setText(core::GetMessageText(QString::fromLatin1(message)) + QStringLiteral(": ") + server);
}

// An editor field set from the dialog: marked when it holds a value.
void Put(QLineEdit* edit, const QString& text) {
  edit->setEnabled(true);
  edit->setText(text);
  field_marks::SetModified(edit, core::HasValue(text));
}

}  // namespace

int TForm1::ExecCddbDialog(QDialog& dialog) { return dialog.exec(); }

void TForm1::MainMenuAlbumCddbClick() {
  if (!MMCDDB) return;
  if (!BeginTagEditCommand()) return;
  core::AbortRequested = false;
  ShowFooterPanel(4);
  core::ProcessPendingMessages();
  for (int i = 0; i < SelectedAlbumCount && !core::AbortRequested; ++i) {
    bool goOn = true;
    try {
      goOn = LookUpCddbAlbum(i);
    } catch (const std::exception& e) {
      qWarning("CDDB look-up: %s", e.what());
      SetScreenCursor(Qt::ArrowCursor);
      core::DoConfirm(QStringLiteral("007"), core::kConfirmOk);
      SetScreenCursor(Qt::WaitCursor);
    }
    if (!goOn) break;
  }
  try {
    FileSearches1Finish(SelectionGrid());
  } catch (const std::exception& e) {
    qWarning("CDDB look-up: %s", e.what());
  }
  core::ProcessPendingMessages();
  ShowFooterPanel(1);
  EndTagEditCommand();
}

bool TForm1::LookUpCddbAlbum(int index) {
  Table& songs = Data.ACRTable2;
  if (!GotoSelectedAlbum(index) || !SelectedSongs) return true;

  // The selected songs in the album's file order ("filesorting": disc, track,
  // file name), whatever order they were clicked in: the disc is made of
  // them in that order, and the matched tracks go to them in that order.
  RestoreTableOrders();
  const QSet<QString> chosen(SelectedSongs->begin(), SelectedSongs->end());
  QStringList ordered;
  for (int rec = 1; rec <= songs.RecordCount(); ++rec) {
    songs.SetRecNo(rec);
    const QString file = songs.AsString(kFileName);
    if (chosen.contains(file) && !ordered.contains(file)) ordered << file;
  }
  if (ordered.isEmpty()) return true;
  *SelectedSongs = ordered;
  SelectedSongCount = int(ordered.size());

  // Whole seconds of each song; a song of no length, or more songs than a
  // disc holds, make no disc a server could know: only the searches are tried.
  std::vector<double> lengths;
  bool discValid = SelectedSongCount <= kMaxDiscTracks;
  for (int j = 0; j < SelectedSongCount; ++j) {
    if (!GotoSelectedSong(j)) {
      discValid = false;
      continue;
    }
    const qint64 seconds = songs.AsInteger(QStringLiteral("duration")) / 1000;
    if (seconds <= 0) discValid = false;
    lengths.push_back(double(seconds));
  }
  const QString queryText = discValid ? cddb::CddbQueryText(cddb::TocFromLengths(lengths)) : QString();

  GotoSelectedSong(0);
  const QString artist = core::UrlEncode(songs.AsString(QStringLiteral("artist")).trimmed());
  const QString album = core::UrlEncode(songs.AsString(QStringLiteral("album")).trimmed());
  QStringList searches;
  if (!artist.isEmpty() || !album.isEmpty()) searches << artist + QStringLiteral("+/+") + album;
  if (!album.isEmpty()) searches << album;
  if (!artist.isEmpty()) searches << artist;

  const QStringList servers = CddbServers();
  cddb::TCDDBQuery& query = *MMCDDB->CDDBQuery();
  // Whether any server gave an answer ("no match" is one), and why the last
  // that gave none did not: "006" is for a real "no match" only.
  bool answered = false;
  QString unanswered;
  const auto matched = [&](const QString& server, const std::function<int()>& ask) {
    MMCDDB->SetServer(server);
    ShowFooterServer(FooterStatus2label1, "301", server);
    core::ProcessPendingMessages();
    const int result = ask();
    if (result >= 0)
      answered = true;
    else
      unanswered = server + QStringLiteral(": ") + query.LastError;
    return !core::AbortRequested && result > 0 && MMCDDB->AlbumCount() > 0;
  };
  bool found = false;
  if (!queryText.isEmpty()) {
    for (const QString& server : servers) {
      if (core::AbortRequested) break;
      found = matched(server, [&] { return query.QueryAlbumID(queryText); });
      if (found) break;
    }
  }
  for (const QString& text : searches) {
    if (found || core::AbortRequested) break;
    found = matched(servers.value(0), [&] { return query.QueryAlbumArtist(text); });
  }
  // Escape: no further try, no message, nothing written.
  if (core::AbortRequested) return false;
  if (!found) {
    SetScreenCursor(Qt::ArrowCursor);
    if (answered || unanswered.isEmpty())
      core::DoConfirm(QStringLiteral("006"), core::kConfirmOk);
    else
      core::ConfirmText(QStringLiteral("No CDDB server could be reached.\n") + unanswered, core::kConfirmOk);
    return false;
  }
  LoadFreeDBData(SelectedSongCount);
  return !core::AbortRequested;
}

bool TForm1::LoadFreeDBData(int Count) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  bool result = false;
  TCddbSongs1 dialog(this);
  dialog.MMCDDB = MMCDDB.get();
  dialog.FBookMarkListCount = Count;
  dialog.AddMatches(MMCDDB->CDDBQuery()->AlbumStr);
  TAGInfo->SetFilename(QString());
  RestoreTableOrders();
  ShowFooterServer(FooterStatus2label1, "302", MMCDDB->Server());
  if (dialog.MatchingAlbums->count() == 0) return false;

  SetScreenCursor(Qt::ArrowCursor);
  const int answer = ExecCddbDialog(dialog);
  // An Escape that stopped a read in the dialog cancelled the dialog only.
  core::AbortRequested = false;
  if (answer != 1) return false;
  SetScreenCursor(Qt::WaitCursor);

  try {
    // The hidden editor carries the values the apply step writes, filled
    // from the album's first song as the tag editor fills itself.
    if (!GotoSelectedSong(0)) return false;
    TAGInfo->ReadFilename(songs.AsString(kFileName));
    EditSongsInput input;
    input.record = TAGInfo->TAG();
    input.albumRow = EditorAlbumRow(albums);
    input.songRow.artist = songs.AsString(QStringLiteral("artist"));
    input.songRow.tracks = songs.AsString(QStringLiteral("tracks"));
    input.songRow.discs = songs.AsString(QStringLiteral("discs"));
    input.songRow.disc = songs.AsString(QStringLiteral("disc"));
    input.SelectedAlbumCount = 1;
    input.SelectedSongCount = Count;
    input.songsTableRowCount = songs.RecordCount();
    input.options = TAGInfo->Version();
    SetEditorStripSettings(input);

    TEditSongs1 editor(&LMDIniCtrl1, this);
    // The album-artist field is taken in both cases: set on a
    // various-artists disc, emptied on any other.
    editor.VariousArtists = true;
    editor.FormShow(input);
    EditSongs1 = &editor;

    const QString discAlbum = dialog.ID3Album->text().trimmed();
    const QString discArtist = dialog.ID3Artist->text().trimmed();
    const QString discYear = dialog.ID3Year->text().trimmed();
    const QString discGenre = dialog.ID3Genre->currentText().trimmed();
    const bool various = dialog.VariousArtistsDisc();
    const int rows = dialog.TrackRowCount();
    int cursor = 0;
    for (int i = 0; i < Count && i < rows; ++i) {
      // The next ticked row; none left: the remaining songs stay as they are.
      while (cursor < rows && dialog.Tracks->topLevelItem(cursor)->checkState(TCddbSongs1::CheckColumn) != Qt::Checked)
        ++cursor;
      if (cursor >= rows) break;
      const QTreeWidgetItem* row = dialog.Tracks->topLevelItem(cursor++);
      // A song gone meanwhile leaves its track unused.
      if (!GotoSelectedSong(i)) continue;

      if (!discAlbum.isEmpty()) Put(editor.ID3Album, discAlbum);
      if (!discArtist.isEmpty()) {
        if (various) {
          Put(editor.ID3AlbumArtist, discArtist);
          Put(editor.ID3Artist, row->text(TCddbSongs1::ArtistColumn).trimmed());
        } else {
          Put(editor.ID3Artist, discArtist);
          Put(editor.ID3AlbumArtist, QString());
          field_marks::SetModified(editor.ID3AlbumArtist, true);
        }
      } else {
        // The disc names no artist: the songs keep theirs.
        editor.ID3Artist->setEnabled(false);
        editor.ID3AlbumArtist->setEnabled(false);
      }
      Put(editor.ID3Title, row->text(TCddbSongs1::TitleColumn).trimmed());
      Put(editor.ID3Track, row->text(TCddbSongs1::TrackColumn));
      Put(editor.ID3Tracks, core::TwoDigitNumber(QString::number(rows)));
      if (!discYear.isEmpty()) Put(editor.ID3Year, discYear);
      if (!discGenre.isEmpty()) {
        editor.ID3Genre->setCurrentText(discGenre);
        field_marks::SetModified(editor.ID3Genre, true);
      }
      editor.ID3Disc->clear();
      editor.ID3Discs->clear();
      field_marks::SetModified(editor.ID3Disc, false);
      field_marks::SetModified(editor.ID3Discs, false);

      ApplyEditedTags(songs.AsString(kFileName), Count != 1, 1);
      core::ProcessPendingMessages();
    }
    result = true;
  } catch (const std::exception& e) {
    qWarning("CDDB look-up: %s", e.what());
  }
  EditSongs1 = nullptr;
  return result;
}

}  // namespace ui
