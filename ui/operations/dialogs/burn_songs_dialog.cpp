/*
 * Lists songs and burns them to a disc as audio. Creation fills the drive list and restores the
 * saved drive and speed. ComboBox1Change then points the burner at the chosen drive and lists its
 * speeds. After the dialog shows, AddSelectedSongs adds each file of SelectedSongs to the burner,
 * decoding non-WAV files into temporary WAVs, with a row per song until the 80-minute limit.
 * Button1Click burns only on a blank CD-R or CD-RW, spreads the progress over the rows by size,
 * and then always closes with Cancel. Escape and done test adding_ and burning_, so neither
 * operation is cut off by a close.
 */
#include "ui/operations/dialogs/burn_songs_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/directory_lookups.h"
#include "core/folders.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/value_helpers.h"
#include "platform/burn/audio_burner.h"
#include "platform/burn/drive_list.h"
#include "platform/ini/ini_file.h"
#include "ui/operations/burn/burn_list.h"
#include "ui/operations/burn/decode_to_wav.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

// Set once any drive is listed; the shown code never clears it.
bool BurnerFound = false;

using dialog_parts::Named;
using dialog_parts::PlainLabel;
using dialog_parts::WaitCursor;
using platform::burn::AudioBurner;
using platform::burn::AudioTrack;
using platform::burn::BurnError;

namespace {

// The settings store combo indexes under these keys, not drive names or speed values.
const QString kSection = QStringLiteral("burner settings");
const QString kLastDrive = QStringLiteral("last drive");
const QString kDriveSpeed = QStringLiteral("drive speed");
constexpr int kProgressWidth = 82;
// The progress role holds a percent from 0 to 100; the size role holds the file's size in bytes.
constexpr int kProgressRole = Qt::UserRole;
constexpr int kSizeRole = Qt::UserRole + 1;

// The progress column: a bar per row.
class RowProgressDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The bar is drawn with the application style over the cell, inset by 2 pixels on each side.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = index.data(kProgressRole).toInt();
    bar.state = option.state | QStyle::State_Horizontal;
    bar.palette = option.palette;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
  }
};

// The wait cursor for one scope, put back however it ends.
}  // namespace

TBurnSongs1::TBurnSongs1(platform::ini::IniFile* settings, QWidget* parent)
    : OperationDialog(parent, true), settings_(settings) {
  setObjectName(QStringLiteral("BurnSongs1"));
  setWindowTitle(QStringLiteral("Burn songs to disc"));
  resize(480, 420);

  ComboBox1 = Named(new QComboBox(this), "ComboBox1");
  ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboBox2 = Named(new QComboBox(this), "ComboBox2");
  ComboBox2->setMinimumWidth(70);
  DriveProblem = PlainLabel("DriveProblem", QString(), this);
  DriveProblem->setWordWrap(true);
  QPalette warning = DriveProblem->palette();
  warning.setColor(QPalette::WindowText, Qt::red);
  DriveProblem->setPalette(warning);
  DriveProblem->hide();

  cxTreeList1 = Named(new QTreeWidget(this), "cxTreeList1");
  cxTreeList1->setColumnCount(4);
  cxTreeList1->setHeaderLabels({QStringLiteral("Songs to burn"), QStringLiteral("progress"), QString(), QString()});
  cxTreeList1->setRootIsDecorated(false);
  cxTreeList1->setUniformRowHeights(true);
  cxTreeList1->setSelectionMode(QAbstractItemView::NoSelection);
  cxTreeList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxTreeList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxTreeList1->header()->setStretchLastSection(false);
  cxTreeList1->header()->setSectionResizeMode(QHeaderView::Fixed);
  cxTreeList1->header()->setSectionsMovable(false);
  // These two columns only hold data for the burn and are never shown.
  cxTreeList1->setColumnHidden(SizeColumn, true);
  cxTreeList1->setColumnHidden(TrackColumn, true);
  cxTreeList1->setItemDelegateForColumn(ProgressColumn, new RowProgressDelegate(cxTreeList1));

  StatusLabel = PlainLabel("StatusLabel", QString(), this);
  StatusLabel->hide();

  ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  // A plain button, not a result button: Button1Click runs the burn and closes the dialog itself.
  Button1 = dialog_parts::Button("Button1", "Burn", this);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::ResultButton("Button3", "Add more...", this, kOk);
  Button3->setMinimumWidth(90);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* drives = new QGridLayout;
  drives->addWidget(PlainLabel("Label1", QStringLiteral("Drive"), this), 0, 0);
  drives->addWidget(ComboBox1, 0, 1);
  drives->addWidget(PlainLabel("Label2", QStringLiteral("Speed"), this), 0, 2);
  drives->addWidget(ComboBox2, 0, 3);
  drives->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(drives);
  layout->addWidget(DriveProblem);
  layout->addWidget(cxTreeList1, 1);
  layout->addWidget(StatusLabel);
  layout->addWidget(ProgressBar1);
  layout->addLayout(dialog_parts::ButtonRow({Button1}, {Button3, Button2}));

  // FormCreate runs before the change signal is connected. Its own index change does not trigger
  // ComboBox1Change; it calls it once itself.
  FormCreate();
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
}

