/*
 * Shows the matches a CDDB look-up found, reads the chosen match's disc through MMCDDB into the
 * album fields and the Tracks list, and checks the ticked tracks against the number of songs to be
 * tagged. The constructor builds the widgets and wires MatchingAlbums' index changes to
 * MatchingAlbumsChange (only once the dialog has been shown) and tick changes to Checkmatching.
 * showEvent defers the first read to a zero timer. MatchingAlbumsChange then reads the match,
 * fills the dialog with ShowDisc or empties it with ClearDisc, and ends with Checkmatching, which
 * recounts FAlbumSize and sets the error line and "Select". FUpdating is raised while a read or
 * fill runs, so the handlers skip re-entry and Escape knows to raise the abort flag.
 */
#include "ui/operations/dialogs/cddb_songs_dialog.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/program_flags.h"
#include "core/value_helpers.h"
#include "media/cddb/cddb_info.h"
#include "media/tags/genre_names.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

using dialog_parts::Named;
using dialog_parts::PlainLabel;
using dialog_parts::WaitCursor;

namespace {

constexpr int kTrackWidth = 40;
constexpr int kCheckWidth = 24;
const char kSection[] = "CddbSongs";

}  // namespace

// The name is trimmed, then compared without case against three fixed words: " Various Artists "
// matches, "Various Artist" does not.
bool IsVariousArtistsName(const QString& name) {
  const QString word = name.trimmed();
  for (const char* va : {"va", "various", "various artists"})
    if (word.compare(QLatin1String(va), Qt::CaseInsensitive) == 0) return true;
  return false;
}

CddbTrackRow VariousArtistsRow(const QString& trackArtist, const QString& trackTitle, bool splitTitles) {
  if (!splitTitles) return {trackArtist, trackTitle};
  // The first of "/", "\" and "-" the title holds parts it; every separator
  // gives "Title / Artist" alike, and a third part is no artist's.
  for (QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('-')}) {
    if (!trackTitle.contains(separator)) continue;
    const QStringList parts = trackTitle.split(separator);
    // Because contains() found the separator, there are at least two parts: "Song / Band" gives
    // artist "Band" and title "Song", and "A-B-C" gives title "A" and artist "B".
    return {parts.value(1).trimmed(), parts.value(0).trimmed()};
  }
  return {trackArtist, trackTitle};
}

TCddbSongs1::TCddbSongs1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("CddbSongs1"));
  setWindowTitle(QStringLiteral("Get CDDB data from internet"));
  resize(560, 480);

  MatchingAlbums = Named(new QComboBox(this), "MatchingAlbums");
  MatchingAlbums->setEditable(false);
  MatchingAlbums->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ID3Album = Named(new QLineEdit(this), "ID3Album");
  ID3Artist = Named(new QLineEdit(this), "ID3Artist");
  // Tag starts at 0 (not a various-artists disc); ShowDisc sets it and VariousArtistsDisc reads
  // it.
  ID3Artist->setProperty("Tag", 0);
  ID3Genre = Named(new QComboBox(this), "ID3Genre");
  ID3Genre->setEditable(true);
  ID3Genre->setInsertPolicy(QComboBox::NoInsert);
  for (const QLatin1String& genre : media::tags::GenreNames) ID3Genre->addItem(QString(genre));
  // No genre is chosen until a disc's genre text is put in.
  ID3Genre->setCurrentIndex(-1);
  ID3Year = Named(new QLineEdit(this), "ID3Year");
  ID3Year->setMaxLength(4);
  ID3Year->setFixedWidth(60);
  TextEdit2 = PlainLabel("TextEdit2", "Artist", this);

  Tracks = Named(new QTreeWidget(this), "Tracks");
  Tracks->setColumnCount(4);
  Tracks->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title"), QString()});
  Tracks->setRootIsDecorated(false);
  Tracks->setUniformRowHeights(true);
  Tracks->setSelectionMode(QAbstractItemView::SingleSelection);
  Tracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tracks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Tracks->header()->setStretchLastSection(false);
  Tracks->header()->setSectionsMovable(false);
  Tracks->header()->setSectionResizeMode(QHeaderView::Fixed);
  // The artist column is shown only for a various-artists disc, and the check column only when
  // Checkmatching finds more rows than songs.
  Tracks->setColumnHidden(ArtistColumn, true);
  Tracks->setColumnHidden(CheckColumn, true);
  // The filter lets eventFilter refit the columns whenever the viewport changes size, for example
  // when the scroll bar appears.
  Tracks->viewport()->installEventFilter(this);

  ErrorLabel = PlainLabel("ErrorLabel", "Selected songs do not match internet data !!!", this);
  QPalette warning = ErrorLabel->palette();
  warning.setColor(QPalette::WindowText, Qt::red);
  ErrorLabel->setPalette(warning);
  ErrorLabel->hide();

  SelectButton = dialog_parts::ResultButton("SelectButton", "Select", this, kOk);
  CancelButton = dialog_parts::ResultButton("CancelButton", "Cancel", this, kCancel);

  auto* fields = new QGridLayout;
  fields->addWidget(PlainLabel("TextEdit1", "Album", this), 0, 0);
  fields->addWidget(ID3Album, 0, 1, 1, 3);
  fields->addWidget(TextEdit2, 1, 0);
  fields->addWidget(ID3Artist, 1, 1, 1, 3);
  fields->addWidget(PlainLabel("TextEdit3", "Genre", this), 2, 0);
  fields->addWidget(ID3Genre, 2, 1);
  fields->addWidget(PlainLabel("TextEdit4", "Year", this), 2, 2, Qt::AlignRight);
  fields->addWidget(ID3Year, 2, 3);
  fields->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MatchingAlbums);
  layout->addLayout(fields);
  layout->addWidget(Tracks, 1);
  layout->addWidget(ErrorLabel);
  layout->addLayout(dialog_parts::ButtonRow({}, {SelectButton, CancelButton}));

  // Adding the first match item makes it current before the dialog is up; shownOnce_ keeps that
  // from starting a read, which the showEvent timer does instead.
  connect(MatchingAlbums, &QComboBox::currentIndexChanged, this, [this] {
    if (shownOnce_) MatchingAlbumsChange();
  });
  connect(Tracks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
    // Ticks set while a disc is being filled are ignored; MatchingAlbumsChange recounts once at
    // the end.
    if (column == CheckColumn && !FUpdating) Checkmatching();
  });
  // With no rows yet, "Select" starts disabled.
  Checkmatching();
}

