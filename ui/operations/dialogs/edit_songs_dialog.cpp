/*
 * Builds the tag editor's four tabs and its button row. The Main TAGs fields are only created and
 * named here. LayoutMainPage places them whenever the page is resized, with eventFilter catching
 * that resize. The Settings button pops up an options menu. done writes two of those options to
 * the settings file and the third to a global flag, on Save and Cancel alike. The comment box
 * shows a scroll bar only while its text runs past what fits.
 */
#include "ui/operations/dialogs/edit_songs_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/value_helpers.h"
#include "media/tags/album_key.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/dialogs/field_marks.h"
#include "ui/operations/tag_editor/rename_templates.h"

namespace ui {

namespace {

using dialog_parts::Named;

// Right alignment makes each caption end next to its field.
QLabel* Caption(const char* name, const char* text, QWidget* parent) {
  auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Entry n holds n marks, so the index is the rating 0..5. The list is hooked into field_marks,
// whose marks tell which fields get written.
QComboBox* RatingList(const char* name, QWidget* parent) {
  auto* combo = Named(new QComboBox(parent), name);
  for (int stars = 0; stars <= 5; ++stars) combo->addItem(QString(stars, QChar(0x2605)));
  field_marks::WatchUserChanges(combo);
  return combo;
}

// Like the rating lists, each box reports user changes to field_marks.
QCheckBox* HasBox(const char* name, const char* text, QWidget* parent) {
  auto* box = Named(new QCheckBox(QString::fromUtf8(text), parent), name);
  field_marks::WatchUserChanges(box);
  return box;
}

}  // namespace

TEditSongs1::TEditSongs1(platform::ini::IniFile* settings, QWidget* parent)
    : OperationDialog(parent, true), settings_(settings) {
  setObjectName(QStringLiteral("EditSongs1"));
  setWindowTitle(QStringLiteral("Edit TAG properties"));
  // The tab widget must exist before the Build calls, which add their pages to it and connect to
  // its currentChanged.
  PageControl = Named(new QTabWidget(this), "PageControl");
  BuildMainPage();
  BuildOtherPages();
  BuildButtons();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(dialog_parts::ButtonRow({SettingsButton, GetLyricsButton}, {SaveButton, CancelButton}));
  resize(600, 420);
}

void TEditSongs1::BuildMainPage() {
  // The page has no parent until addTab takes it into the tab widget.
  MainPage = Named(new QWidget, "MainPage");
  QWidget* p = MainPage;
  ID3Album = Named(new QLineEdit(p), "ID3Album");
  ID3AlbumArtist = Named(new QLineEdit(p), "ID3AlbumArtist");
  ID3Title = Named(new QLineEdit(p), "ID3Title");
  ID3Artist = Named(new QLineEdit(p), "ID3Artist");
  ID3Genre = Named(new QComboBox(p), "ID3Genre");
  ID3Genre->setEditable(true);
  ID3Genre->setInsertPolicy(QComboBox::NoInsert);
  field_marks::WatchUserChanges(ID3Genre);
  ID3Year = Named(new QLineEdit(p), "ID3Year");
  ID3Released = Named(new QLineEdit(p), "ID3Released");
  ID3Group = Named(new QLineEdit(p), "ID3Group");
  ID3Mood = Named(new QLineEdit(p), "ID3Mood");
  ID3Performer = Named(new QLineEdit(p), "ID3Performer");
  ID3Conductor = Named(new QLineEdit(p), "ID3Conductor");
  ID3Composer = Named(new QLineEdit(p), "ID3Composer");
  ID3Disc = Named(new QLineEdit(p), "ID3Disc");
  ID3Discs = Named(new QLineEdit(p), "ID3Discs");
  ID3Track = Named(new QLineEdit(p), "ID3Track");
  ID3Tracks = Named(new QLineEdit(p), "ID3Tracks");
  ID3Rating = RatingList("ID3Rating", p);
  ID3Albumrating = RatingList("ID3Albumrating", p);
  ID3Comment = Named(new QPlainTextEdit(p), "ID3Comment");
  // The scroll bar starts off; UpdateCommentScrollBar turns it on only when the text overflows. It
  // runs on each text change and, through the event filter, on each resize.
  ID3Comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(ID3Comment, &QPlainTextEdit::textChanged, this, [this] { UpdateCommentScrollBar(); });
  ID3Comment->installEventFilter(this);
  ID3HasArchive = HasBox("ID3HasArchive", "FILE has archive bit", p);
  ID3HasArt = HasBox("ID3HasArt", "TAG has albumart", p);
  ID3Haslyrics = HasBox("ID3Haslyrics", "TAG has lyrics", p);
  // The "has" boxes can only be cleared: once cleared they stay so.
  for (QCheckBox* box : {ID3HasArt, ID3Haslyrics})
    connect(box, &QCheckBox::toggled, box, [box](bool checked) { box->setEnabled(checked); });

  AlbumLabel = Caption("AlbumLabel", "Album", p);
  AlbumArtistLabel = Caption("AlbumArtistLabel", "Album artist", p);
  ArtistLabel = Caption("ArtistLabel", "Artist", p);
  TitleLabel = Caption("TitleLabel", "Title", p);
  GenreLabel = Caption("GenreLabel", "Genre", p);
  YearLabel = Caption("YearLabel", "Year", p);
  ReleasedLabel = Caption("ReleasedLabel", "Released", p);
  GroupLabel = Caption("GroupLabel", "Group", p);
  MoodLabel = Caption("MoodLabel", "Mood", p);
  PerformerLabel = Caption("PerformerLabel", "Performer", p);
  ConductorLabel = Caption("ConductorLabel", "Conductor", p);
  ComposerLabel = Caption("ComposerLabel", "Composer", p);
  DiscLabel = Caption("DiscLabel", "Disc", p);
  TrackLabel = Caption("TrackLabel", "Track", p);
  RatingLabel = Caption("RatingLabel", "Rating", p);
  AlbumratingLabel = Caption("AlbumratingLabel", "Album", p);
  CommentLabel = Caption("CommentLabel", "Comment", p);
  // Top alignment keeps the caption beside the first line of the multi-line comment.
  CommentLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);

