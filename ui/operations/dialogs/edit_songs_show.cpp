// Filling the tag editor from the selection and setting the start marks.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/value_helpers.h"
#include "media/tags/album_key.h"
#include "media/tags/genre_names.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/field_marks.h"
#include "ui/operations/tag_editor/rename_templates.h"

namespace ui {

namespace {

// Placeholders shown instead of a value when the selection spans several songs, albums or artists.
// ResetTAGModified also uses kDiffers to recognise a count field that holds no shared value.
const QString kMultipleSongs = QStringLiteral("<<< multiple songs selected! >>>");
const QString kMultipleAlbums = QStringLiteral("<<< multiple albums selected! >>>");
const QString kMultipleArtists = QStringLiteral("<<< multiple artists selected! >>>");
const QString kVariousArtists = QStringLiteral("Various Artists");
const QString kDiffers = QStringLiteral("--");

// The cursor moves to 0 so a long text shows its beginning. The mark is set after setText because
// setText clears a line edit's modified flag; setting the mark first would lose it.
void Show(QLineEdit* edit, const QString& text, bool marked) {
  edit->setText(text);
  edit->setCursorPosition(0);
  field_marks::SetModified(edit, marked);
}

// An index outside the combo's items, such as -1 or a rating beyond the item count, leaves the
// current choice as it was.
void ShowIndex(QComboBox* combo, int index) {
  if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
}

// A count the selection shares, or "--" when the first and the last song differ.
QString SharedNumber(const QString& rowValue, const QString& recordValue) {
  // For example, a row value of "3" and a record value of "3" give the shared number formatted by
  // TwoDigitNumber, while "3" and "4" give "--".
  return rowValue == recordValue ? core::TwoDigitNumber(rowValue) : kDiffers;
}

}  // namespace

// Stores the input in input_ first, because SetAlbumArtist reads it later. It then fills every
// control, and ResetTAGModified decides at the end which count fields start out marked.
void TEditSongs1::FormShow(const EditSongsInput& input) {
  input_ = input;
  const core::TTAGRec& record = input.record;

  // Without settings, the default options are used for the two check boxes.
  const tag_editor::TagEditorOptions options =
      settings_ ? tag_editor::ReadTagEditorOptions(*settings_) : tag_editor::TagEditorOptions{};
  IndexWithoutDirectoryItem->setChecked(media::tags::IndexWithoutDirectory);
  ClearOneLineComment->setChecked(options.removeComments);
  UsePropercase->setChecked(options.properCase);
  ID3Genre->clear();
  // The list is cleared first so that calling FormShow again does not add the genres a second
  // time.
  for (const QLatin1String& genre : media::tags::GenreNames) ID3Genre->addItem(QString(genre));

  PageControl->setTabVisible(PageControl->indexOf(LyricsPage), !input.removeLyrics);
  PageControl->setTabVisible(PageControl->indexOf(OtherPage), !input.removeOtherTags);
  PageControl->setTabVisible(PageControl->indexOf(PicturesPage), !input.removeArt);
  // The tab bar is hidden only when all three extra pages are removed, which leaves just the main
  // page.
  PageControl->tabBar()->setVisible(!(input.removeLyrics && input.removeOtherTags && input.removeArt));

  // Single mode needs exactly one album and one song. A selection of 1 album with 3 songs uses the
  // multiple-song placeholders.
  const bool single = input.SelectedAlbumCount == 1 && input.SelectedSongCount == 1;
  ID3OtherTags->setEnabled(true);
  ID3Title->setEnabled(single);
  ID3Lyrics->setEnabled(single);
  ID3Track->setEnabled(single);
  if (single) {
    // These values are shown marked, so the single song's own fields count as fields to write.
    Show(ID3Track, core::TwoDigitNumber(record.track), true);
    ID3Lyrics->setPlainText(record.lyrics);
    Show(ID3Artist, record.artist, true);
    Show(ID3Title, record.title, true);
  } else {
    // The placeholders are shown unmarked, and title and track are disabled, so the placeholder
    // text itself is not written.
    Show(ID3Title, kMultipleSongs, false);
    ID3Lyrics->setPlainText(kMultipleSongs);
    Show(ID3Track, kDiffers, false);
  }

  ID3OtherTags->clear();
  for (const QString& line : record.extratags) {
    const QStringList parts = line.split(QLatin1Char('|'));
    // Each line is split at '|' into exactly three columns: "A|B" becomes "A", "B", "", and
    // "A|B|C|D" keeps only "A", "B", "C".
    QStringList columns = parts.mid(0, 3);
    while (columns.size() < 3) columns.append(QString());
    ID3OtherTags->addTopLevelItem(new QTreeWidgetItem(columns));
  }

  // In the album grid view, any selection other than exactly one album shows the multiple-albums
  // placeholder.
  if (input.albumGridView && input.SelectedAlbumCount != 1)
    Show(ID3Album, kMultipleAlbums, false);
  else
    Show(ID3Album, input.albumRow.album, false);

  // This must follow the assignment to input_. It also overwrites ID3Artist, and with two or more
  // albums it overwrites ID3Album as well.
  SetAlbumArtist(VariousArtists);
  LayoutMainPage();

  const EditSongsInput::SongRow& row = input.songRow;
  // When the row has no track count and every row of the songs table is selected, the selection
  // size is shown as the total. For example, 12 of 12 rows selected shows 12.
  if (row.tracks.isEmpty() && input.songsTableRowCount == input.SelectedSongCount)
    Show(ID3Tracks, core::TwoDigitNumber(QString::number(input.SelectedSongCount)), false);
  else
    Show(ID3Tracks, SharedNumber(row.tracks, record.tracks), false);
  Show(ID3Discs, SharedNumber(row.discs, record.discs), false);
  Show(ID3Disc, SharedNumber(row.disc, record.disc), false);

  ID3Comment->setPlainText(record.comment);
  const EditSongsInput::AlbumRow& album = input.albumRow;
  ShowIndex(ID3Albumrating, album.rating);
  Show(ID3Conductor, album.conductor, false);
  Show(ID3Performer, album.performer, false);
  Show(ID3Composer, album.composer, false);
  Show(ID3Released, album.released, false);
  Show(ID3Year, album.years, false);
  ID3Genre->setCurrentText(album.genre);
  Show(ID3Group, album.groups, false);
  Show(ID3Mood, album.mood, false);
  ID3HasArchive->setChecked(record.hasarchive);
  ID3Haslyrics->setChecked(record.haslyrics);
  ID3HasArt->setChecked(record.hasart);
  ShowIndex(ID3Rating, record.songrating);
  // The two boxes stay enabled only when already checked, so the user can clear them but cannot
  // set them on a song that has no lyrics or art.
  ID3Haslyrics->setEnabled(ID3Haslyrics->isChecked());
  ID3HasArt->setEnabled(ID3HasArt->isChecked());

  // Runs after all values are set. It re-marks the count fields and unmarks the album-level
  // controls; the layout is then redone for the final contents.
  ResetTAGModified();
  LayoutMainPage();
}

void TEditSongs1::SetAlbumArtist(bool visible) {
  const bool severalSongs = input_.SelectedSongCount >= 2;
  // With one song the artist is that song's own, which the editor writes.
  const bool single = input_.SelectedAlbumCount == 1 && input_.SelectedSongCount == 1;
  // Shows the song's artist unless the album artist is visible and two or more songs are selected,
  // in which case the placeholder is shown. The field is marked only in single mode.
  Show(ID3Artist, !visible || !severalSongs ? input_.songRow.artist : kMultipleArtists, single);

  // With zero or one album, the album artist is shown when visible and left empty otherwise. With
  // two or more albums, the album and the album artist get unmarked placeholders.
  if (input_.SelectedAlbumCount < 2) {
    Show(ID3AlbumArtist, visible ? input_.albumRow.artist : QString(), true);
  } else {
    Show(ID3Album, kMultipleAlbums, false);
    Show(ID3AlbumArtist, kMultipleArtists, false);
  }
  // Empty or whitespace-only text, including the empty text set when the field is hidden, falls
  // back to "Various Artists", marked so that it is written.
  if (ID3AlbumArtist->text().trimmed().isEmpty()) Show(ID3AlbumArtist, kVariousArtists, true);

  AlbumArtistLabel->setVisible(visible);
  ID3AlbumArtist->setVisible(visible);
  ID3AlbumArtist->setEnabled(visible);
  AlbumArtistLabel->setEnabled(visible);
  // Tab order follows the rows: the album artist sits between album and artist.
  if (visible) {
    setTabOrder(ID3Album, ID3AlbumArtist);
    setTabOrder(ID3AlbumArtist, ID3Artist);
  } else {
    setTabOrder(ID3Album, ID3Artist);
  }
  setTabOrder(ID3Artist, ID3Title);
}

void TEditSongs1::ResetTAGModified() {
  // A count field is marked only when it holds a shared value. One showing "--" stays unmarked so
  // the differing per-song values are kept.
  for (QLineEdit* count : {ID3Tracks, ID3Discs, ID3Disc}) field_marks::SetModified(count, count->text() != kDiffers);
  // Artist, album artist, title and track are not in this list, so they keep the marks Show gave
  // them.
  for (QWidget* control : std::initializer_list<QWidget*>{ID3Albumrating, ID3HasArchive, ID3Conductor, ID3Performer,
                                                          ID3Composer, ID3Comment, ID3Rating, ID3Lyrics, ID3Album,
                                                          ID3Group, ID3Genre, ID3Mood, ID3Year})
    field_marks::SetModified(control, false);
}

}  // namespace ui
