// The rip dialog's form: the drives, the disc's fields and tracks, the
// encoder choice. The rip itself is rip_songs_run.cpp.

#include "ui/operations/dialogs/rip_songs_dialog.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/folders.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/value_helpers.h"
#include "media/tags/genre_names.h"
#include "platform/audio/cd_disc.h"
#include "platform/ini/ini_file.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/encoders/encoder_table.h"
#include "ui/operations/rip/rip_host.h"

namespace ui {

using dialog_parts::Named;
using dialog_parts::PlainLabel;
using dialog_parts::WaitCursor;

namespace {

// Width of each of the track, time and progress columns.
constexpr int kFixedColumnWidth = 102;
// The settings section that maps a library file's name to its rip folder.
const QString kDatabasesSection = QStringLiteral("Databases");

// Path, then vendor and product when set, then " v" and the revision: path "d", vendor "V",
// product "P", revision "1.0" gives "d V P v1.0".
QString DriveText(const platform::audio::CdDriveInfo& drive) {
  QStringList words{drive.path};
  if (!drive.vendor.isEmpty()) words << drive.vendor;
  if (!drive.product.isEmpty()) words << drive.product;
  QString text = words.join(u' ');
  if (!drive.revision.isEmpty()) text += QStringLiteral(" v") + drive.revision;
  return text;
}

}  // namespace

// The form must exist before the encoders and drives fill it. ListDrives comes last, so the first
// disc's target names use the rip folder and encoders already read.
TRipSongs1::TRipSongs1(rip::RipHost& host, QWidget* parent) : OperationDialog(parent, true), host_(host) {
  BuildForm();

  // The rip and convert commands keep their encoders in the ripper folder.
  core::RipperFolder = core::DataFolder.isEmpty() ? QString() : core::DataFolder + QStringLiteral("ripper/");
  // mkpath also makes missing parents; its result is not checked.
  if (!core::RipperFolder.isEmpty()) QDir().mkpath(core::RipperFolder);

  // The library's folder, asked once and kept for this library.
  platform::ini::IniFile& settings = host_.Settings();
  // The key is the library's file name, so each library keeps its own rip folder.
  const QString key = host_.LibraryFileName();
  SettingsRipperLocation = settings.ReadString(kDatabasesSection, key, QString()).trimmed();
  // Only a non-empty answer is stored, so an unanswered question is asked again at the next
  // opening.
  if (core::IsEmptyValue(SettingsRipperLocation)) {
    SettingsRipperLocation = host_.AskRipFolder(this).trimmed();
    if (!SettingsRipperLocation.isEmpty()) settings.WriteString(kDatabasesSection, key, SettingsRipperLocation);
  }
  // A value that IsEmptyValue rejects is cleared, so HasRipFolder is false for it as well.
  if (core::IsEmptyValue(SettingsRipperLocation)) SettingsRipperLocation.clear();

  // First use: the table's dialog shows the built-in rows, already stored.
  if (!settings.SectionExists(encoders::kRipperSection)) {
    // The rows are written before the table's dialog shows, so Cancel there still leaves them
    // stored.
    encoders::EnsureEncoderTable(settings);
    host_.EditEncoders(this);
  }
  ReadEncoders();
  const int stored = encoders::StoredEncoderChoice(settings, encoders::kRipChoiceKey);
  // The stored choice is matched against item data, which is the encoder's table index. A choice
  // no longer in the table leaves the first entry current.
  const int at = Encoder->findData(stored);
  if (at >= 0) Encoder->setCurrentIndex(at);

  // Ends in AvailableDrivesChange, which reads the disc in the first drive.
  ListDrives();
}

// Defined here, where CdDisc is a complete type, so the unique_ptr can destroy it.
TRipSongs1::~TRipSongs1() = default;

void TRipSongs1::BuildForm() {
  setObjectName(QStringLiteral("RipSongs1"));
  setWindowTitle(QStringLiteral("Rip songs"));
  resize(640, 520);

  AvailableDrives = Named(new QComboBox(this), "AvailableDrives");
  AvailableDrives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ID3Album = Named(new QLineEdit(this), "ID3Album");
  ID3Artist = Named(new QLineEdit(this), "ID3Artist");
  ID3Genre = Named(new QComboBox(this), "ID3Genre");
  // Any genre can be typed, but with NoInsert typed genres are not added to the list.
  ID3Genre->setEditable(true);
  ID3Genre->setInsertPolicy(QComboBox::NoInsert);
  for (const QLatin1String& genre : media::tags::GenreNames) ID3Genre->addItem(QString(genre));
  ID3Year = Named(new QLineEdit(this), "ID3Year");
  ID3Year->setMaxLength(4);
  ID3Year->setFixedWidth(60);
  Encoder = Named(new QComboBox(this), "Encoder");

  Tracks = Named(new QTreeWidget(this), "Tracks");
  // Seven columns: the last two hold target names and stay hidden, and Artist shows only for discs
  // with per-track artists.
  Tracks->setColumnCount(7);
  Tracks->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title"),
                           QStringLiteral("Time"), QStringLiteral("Progress"), QString(), QString()});
  Tracks->setRootIsDecorated(false);
  Tracks->setUniformRowHeights(true);
  Tracks->setSelectionMode(QAbstractItemView::SingleSelection);
  // Which cells are editable is set per item in ShowDisc.
  Tracks->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // No horizontal scroll bar, because TracksResize fits the columns to the viewport.
  Tracks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Tracks->header()->setStretchLastSection(false);
  Tracks->header()->setSectionsMovable(false);
  Tracks->header()->setSectionResizeMode(QHeaderView::Fixed);
  Tracks->setColumnHidden(ArtistColumn, true);
  Tracks->setColumnHidden(FilenameColumn, true);
  Tracks->setColumnHidden(RipnameColumn, true);
  // Viewport resizes reach eventFilter, which recomputes the widths.
  Tracks->viewport()->installEventFilter(this);

  StatusLabel = PlainLabel("StatusLabel", "", this);
  StatusLabel->setWordWrap(true);

  RipButton = dialog_parts::Button("RipButton", "Rip", this);
  CancelButton = dialog_parts::Button("CancelButton", "Cancel", this);
  SettingsButton = dialog_parts::Button("SettingsButton", "Settings", this);
  connect(RipButton, &QPushButton::clicked, this, [this] { RipClick(); });
  // Cancel goes through reject, which during a rip only asks the rip to stop.
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(SettingsButton, &QPushButton::clicked, this, [this] { SettingsClick(); });

  auto* fields = new QGridLayout;
  fields->addWidget(PlainLabel("TextEdit5", "Drive", this), 0, 0);
  fields->addWidget(AvailableDrives, 0, 1, 1, 3);
  fields->addWidget(PlainLabel("TextEdit1", "Album", this), 1, 0);
  fields->addWidget(ID3Album, 1, 1, 1, 3);
  fields->addWidget(PlainLabel("TextEdit2", "Artist", this), 2, 0);
  fields->addWidget(ID3Artist, 2, 1, 1, 3);
  fields->addWidget(PlainLabel("TextEdit3", "Genre", this), 3, 0);
  fields->addWidget(ID3Genre, 3, 1);
  fields->addWidget(PlainLabel("TextEdit4", "Year", this), 3, 2, Qt::AlignRight);
  fields->addWidget(ID3Year, 3, 3);
  fields->addWidget(PlainLabel("TextEdit6", "Encoder", this), 4, 0);
  fields->addWidget(Encoder, 4, 1);
  fields->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(Tracks, 1);
  layout->addWidget(StatusLabel);
  layout->addLayout(dialog_parts::ButtonRow({SettingsButton}, {RipButton, CancelButton}));

  // The combo is disabled during a rip; this guard also skips a reload if the index changes
  // anyway.
  connect(AvailableDrives, &QComboBox::currentIndexChanged, this, [this] {
    if (!ripping_) AvailableDrivesChange();
  });
}

