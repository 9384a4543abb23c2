/*
 * Lists the songs to convert, each with its own progress bar, lets the user pick an encoder and a
 * sample rate, and starts the conversion. The caller fills rows with AddSong and SetVarious and
 * runs the dialog. ConvertClick asks TOptionsdialog1 for the mode, sets ConvertStart, calls the
 * RunConversion callback in place and then closes the dialog. That run reads the rows through
 * RowCount and RowFile and reports progress through SetRowProgress. running_ blocks the buttons
 * during a run; Cancel, Escape and the close box only set ConvertCancel then. done() stores the
 * chosen encoder in the settings, and Modal lets RunModal take the place of exec() for nested
 * dialogs.
 */
#include "ui/operations/dialogs/convert_songs_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/folders.h"
#include "core/user_prompts.h"
#include "platform/ini/ini_file.h"
#include "ui/operations/convert/convert_encode.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/dialogs/options_dialog.h"
#include "ui/operations/dialogs/rip_settings_dialog.h"

namespace ui {

using dialog_parts::Named;

namespace {

// This is the width of each of the three fixed columns: track, time and progress.
constexpr int kFixedColumnWidth = 102;  // track, time and progress

QLabel* PlainLabel(const char* caption, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TConvertSongs1::TConvertSongs1(platform::ini::IniFile& settings, QWidget* parent)
    : OperationDialog(parent, true), settings_(settings) {
  setObjectName(QStringLiteral("ConvertSongs1"));
  setWindowTitle(QStringLiteral("Convert songs"));
  resize(640, 420);

  // The ripper folder is made only under a known data folder; when the data folder is empty,
  // RipperFolder is left as it was.
  if (!core::DataFolder.isEmpty()) {
    core::RipperFolder = core::DataFolder + QStringLiteral("ripper/");
    QDir().mkpath(core::RipperFolder);
  }

  Tracks = Named(new QTreeWidget(this), "Tracks");
  Tracks->setColumnCount(6);
  Tracks->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title"),
                           QStringLiteral("Time"), QStringLiteral("Progress"), QStringLiteral("File")});
  Tracks->setRootIsDecorated(false);
  Tracks->setUniformRowHeights(true);
  Tracks->setSelectionMode(QAbstractItemView::NoSelection);
  Tracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tracks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Tracks->header()->setStretchLastSection(false);
  Tracks->header()->setSectionsMovable(false);
  Tracks->header()->setSectionResizeMode(QHeaderView::Fixed);
  // The artist column is shown only through SetVarious; the hidden file column holds each row's
  // path for RowFile.
  Tracks->setColumnHidden(ArtistColumn, true);
  Tracks->setColumnHidden(FilenameColumn, true);

  Encoder = Named(new QComboBox(this), "Encoder");
  Samplerate = Named(new QComboBox(this), "Samplerate");
  // ChosenRate turns the selected entry's position into a rate, so the order of these entries is
  // what it maps.
  Samplerate->addItems({QStringLiteral("44.1khz"), QStringLiteral("48khz"), QStringLiteral("88.2khz"),
                        QStringLiteral("96khz"), QStringLiteral("176.4khz"), QStringLiteral("192khz")});