TBurnSongs1::~TBurnSongs1() {
  // A burn still running when the dialog goes is cancelled, and the decoded WAVs are removed.
  if (FAudioBurner) FAudioBurner->Cancel();
  DeleteDecodedWavs();
}

void TBurnSongs1::FormCreate() {
  cxTreeList1->clear();
  core::ProcessPendingMessages();
  try {
    // The scan was started early; a first burn may still have to wait for it.
    FStarBurn = platform::burn::DriveList::Create([] { core::ProcessPendingMessages(); });
    // Without a drive list no burner is made, so Burn stays disabled and adding returns at once.
    if (!FStarBurn) return;
    FAudioBurner = std::make_unique<AudioBurner>();
    for (int i = 0; i < FStarBurn->Count(); ++i) {
      ComboBox1->addItem(FStarBurn->Item(i)->Text());
      BurnerFound = true;
      core::ProcessPendingMessages();
    }
    const int lastDrive = settings_ ? settings_->ReadInteger(kSection, kLastDrive, 0) : 0;
    // A saved index outside the list, such as 3 with two drives, falls back to the first drive.
    ComboBox1->setCurrentIndex(lastDrive >= 0 && lastDrive < ComboBox1->count() ? lastDrive : 0);
    ComboBox1Change();
    core::ProcessPendingMessages();
    const int speed = settings_ ? settings_->ReadInteger(kSection, kDriveSpeed, 0) : 0;
    // The saved speed is used only if the new drive lists that many speeds; otherwise the last
    // listed speed stays selected.
    if (speed >= 0 && speed < ComboBox2->count()) ComboBox2->setCurrentIndex(speed);
    TotalTime = 0;
  } catch (const std::exception& e) {
    qWarning("burn dialog: %s", e.what());
  }
}

void TBurnSongs1::ComboBox1Change() {
  ComboBox2->clear();
  // Burn is disabled until the new drive is known to write; a failed SetDrive leaves it disabled
  // with no speeds.
  driveCanWrite_ = false;
  UpdateBurnButton();
  DriveProblem->hide();
  if (!FStarBurn || !FAudioBurner) return;
  const auto drive = FStarBurn->Item(ComboBox1->currentIndex());
  if (!drive) return;
  try {
    FAudioBurner->SetDrive(drive);
  } catch (const BurnError& e) {
    qWarning("burn dialog: %s", e.what());
    return;
  }
  driveCanWrite_ = drive->CanWrite();
  UpdateBurnButton();
  const QString problem = drive->AccessProblem();
  DriveProblem->setText(problem);
  DriveProblem->setVisible(!problem.isEmpty());
  for (const platform::burn::WriteSpeed& speed : drive->WriteSpeeds())
    ComboBox2->addItem(QString::number(qRound(speed.shown)), speed.value);
  if (ComboBox2->count() > 0) ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
}

void TBurnSongs1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  FormResize();
  // The songs are added once the dialog is up, never inside the show: the
  // adding pumps messages and may ask questions.
  QTimer::singleShot(0, this, [this] {
    // Skipped when the dialog closed before this call or an adding is already running.
    if (!isVisible() || adding_) return;
    const WaitCursor wait;
    AddSelectedSongs();
  });
}