void TRipSongs1::ListDrives() {
  // Blocks currentIndexChanged while refilling, so the disc is read once, by the call below, and
  // not once per added item.
  const QSignalBlocker block(AvailableDrives);
  AvailableDrives->clear();
  // The item data holds the drive path, which AvailableDrivesChange and RunRip read back.
  for (const platform::audio::CdDriveInfo& drive : host_.Drives()) AvailableDrives->addItem(DriveText(drive), drive.path);
  if (AvailableDrives->count() > 0) AvailableDrives->setCurrentIndex(0);
  // Also called with no drives, so the status line shows that none was found.
  AvailableDrivesChange();
}

void TRipSongs1::ReadEncoders() {
  // The name and table index of the previous choice are taken before clear, so FindEncoderChoice
  // can find it again after a save has renumbered the rows.
  const bool chosen = Encoder->currentIndex() >= 0;
  const QString previousName = chosen ? Encoder->currentText() : QString();
  const int previousIndex = chosen ? Encoder->currentData().toInt() : -1;
  const QSignalBlocker block(Encoder);
  Encoder->clear();
  const QList<encoders::EncoderRow> rows = encoders::ReadEncoderTable(host_.Settings());
  for (const encoders::EncoderRow& row : rows) Encoder->addItem(row.name, row.index);
  // With no previous choice, or one that is gone, the combo keeps the first entry that addItem
  // made current, or none when the table is empty.
  const int at = chosen ? encoders::FindEncoderChoice(rows, previousName, previousIndex) : -1;
  if (at >= 0) Encoder->setCurrentIndex(at);
}