void TCddbSongs1::AddMatches(const QStringList& lines) {
  // FUpdating makes MatchingAlbumsChange return at once while the items go in.
  FUpdating = true;
  for (const QString& line : lines) {
    const QString entry = line.trimmed();
    if (!entry.isEmpty()) MatchingAlbums->addItem(entry);
  }
  FUpdating = false;
}

bool TCddbSongs1::VariousArtistsDisc() const { return ID3Artist->property("Tag").toInt() == 1; }

int TCddbSongs1::TrackRowCount() const { return Tracks->topLevelItemCount(); }

void TCddbSongs1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The read pumps messages: it runs once the dialog is up, never inside the show.
  QTimer::singleShot(0, this, [this] {
    if (MatchingAlbums->count() > 0) MatchingAlbumsChange();
    firstShown_ = true;
  });
}

void TCddbSongs1::MatchingAlbumsChange() {
  // Nothing happens while a read or fill is already running, or when no client has been set.
  if (FUpdating || !MMCDDB) return;
  const int index = MatchingAlbums->currentIndex();
  if (index < 0) return;
  FUpdating = true;
  int read = 0;
  const cddb::TCDDBQuery& query = *MMCDDB->CDDBQuery();
  // AlbumRecMatch names the match that AlbumRec holds; the size check keeps the index inside the
  // query's list of matches.
  if (query.AlbumRecMatch == index && index < query.AlbumStr.size()) {
    // The look-up read this match already (a query reads its first at once):
    // the server is not asked the same again.
    read = query.AlbumRec.TrackCount;
  } else {
    const WaitCursor wait;
    read = MMCDDB->QueryAlbumTracks(index);
  }
  // A disc that could not be read shows nothing: the rows of the disc shown
  // before must not go to the songs under this match.
  if (read > 0) {
    ShowDisc();
  } else {
    ClearDisc();
  }
  // FUpdating is dropped before Checkmatching so that it counts the new rows.
  FUpdating = false;
  Checkmatching();
}

void TCddbSongs1::ClearDisc() {
  Tracks->clear();
  FAlbumSize = 0;
  ID3Album->clear();
  ID3Artist->clear();
  // A cleared disc also stops counting as a various-artists disc.
  ID3Artist->setProperty("Tag", 0);
  ID3Genre->setCurrentIndex(-1);
  ID3Genre->setEditText(QString());
  ID3Year->clear();
}