void TBurnSongs1::AddSelectedSongs() {
  ShowTotalTime();
  if (!SelectedSongs || !FAudioBurner) {
    // Counted as an adding even when there is nothing to add.
    ++addingsDone_;
    return;
  }
  adding_ = true;
  stopAdding_ = false;
  cancelAfterAdding_ = false;
  NotAdded.clear();
  // Busy is held for the whole loop and put back to its earlier value afterwards.
  const bool wasBusy = core::Busy.exchange(true);
  core::AbortRequested = false;
  for (int index = 0; index < SelectedSongs->size(); ++index) {
    TakeSpentEscape();
    // The 80-minute limit: the song that crosses it stays in, none after it.
    if (stopAdding_ || burn::BurnListFull(TotalTime)) break;
    repaint();
    const QString file = SelectedSongs->at(index);
    try {
      if (!QFileInfo::exists(file)) {
        NotAdded << file + QStringLiteral(": the file is gone");
        continue;
      }
      const AudioTrack* track = nullptr;
      try {
        // Added as it is first; only a BurnError leads to decoding.
        track = &FAudioBurner->AddFile(file);
      } catch (const BurnError&) {
        // Not a PCM WAV: decoded into the temp folder, and that file added.
        const QString wav = burn::UniqueWavPath(core::GetTempFolder(), file);
        QString why;
        if (!DecodeToWav(wav, file, &why)) {
          NotAdded << file + QStringLiteral(": ") + why;
          continue;
        }
        // Recorded right after decoding, so the WAV is removed later even if adding it fails.
        decodedWavs_ << wav;
        core::ProcessPendingMessages();
        try {
          track = &FAudioBurner->AddFile(wav);
        } catch (const BurnError& e) {
          NotAdded << file + QStringLiteral(": ") + e.text();
          continue;
        }
        (*SelectedSongs)[index] = wav;
      }
      TotalTime += track->Length();
      ShowTotalTime();
      AddBurnRow(index);
      // The row shows the song's own name, not its WAV file's.
      cxTreeList1->topLevelItem(cxTreeList1->topLevelItemCount() - 1)->setText(NameColumn, burn::BurnRowName(file));
    } catch (const std::exception& e) {
      NotAdded << file + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
  }
  TakeSpentEscape();
  core::Busy = wasBusy;
  adding_ = false;
  ++addingsDone_;
  UpdateBurnButton();
  // Escape during the adding: the dialog ends as by Cancel once the song being added is in.
  if (cancelAfterAdding_) {
    cancelAfterAdding_ = false;
    done(kCancel);
    return;
  }
  // The skipped files are reported once at the end, and only while the dialog is still shown.
  if (!NotAdded.isEmpty() && isVisible())
    core::ConfirmText(QStringLiteral("These songs were not added to the disc:\n") + NotAdded.join(QLatin1Char('\n')),
                      core::kConfirmOk);
}

void TBurnSongs1::TakeSpentEscape() {
  // An Escape given while a wait held the input (a file's size looked up on
  // the wait thread) never reaches the dialog: the wait spends it as the
  // abort, and it counts here as the Escape it was.
  if (core::AbortRequested.exchange(false)) EscapePressed();
}

void TBurnSongs1::AddBurnRow(int index) {
  const QString file = SelectedSongs ? SelectedSongs->value(index) : QString();
  auto* item = new QTreeWidgetItem;
  item->setText(NameColumn, burn::BurnRowName(file));
  item->setData(ProgressColumn, kProgressRole, 0);
  // The size is looked up through ThreadedFileSize; the hidden column shows it in KiB while the
  // role keeps the bytes.
  const std::int64_t size = core::ThreadedFileSize(file);
  item->setData(SizeColumn, kSizeRole, qint64(size));
  item->setText(SizeColumn, QString::number(size / 1024));
  cxTreeList1->addTopLevelItem(item);
  item->setText(TrackColumn, core::TwoDigitNumber(QString::number(cxTreeList1->topLevelItemCount())));
  // TotalCount sums bytes, not songs: Burn and BurnProgress both depend on it being above zero.
  TotalCount += size;
  FormResize();
  UpdateBurnButton();
  // Draws the new row while the loop goes on to the next song.
  QCoreApplication::processEvents();
}

void TBurnSongs1::ShowTotalTime() {
  // Seconds against the 80 minutes a disc holds, the sum told on the bar
  // and drawn at once: the adding holds the window between songs.
  ProgressBar1->setMaximum(burn::kBurnSecondsLimit);
  // The bar's value is clamped at the limit, while the text still gives the full total.
  ProgressBar1->setValue(qMin(TotalTime, burn::kBurnSecondsLimit));
  ProgressBar1->setFormat(QStringLiteral("%1 of %2 minutes")
                              .arg(burn::MinutesText(TotalTime), burn::MinutesText(burn::kBurnSecondsLimit)));
  ProgressBar1->setTextVisible(true);
  ProgressBar1->repaint();
}

void TBurnSongs1::UpdateBurnButton() {
  // Burn does nothing while no song is listed: it is offered only then.
  Button1->setEnabled(driveCanWrite_ && TotalCount > 0 && !adding_ && !burning_);
}

bool TBurnSongs1::DecodeToWav(const QString& wavFile, const QString& sourceFile, QString* why) {
  const burn::DecodeResult result =
      burn::DecodeToWav(wavFile, sourceFile, [] { QCoreApplication::processEvents(); });
  if (!result.ok && why) *why = result.error;
  return result.ok;
}

void TBurnSongs1::BurnProgress(int percent) {
  // Without any bytes the share per row cannot be computed, so nothing changes.
  if (TotalCount == 0) return;
  std::vector<std::int64_t> sizes;
  for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i)
    sizes.push_back(cxTreeList1->topLevelItem(i)->data(SizeColumn, kSizeRole).toLongLong());
  // The overall percent is split over the rows by their byte sizes; current is the row being
  // written, or negative for none.
  const burn::BurnRowsProgress rows = burn::BurnProgressRows(sizes, TotalCount, percent);
  ProgressBar1->setValue(percent);
  for (int i = 0; i < int(rows.rows.size()); ++i)
    cxTreeList1->topLevelItem(i)->setData(ProgressColumn, kProgressRole, rows.rows[std::size_t(i)]);
  if (rows.current >= 0) cxTreeList1->scrollToItem(cxTreeList1->topLevelItem(rows.current));
  cxTreeList1->viewport()->update();
  core::ProcessPendingMessages(false);
  QCoreApplication::processEvents();
}