void TRipSongs1::AvailableDrivesChange() {
  // Scoped wait cursor, because opening the disc and the CDDB look-up can take a while.
  const WaitCursor wait;
  Tracks->clear();
  // Drops any open disc, and the fields go back to the defaults of a blank RipDiscFields.
  disc_.reset();
  IsVarious = false;
  const rip::RipDiscFields presets;
  ID3Artist->setText(presets.artist);
  ID3Album->setText(presets.album);
  ID3Genre->setEditText(presets.genre);
  ID3Year->setText(presets.year);
  StatusLabel->clear();
  // Rip stays disabled on each early return below.
  RipButton->setEnabled(false);

  const QString path = AvailableDrives->currentData().toString();
  if (path.isEmpty()) {
    StatusLabel->setText(QStringLiteral("No CD drive was found."));
    return;
  }
  platform::audio::CdOpenError error = platform::audio::CdOpenError::None;
  QString why;
  // On failure, error tells a missing disc apart from other causes, and why carries the text for
  // the other causes.
  disc_ = platform::audio::CdDisc::Open(path, &error, &why);
  if (!disc_) {
    StatusLabel->setText(error == platform::audio::CdOpenError::NoDisc
                             ? core::GetMessageText(QStringLiteral("141"))
                             : QStringLiteral("%1: %2").arg(path, why));
    return;
  }
  QString unanswered;
  // unanswered collects the servers that gave no reply; it is reported only when no entry was
  // found.
  const std::optional<cddb::TCDDBAlbum> entry = host_.LookUpDisc(rip::RipDiscToc(disc_->toc()), &unanswered);
  // Rows are shown even without an entry, built from the tracks alone.
  ShowDisc(rip::BuildRipDisc(disc_->tracks(), entry ? &*entry : nullptr));
  bool anyAudio = false;
  // At least one audio track is needed for ripping; a disc with only data tracks cannot be ripped.
  for (const platform::audio::CdTrack& track : disc_->tracks()) anyAudio = anyAudio || track.audio;
  if (!anyAudio)
    StatusLabel->setText(QStringLiteral("The disc holds no audio tracks."));
  else if (!entry && !unanswered.isEmpty())
    StatusLabel->setText(QStringLiteral("No CDDB server could be reached (") + unanswered + QStringLiteral(")."));
  else if (!entry)
    StatusLabel->setText(QStringLiteral("No CDDB entry was found for this disc."));
  // Rip needs audio, a rip folder and at least one encoder. The folder and encoder messages are
  // set last, so they replace any disc or CDDB message.
  RipButton->setEnabled(anyAudio && HasRipFolder() && Encoder->count() > 0);
  if (!HasRipFolder()) StatusLabel->setText(QStringLiteral("No folder to rip into was chosen."));
  else if (Encoder->count() == 0) StatusLabel->setText(QStringLiteral("No encoder is set up: see \"Settings\"."));
}

void TRipSongs1::ShowDisc(const rip::RipDisc& disc) {
  // IsVarious decides whether the Artist column shows and whether per-track artists name and tag
  // the files.
  IsVarious = disc.various;
  ID3Artist->setText(disc.fields.artist);
  ID3Album->setText(disc.fields.album);
  ID3Genre->setEditText(disc.fields.genre);
  ID3Year->setText(disc.fields.year);
  for (const ui::rip::RipTrackRow& row : disc.rows) {
    auto* item = new QTreeWidgetItem;
    // Two digits: track 3 shows as "03".
    item->setText(TrackColumn, QString::asprintf("%.2d", row.track));
    item->setText(ArtistColumn, row.artist);
    item->setText(TitleColumn, row.title);
    item->setText(TimeColumn, row.time);
    // The audio flag sits under UserRole of the track column; RebuildTargetNames and the rip read
    // it from there.
    item->setData(TrackColumn, Qt::UserRole, row.audio);
    if (row.audio) item->setFlags(item->flags() | Qt::ItemIsEditable);
    Tracks->addTopLevelItem(item);
  }
  Tracks->setColumnHidden(ArtistColumn, !IsVarious);
  // The targets depend on the fields just set, so they are built after them; the widths are set
  // after Artist's visibility changes.
  RebuildTargetNames();
  TracksResize();
}