  ConvertButton = dialog_parts::Button("ConvertButton", "Convert", this);
  CancelButton = dialog_parts::Button("CancelButton", "Cancel", this);
  SettingsButton = dialog_parts::Button("SettingsButton", "Settings", this);
  connect(ConvertButton, &QPushButton::clicked, this, [this] { ConvertClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(SettingsButton, &QPushButton::clicked, this, [this] { SettingsClick(); });

  auto* choices = new QHBoxLayout;
  choices->addWidget(PlainLabel("Encoder", this));
  choices->addWidget(Encoder, 1);
  choices->addSpacing(12);
  choices->addWidget(PlainLabel("Sample rate", this));
  choices->addWidget(Samplerate);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Tracks, 1);
  layout->addLayout(choices);
  layout->addLayout(dialog_parts::ButtonRow({SettingsButton}, {ConvertButton, CancelButton}));

  // Nothing is selected yet, so the first listing falls back to the stored choice.
  ListEncoders();
}

void TConvertSongs1::AddSong(const QString& file, const QString& track, const QString& artist, const QString& title,
                             qint64 durationMs) {
  auto* item = new QTreeWidgetItem(Tracks);
  item->setText(TrackColumn, track);
  item->setText(ArtistColumn, artist);
  item->setText(TitleColumn, title);
  // For example, 245300 ms gives "4:05": 245300 / 60000 = 4 minutes, and 245 % 60 = 5 seconds,
  // padded to two digits.
  item->setText(TimeColumn, QStringLiteral("%1:%2").arg(durationMs / 60000).arg(durationMs / 1000 % 60, 2, 10, QChar(u'0')));
  item->setText(FilenameColumn, file);
  auto* bar = new QProgressBar(Tracks);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(true);
  bar->setMaximumHeight(Tracks->fontMetrics().height() + 2);
  // Each row gets its own bar, which SetRowProgress finds again through itemWidget.
  Tracks->setItemWidget(item, ProgressColumn, bar);
  TracksResize();
}

void TConvertSongs1::SetVarious(bool various) {
  IsVarious = various;
  Tracks->setColumnHidden(ArtistColumn, !various);
  TracksResize();
}

int TConvertSongs1::RowCount() const { return Tracks->topLevelItemCount(); }

QString TConvertSongs1::RowFile(int row) const {
  const QTreeWidgetItem* item = Tracks->topLevelItem(row);
  // A row out of range gives an empty string.
  return item ? item->text(FilenameColumn) : QString();
}

void TConvertSongs1::SetRowProgress(int row, int percent) {
  QTreeWidgetItem* item = Tracks->topLevelItem(row);
  if (!item) return;
  if (auto* bar = qobject_cast<QProgressBar*>(Tracks->itemWidget(item, ProgressColumn)))
    bar->setValue(std::clamp(percent, 0, 100));
}

std::optional<encoders::EncoderRow> TConvertSongs1::ChosenEncoder() const {
  // The item data is the encoder table's index, not the combo position.
  if (Encoder->currentIndex() < 0) return std::nullopt;
  return encoders::EncoderByIndex(settings_, Encoder->currentData().toInt());
}

int TConvertSongs1::ChosenRate() const { return convert::ConvertRateOfIndex(Samplerate->currentIndex()); }

void TConvertSongs1::ListEncoders() {
  // A choice already made is kept across reloads, first by name, then by table index; the first
  // call uses the stored choice.
  const QString previousName = Encoder->currentIndex() >= 0 ? Encoder->currentText() : QString();
  const int previousIndex = Encoder->currentIndex() >= 0 ? Encoder->currentData().toInt()
                                                         : encoders::StoredEncoderChoice(settings_, encoders::kConvertChoiceKey);
  Encoder->clear();
  const QList<encoders::EncoderRow> rows = encoders::ReadEncoderTable(settings_);
  for (const encoders::EncoderRow& row : rows) Encoder->addItem(row.name, row.index);
  const int chosen = encoders::FindEncoderChoice(rows, previousName, previousIndex);
  // When FindEncoderChoice gives -1, the first entry is chosen, or none when the table is empty.
  Encoder->setCurrentIndex(chosen >= 0 ? chosen : (Encoder->count() > 0 ? 0 : -1));
}

// RunModal, when set, answers nested dialogs in place of exec().
int TConvertSongs1::Modal(QDialog& dialog) { return RunModal ? RunModal(dialog) : dialog.exec(); }

void TConvertSongs1::SetChoicesEnabled(bool enabled) {
  for (QWidget* control : {static_cast<QWidget*>(ConvertButton), static_cast<QWidget*>(SettingsButton),
                           static_cast<QWidget*>(Encoder), static_cast<QWidget*>(Samplerate)})
    control->setEnabled(enabled);
}

void TConvertSongs1::ConvertClick() {
  // A click does nothing while a run is in hand or when no songs are listed.
  if (running_ || RowCount() == 0) return;
  if (!ChosenEncoder()) {
    core::ShowPlainMessage(QStringLiteral("Choose an encoder first: the encoder table has none (see \"Settings\")."));
    return;
  }
  TOptionsdialog1 options(this);
  if (Modal(options) != kOk) return;
  // RadioButton1 selects Replace, RadioButton3 selects Copy, and anything else selects Keep.
  const convert::ConvertMode mode = options.RadioButton1->isChecked()   ? convert::ConvertMode::Replace
                                    : options.RadioButton3->isChecked() ? convert::ConvertMode::Copy
                                                                        : convert::ConvertMode::Keep;
  // The run's state is reset before RunConversion starts, so it does not see values from an
  // earlier run.
  ConvertDirectory.clear();
  ConvertStart = true;
  running_ = true;
  SetChoicesEnabled(false);
  // The run happens inside this call; a Cancel during it only sets ConvertCancel, because running_
  // is still true.
  if (RunConversion) RunConversion(mode);
  running_ = false;
  // The dialog closes with kCancel if a cancel came during the run, otherwise with kOk; this also
  // happens when no RunConversion is set.
  done(ConvertCancel ? kCancel : kOk);
}

void TConvertSongs1::CancelClick() {
  ConvertCancel = true;
  // A run in hand sees the flag after its block and closes the dialog.
  if (!running_) done(kCancel);
}

void TConvertSongs1::SettingsClick() {
  if (running_) return;
  TRipSettings1 encoderSettings(settings_, this);
  // The settings dialog opens over this one; the encoders are listed again afterwards so that
  // table changes appear and the current choice is kept.
  encoderSettings.setGeometry(geometry());
  Modal(encoderSettings);
  ListEncoders();
}

void TConvertSongs1::TracksResize() {
  // The viewport leaves out the scroll bar while not all rows are visible.
  const int rest = std::max(Tracks->viewport()->width() - 3 * kFixedColumnWidth, 80);
  Tracks->setColumnWidth(TrackColumn, kFixedColumnWidth);
  Tracks->setColumnWidth(TimeColumn, kFixedColumnWidth);
  Tracks->setColumnWidth(ProgressColumn, kFixedColumnWidth);
  if (IsVarious) {
    Tracks->setColumnWidth(ArtistColumn, rest / 2);
    // The odd pixel goes to the title: 195 splits into 97 and 98.
    Tracks->setColumnWidth(TitleColumn, rest - rest / 2);
  } else {
    Tracks->setColumnWidth(TitleColumn, rest);
  }
}

void TConvertSongs1::done(int result) {
  if (Encoder->currentIndex() >= 0)
    settings_.WriteInteger(encoders::kRipperSection, encoders::kConvertChoiceKey, Encoder->currentData().toInt());
  OperationDialog::done(result);
}

// Escape, and the close box through reject(), both go through CancelClick, so a run in hand is not
// cut off.
void TConvertSongs1::EscapePressed() { CancelClick(); }
void TConvertSongs1::EnterPressed() {
  // Enter is ignored while a run is in hand.
  if (!running_) ConvertClick();
}
void TConvertSongs1::reject() { CancelClick(); }

void TConvertSongs1::resizeEvent(QResizeEvent* event) {
  OperationDialog::resizeEvent(event);
  TracksResize();
}

void TConvertSongs1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  // The viewport's real width is known only once the dialog is shown, so the columns are fitted
  // again here.
  TracksResize();
}

}  // namespace ui