int TBurnSongs1::RowProgress(int row) const {
  const QTreeWidgetItem* item = cxTreeList1->topLevelItem(row);
  // -1 means there is no such row.
  return item ? item->data(ProgressColumn, kProgressRole).toInt() : -1;
}

void TBurnSongs1::Button1Click() {
  // Does nothing without songs, a burner or a drive, or while another burn or adding runs.
  if (TotalCount <= 0 || !FAudioBurner || !FAudioBurner->Drive() || burning_ || adding_) return;
  burning_ = true;
  // All three buttons stay disabled until the burn has ended, whatever its outcome.
  for (QPushButton* button : {Button1, Button2, Button3}) button->setEnabled(false);
  {
    std::unique_ptr<WaitCursor> wait;
    try {
      const platform::burn::DiscState disc = FAudioBurner->Drive()->Disc();
      // Burned only on a CD-R or CD-RW that is writable and has a count of zero; any other disc
      // gets message 130 and no burn.
      const bool blank = (disc.kind == platform::burn::kDiscCdR || disc.kind == platform::burn::kDiscCdRw) &&
                         disc.count == 0 && disc.writable;
      if (!blank) {
        core::DoConfirm(QStringLiteral("130"), core::kConfirmOk);
      } else {
        wait = std::make_unique<WaitCursor>();
        ProgressBar1->setValue(0);
        ProgressBar1->setMaximum(100);
        ProgressBar1->setFormat(QStringLiteral("%p%"));
        // Said in the dialog: a box here would hold the burn until answered.
        StatusLabel->setText(core::GetMessageText(QStringLiteral("131")));
        StatusLabel->show();
        core::ProcessPendingMessages(false);
        try {
          // SAO is tried first, and TAO is used when the burner refuses SAO.
          FAudioBurner->SetMode(AudioBurner::kModeSao);
        } catch (const BurnError&) {
          FAudioBurner->SetMode(AudioBurner::kModeTao);
        }
        FAudioBurner->OnProgress = [this](AudioBurner&, int percent, int) { BurnProgress(percent); };
        // With no speed selected, the last listed one is used.
        if (ComboBox2->currentIndex() < 0 && ComboBox2->count() > 0) ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
        FAudioBurner->SetWriteSpeed(ComboBox2->currentData().toInt());
        const bool wasBusy = core::Busy.exchange(true);
        // Busy is restored before the exception goes on to the handlers below, so a failed burn
        // never leaves it set.
        try {
          FAudioBurner->Burn();
        } catch (...) {
          core::Busy = wasBusy;
          throw;
        }
        core::Busy = wasBusy;
        // Hidden before the confirmation, so the box does not sit over a dialog that is about to
        // close.
        hide();
        repaint();
        wait.reset();
        core::ProcessPendingMessages(false);
        const int songs = cxTreeList1->topLevelItemCount();
        core::ConfirmText(QStringLiteral("The disc was burned: %1 %2, %3.")
                              .arg(songs)
                              .arg(songs == 1 ? QStringLiteral("song") : QStringLiteral("songs"),
                                   burn::MinutesText(TotalTime)),
                          core::kConfirmOk);
      }
    } catch (const BurnError& e) {
      wait.reset();
      core::ProcessPendingMessages(false);
      // The burner's own last error is preferred over the exception's text.
      core::ConfirmText(FAudioBurner->LastError().isEmpty() ? e.text() : FAudioBurner->LastError(), core::kConfirmOk);
    } catch (const std::exception& e) {
      wait.reset();
      core::ProcessPendingMessages(false);
      core::ConfirmText(QString::fromUtf8(e.what()), core::kConfirmOk);
    }
  }
  StatusLabel->hide();
  StatusLabel->clear();
  repaint();
  DeleteDecodedWavs();
  // The callback is dropped, so the burner never calls back into the dialog after the burn.
  FAudioBurner->OnProgress = nullptr;
  FAudioBurner->Cancel();
  burning_ = false;
  for (QPushButton* button : {Button2, Button3}) button->setEnabled(true);
  UpdateBurnButton();
  // Success, refusal and failure all close the dialog the same way.
  done(kCancel);
}