// Builds one row's target from the shown fields, the rip folder and the host's templates. The
// track number passed is row + 1, so row 0 is track 1. A missing row gives an empty name.
QString TRipSongs1::RipTargetName(int row) const {
  const QTreeWidgetItem* item = Tracks->topLevelItem(row);
  if (!item) return {};
  const rip::RipDiscFields fields = ShownFields();
  rip::RipNaming naming;
  naming.root = SettingsRipperLocation;
  naming.artist = fields.artist;
  naming.album = fields.album;
  naming.genre = fields.genre;
  naming.year = fields.year;
  naming.various = IsVarious;
  naming.normalTemplate = host_.NormalTemplate();
  naming.variousTemplate = host_.VariousTemplate();
  // A disc of one artist names its tracks by the artist the dialog shows
  // (as its tags will), whatever the entry gave each track.
  const QString artist = IsVarious ? item->text(ArtistColumn).trimmed() : naming.artist;
  return rip::RipTargetName(naming, artist, item->text(TitleColumn).trimmed(), row + 1);
}

void TRipSongs1::RebuildTargetNames() {
  for (int i = 0; i < Tracks->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = Tracks->topLevelItem(i);
    const bool audio = item->data(TrackColumn, Qt::UserRole).toBool();
    // Non-audio rows get empty names. RipnameColumn is reset to the same name, and PrepareTargets
    // later replaces it with the planned one.
    item->setText(FilenameColumn, audio ? RipTargetName(i) : QString());
    item->setText(RipnameColumn, item->text(FilenameColumn));
  }
}

// A 700-pixel viewport with Artist shown: 3 × 102 = 306 leaves 394, which gives Artist 197 and
// Title 197. With Artist hidden, Title takes all 394. Title never drops below 40.
void TRipSongs1::TracksResize() {
  int width = Tracks->viewport()->width();
  for (int column : {TrackColumn, TimeColumn, ProgressColumn}) {
    Tracks->setColumnWidth(column, kFixedColumnWidth);
    width -= Tracks->columnWidth(column);
  }
  if (!Tracks->isColumnHidden(ArtistColumn)) {
    const int artist = width / 2;
    Tracks->setColumnWidth(ArtistColumn, artist);
    width -= artist;
  }
  Tracks->setColumnWidth(TitleColumn, qMax(width, 40));
}

void TRipSongs1::SettingsClick() {
  // Ignored during a rip, because the encoder list and the disc must not change under it.
  if (ripping_) return;
  // After the table is edited, the encoder list is read again (keeping the choice) and so is the
  // disc, so Rip's enabled state matches the encoder count.
  host_.EditEncoders(this);
  ReadEncoders();
  AvailableDrivesChange();
}

void TRipSongs1::SetProgress(QTreeWidgetItem* item, int percent) {
  // One progress bar per row, made on first use; after setItemWidget the tree owns it.
  auto* bar = qobject_cast<QProgressBar*>(Tracks->itemWidget(item, ProgressColumn));
  if (!bar) {
    bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    Tracks->setItemWidget(item, ProgressColumn, bar);
  }
  // Clamped to 0..100, so 120 shows as 100.
  bar->setValue(qBound(0, percent, 100));
}

void TRipSongs1::SetRipping(bool ripping) {
  // ripping_ gates the drive combo, Settings, Enter, reject and done.
  ripping_ = ripping;
  for (QWidget* control : std::initializer_list<QWidget*>{AvailableDrives, ID3Album, ID3Artist, ID3Genre, ID3Year,
                                                          Encoder, RipButton, SettingsButton})
    control->setEnabled(!ripping);
  // No cell can be edited during a rip; afterwards the triggers from BuildForm come back.
  Tracks->setEditTriggers(ripping ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void TRipSongs1::EnterPressed() {
  // Enter rips only when Rip is enabled, and never while a rip runs.
  if (!ripping_ && RipButton->isEnabled()) RipClick();
}

// Escape goes through reject, so during a rip it only asks the rip to stop.
void TRipSongs1::EscapePressed() { reject(); }

void TRipSongs1::reject() {
  // While a track is being ripped, Cancel stops the rip; the dialog closes
  // once the track in hand has been taken back.
  if (ripping_) {
    // The rip's progress callback returns false once this is set, which ends the current track;
    // the run then closes the dialog itself.
    RipperCancel = true;
    return;
  }
  OperationDialog::reject();
}

void TRipSongs1::done(int result) {
  // Any close request during a rip likewise only asks the rip to stop.
  if (ripping_) {
    RipperCancel = true;
    return;
  }
  // The chosen encoder's table index is stored for the next opening, whatever the result.
  if (Encoder->currentIndex() >= 0)
    host_.Settings().WriteInteger(encoders::kRipperSection, encoders::kRipChoiceKey, Encoder->currentData().toInt());
  OperationDialog::done(result);
}

bool TRipSongs1::eventFilter(QObject* watched, QEvent* event) {
  // Tracks is checked because the filter can see events before the form exists. Only viewport
  // resizes recompute the widths, and every event still goes on to the base.
  if (Tracks && watched == Tracks->viewport() && event->type() == QEvent::Resize) TracksResize();
  return OperationDialog::eventFilter(watched, event);
}

}  // namespace ui