void TCddbSongs1::ShowDisc() {
  // The client's texts are decoded already (UTF-8, else Windows-1252):
  // they are shown as they are, only trimmed.
  const cddb::TCDDBAlbum disc = MMCDDB->Album();
  Tracks->clear();
  // The count starts at the full track count; Checkmatching replaces it with the ticked count.
  FAlbumSize = disc.TrackCount;

  const bool various = IsVariousArtistsName(disc.AlbumArtist);
  ID3Artist->setProperty("Tag", various ? 1 : 0);
  Tracks->setColumnHidden(ArtistColumn, !various);
  // The label switches between two caption entries of the "CddbSongs" section, each with its
  // English default.
  TextEdit2->setText(various ? core::GetCaptionText(QString::fromLatin1(kSection), QStringLiteral("TextEdit6"),
                                                    QStringLiteral("Album Artist"))
                             : core::GetCaptionText(QString::fromLatin1(kSection), QStringLiteral("TextEdit2"),
                                                    QStringLiteral("Artist")));
  ID3Artist->setText(disc.AlbumArtist.trimmed());
  ID3Artist->setCursorPosition(0);

  // Titles are split only when both the album artist and track 1's artist are various-artists
  // names; for example, album artist "Various" with track 1 artist "VA".
  const bool splitTitles = various && !disc.Artist.isEmpty() && IsVariousArtistsName(disc.Artist.value(0));
  for (int k = 0; k < disc.TrackCount; ++k) {
    const QString artist = disc.Artist.value(k).trimmed();
    const QString title = disc.Title.value(k).trimmed();
    auto* item = new QTreeWidgetItem;
    // Track numbers count from 1 for the first row.
    item->setText(TrackColumn, core::TwoDigitNumber(QString::number(k + 1)));
    if (various) {
      const CddbTrackRow row = VariousArtistsRow(artist, title, splitTitles);
      item->setText(ArtistColumn, row.artist);
      item->setText(TitleColumn, row.title);
    } else {
      item->setText(TitleColumn, title);
    }
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Every row starts ticked, so the ticked count equals the track count until the user unticks a
    // row.
    item->setCheckState(CheckColumn, Qt::Checked);
    Tracks->addTopLevelItem(item);
  }

  ID3Album->setText(disc.Album.trimmed());
  ID3Album->setCursorPosition(0);
  ID3Genre->setEditText(disc.Genre.trimmed());
  ID3Year->setText(disc.Year.trimmed());
}

void TCddbSongs1::Checkmatching() {
  int ticked = 0;
  for (int i = 0; i < Tracks->topLevelItemCount(); ++i)
    if (Tracks->topLevelItem(i)->checkState(CheckColumn) == Qt::Checked) ++ticked;
  FAlbumSize = ticked;
  // The check column appears only when the disc has more rows than there are songs; for example,
  // 12 tracks for 10 songs lets the user untick 2.
  Tracks->setColumnHidden(CheckColumn, !(FBookMarkListCount < Tracks->topLevelItemCount()));
  ErrorLabel->setVisible(FAlbumSize != FBookMarkListCount);
  // No rows at all (a disc that could not be read) gives nothing to select.
  SelectButton->setEnabled(Tracks->topLevelItemCount() > 0 && FBookMarkListCount >= FAlbumSize);
  TracksResize();
}

void TCddbSongs1::TracksResize() {
  // The viewport is the list without its frame and, once it shows, the
  // scroll bar; it is resized again whenever either changes.
  int width = Tracks->viewport()->width();
  // The header may hold a column wider than asked (its least section size).
  Tracks->setColumnWidth(TrackColumn, kTrackWidth);
  // The width actually taken is subtracted, not the width asked for.
  width -= Tracks->columnWidth(TrackColumn);
  if (!Tracks->isColumnHidden(CheckColumn)) {
    Tracks->setColumnWidth(CheckColumn, kCheckWidth);
    width -= Tracks->columnWidth(CheckColumn);
  }
  if (!Tracks->isColumnHidden(ArtistColumn)) {
    // For example, a 400 px viewport with the check column shown leaves 336 px: the artist column
    // gets 112 and the title 224.
    const int artist = width / 3;
    Tracks->setColumnWidth(ArtistColumn, artist);
    width -= artist;
  }
  // The title keeps at least 20 px even in a very narrow list.
  Tracks->setColumnWidth(TitleColumn, qMax(width, 20));
}

void TCddbSongs1::EnterPressed() {
  // Enter closes with kOk only when "Select" would.
  if (SelectButton->isEnabled()) done(kOk);
}

void TCddbSongs1::EscapePressed() {
  // Escape during a read stops the transfer; the dialog is cancelled either way.
  if (FUpdating) core::AbortRequested = true;
  done(kCancel);
}

bool TCddbSongs1::eventFilter(QObject* watched, QEvent* event) {
  // Resizes of the list's viewport refit the columns before normal handling continues.
  if (Tracks && watched == Tracks->viewport() && event->type() == QEvent::Resize) TracksResize();
  return OperationDialog::eventFilter(watched, event);
}

}  // namespace ui