void TBurnSongs1::ClearBurnList(bool deleteWavs) {
  // Empties the list, the burner's tracks and both totals. The decoded WAVs are kept unless
  // deleteWavs is set.
  TotalCount = 0;
  TotalTime = 0;
  ProgressBar1->setValue(0);
  if (FAudioBurner) FAudioBurner->Tracks().Clear();
  ProgressBar1->setMaximum(100);
  ProgressBar1->setTextVisible(false);
  if (deleteWavs) DeleteDecodedWavs();
  cxTreeList1->clear();
  UpdateBurnButton();
}

void TBurnSongs1::DeleteDecodedWavs() {
  // Only the WAVs this dialog decoded: nothing else of the temp folder is touched.
  for (const QString& wav : decodedWavs_) QFile::remove(wav);
  decodedWavs_.clear();
}

void TBurnSongs1::FormResize() {
  // The viewport is the list's client area less a vertical scroll bar that shows.
  const int width = cxTreeList1->viewport()->width();
  cxTreeList1->setColumnWidth(ProgressColumn, kProgressWidth);
  // The progress column keeps 82 and the name column takes the rest, at least 20: for example a
  // viewport of 400 gives 318.
  cxTreeList1->setColumnWidth(NameColumn, qMax(width - kProgressWidth, 20));
}

void TBurnSongs1::resizeEvent(QResizeEvent* event) {
  OperationDialog::resizeEvent(event);
  FormResize();
}

// Saves the combo indexes, and runs on every close through done.
void TBurnSongs1::FormClose() {
  if (!settings_) return;
  settings_->WriteInteger(kSection, kDriveSpeed, ComboBox2->currentIndex());
  settings_->WriteInteger(kSection, kLastDrive, ComboBox1->currentIndex());
}

void TBurnSongs1::EscapePressed() {
  // During a burn, Escape only asks whether to stop and never closes; the burn's own end closes
  // the dialog.
  if (burning_) {
    if (FAudioBurner && FAudioBurner->Burning()) {
      const bool stop = ConfirmStopBurn ? ConfirmStopBurn()
                                        : core::ConfirmText(QStringLiteral("Stopping the burn now may leave the disc "
                                                                           "unusable. Stop burning?"),
                                                            core::kConfirmYesNo) == core::kResultYes;
      if (stop) FAudioBurner->Cancel();
    }
    return;
  }
  if (adding_) {
    // During an adding the loop stops after the current song and then closes as by Cancel.
    stopAdding_ = true;
    cancelAfterAdding_ = true;
    return;
  }
  done(kCancel);
}

void TBurnSongs1::done(int result) {
  // A burn ends only through its own end (or Escape's question), never by the close box.
  if (burning_ && FAudioBurner && FAudioBurner->Burning()) {
    EscapePressed();
    return;
  }
  // A close during an adding stops its loop at the next song.
  stopAdding_ = true;
  FormClose();
  OperationDialog::done(result);
}

}  // namespace ui