  // Every resize of the page reaches eventFilter and lays the rows out again.
  MainPage->installEventFilter(this);
  PageControl->addTab(MainPage, QStringLiteral("Main TAGs"));
}

void TEditSongs1::BuildOtherPages() {
  OtherPage = Named(new QWidget, "OtherPage");
  ID3OtherTags = Named(new QTreeWidget(OtherPage), "ID3OtherTags");
  // The items are flat rows, so no expand marks are drawn.
  ID3OtherTags->setRootIsDecorated(false);
  ID3OtherTags->setHeaderLabels({QStringLiteral("ID3 TAG"), QStringLiteral("Description"), QStringLiteral("Value")});
  ID3OtherTags->header()->setStretchLastSection(true);
  (new QVBoxLayout(OtherPage))->addWidget(ID3OtherTags);
  PageControl->addTab(OtherPage, QStringLiteral("Other TAGs"));

  LyricsPage = Named(new QWidget, "LyricsPage");
  ID3Lyrics = Named(new QPlainTextEdit(LyricsPage), "ID3Lyrics");
  (new QVBoxLayout(LyricsPage))->addWidget(ID3Lyrics);
  PageControl->addTab(LyricsPage, QStringLiteral("Lyrics"));

  PicturesPage = Named(new QWidget, "PicturesPage");
  PageControl->addTab(PicturesPage, QStringLiteral("Pictures"));
}

void TEditSongs1::BuildButtons() {
  SaveButton = dialog_parts::ResultButton("SaveButton", "Save", this, kOk);
  CancelButton = dialog_parts::ResultButton("CancelButton", "Cancel", this, kCancel);
  SettingsButton = dialog_parts::Button("SettingsButton", "Settings", this);
  GetLyricsButton = dialog_parts::Button("GetLyricsButton", "Get lyrics", this);
  // The button is shown only while the Lyrics tab is current and GetLyrics is set.
  GetLyricsButton->setVisible(false);
  connect(PageControl, &QTabWidget::currentChanged, this,
          [this] { GetLyricsButton->setVisible(GetLyrics && PageControl->currentWidget() == LyricsPage); });
  connect(GetLyricsButton, &QPushButton::clicked, this, [this] {
    if (!GetLyrics) return;
    // A cancelled call or a text without a value leaves the lyrics untouched. A replacement is
    // marked modified so the apply step writes it.
    const std::optional<QString> lyrics = GetLyrics();
    if (lyrics && core::HasValue(*lyrics)) {
      ID3Lyrics->setPlainText(*lyrics);
      field_marks::SetModified(ID3Lyrics, true);
    }
  });

  OptionsMenu = Named(new QMenu(this), "OptionsMenu");
  ChangeAlbumArtist = OptionsMenu->addAction(QStringLiteral("Change albumartist"));
  ChangeAlbumArtist->setObjectName(QStringLiteral("ChangeAlbumArtist"));
  connect(ChangeAlbumArtist, &QAction::triggered, this, [this] { ToggleAlbumArtist(); });
  // Adds a checkable, named item to OptionsMenu with the given start state.
  const auto checkItem = [this](const char* name, const char* text, bool checked) {
    QAction* item = OptionsMenu->addAction(QString::fromUtf8(text));
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
  };
  // Index-without-directory starts unchecked; the two stored options start checked.
  IndexWithoutDirectoryItem = checkItem("IndexWithoutDirectoryItem", "Index without directory name", false);
  ClearOneLineComment = checkItem("ClearOneLineComment", "Clear one-line comment", true);
  UsePropercase = checkItem("UsePropercase", "Use propercase", true);
  // Maps the button's bottom-left corner to screen coordinates so the menu opens just below it.
  connect(SettingsButton, &QPushButton::clicked, this,
          [this] { OptionsMenu->popup(SettingsButton->mapToGlobal(QPoint(0, SettingsButton->height()))); });
}

// The Album artist row is shown only in various-artists mode, so the page is laid out again after
// each switch.
void TEditSongs1::ToggleAlbumArtist() {
  VariousArtists = !VariousArtists;
  SetAlbumArtist(VariousArtists);
  LayoutMainPage();
}

void TEditSongs1::EscapePressed() { CancelButton->click(); }
void TEditSongs1::EnterPressed() { SaveButton->click(); }

void TEditSongs1::done(int result) {
  // The options outlive the dialog, whichever way it closes.
  if (settings_)
    tag_editor::WriteTagEditorOptions(*settings_, {UsePropercase->isChecked(), ClearOneLineComment->isChecked()});
  // This global flag is set from the menu item whether the dialog was saved or cancelled.
  media::tags::IndexWithoutDirectory = IndexWithoutDirectoryItem->isChecked();
  OperationDialog::done(result);
}

// Only resizes are acted on. The base class still receives every event and decides what is
// filtered.
bool TEditSongs1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MainPage && event->type() == QEvent::Resize) LayoutMainPage();
  if (watched == ID3Comment && event->type() == QEvent::Resize) UpdateCommentScrollBar();
  return OperationDialog::eventFilter(watched, event);
}

}  // namespace ui
