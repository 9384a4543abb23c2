// "Rip": every audio track of the disc, in disc order, through the chosen
// encoder into its target, tagged and added to the library. Every name is
// fixed before the first track; a track that cannot be ripped leaves no
// file and is named at the end.

#include <QDir>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/file_kinds.h"
#include "core/folders.h"
#include "core/message_pump.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "platform/audio/cd_disc.h"
#include "platform/audio/cd_track_stream.h"
#include "platform/ini/ini_file.h"
#include "ui/operations/dialogs/rip_songs_dialog.h"
#include "ui/operations/encoders/encoder_table.h"
#include "ui/operations/rip/rip_host.h"
#include "ui/operations/rip/rip_targets.h"
#include "ui/operations/rip/rip_track.h"
#include "ui/operations/tag_editor/edited_tags.h"
#include "ui/operations/tag_editor/rename_templates.h"

namespace ui {

namespace {

bool IsAudioRow(const QTreeWidgetItem* item) { return item->data(TRipSongs1::TrackColumn, Qt::UserRole).toBool(); }

QString TrackLabel(int row) { return QStringLiteral("track %1").arg(row + 1); }

}  // namespace

void TRipSongs1::RipClick() {
  if (ripping_ || !RipButton->isEnabled()) return;
  RunRip();
}

rip::RipDiscFields TRipSongs1::ShownFields() const {
  rip::RipDiscFields fields;
  fields.artist = ID3Artist->text().trimmed();
  fields.album = ID3Album->text().trimmed();
  fields.genre = ID3Genre->currentText().trimmed();
  fields.year = ID3Year->text().trimmed();
  return fields;
}

core::TTAGRec TRipSongs1::TagsFor(const QTreeWidgetItem* item) const {
  // The texts take the tag editor's proper case when "Use propercase" is on,
  // as the CDDB look-up of library albums writes them: one entry gives one
  // album name (and one album) whichever way it came in.
  const auto cased = [this](const QString& text) { return tag_editor::EditorProperCase(text, ripProperCase_); };
  core::TTAGRec tags;
  tags.year = ripFields_.year;
  tags.genre = cased(ripFields_.genre);
  tags.album = cased(ripFields_.album);
  tags.track = QString::number(Tracks->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1);
  tags.title = cased(item->text(TitleColumn).trimmed());
  if (IsVarious) {
    tags.albumartist = cased(ripFields_.artist);
    tags.artist = cased(item->text(ArtistColumn).trimmed());
  } else {
    tags.artist = cased(ripFields_.artist);
  }
  return tags;
}

bool TRipSongs1::PrepareTargets(const QString& extension) {
  QStringList names;
  for (int i = 0; i < Tracks->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = Tracks->topLevelItem(i);
    names << (IsAudioRow(item) ? item->text(FilenameColumn) : QString());
  }
  // Every target's folder counts, not only the first track's.
  bool folderExists = false;
  for (const QString& folder : rip::RipTargetFolders(names))
    folderExists = folderExists || rip::PathExistsOnDisk(core::StripTrailingDelimiter(folder));
  rip::RipExisting mode = rip::RipExisting::LeaveExisting;
  if (folderExists) {
    const std::optional<rip::RipExisting> chosen = host_.AskExisting(this);
    if (!chosen) return false;
    mode = *chosen;
  }
  if (mode == rip::RipExisting::DeleteExisting) {
    // The audio files there go to the Trash (with their rows), so a rip that
    // fails later has lost nothing for good.
    for (const QString& folder : rip::RipTargetFolders(names)) {
      const QDir dir(folder);
      for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = dir.filePath(name);
        if (!core::IsAudioFile(file)) continue;
        if (!host_.RecycleSongFile(file)) notRipped_ << QStringLiteral("%1: could not be moved to the Trash").arg(file);
      }
    }
  }
  const QStringList planned = rip::PlanRipNames(names, extension, mode);
  for (int i = 0; i < Tracks->topLevelItemCount(); ++i) Tracks->topLevelItem(i)->setText(RipnameColumn, planned.value(i));
  return true;
}

void TRipSongs1::RunRip() {
  RipperStart = true;
  RipperCancel = false;
  notRipped_.clear();
  lastFile_.clear();
  ripFields_ = ShownFields();
  ripProperCase_ = tag_editor::ReadTagEditorOptions(host_.Settings()).properCase;
  RebuildTargetNames();

  // The disc is read again: it may have been taken out meanwhile.
  const QString path = AvailableDrives->currentData().toString();
  platform::audio::CdOpenError error = platform::audio::CdOpenError::None;
  disc_ = platform::audio::CdDisc::Open(path, &error);
  if (!disc_ || disc_->tracks().size() != Tracks->topLevelItemCount()) {
    // A disc whose audio cannot be read at all is "142"; no disc (or another one) "141".
    host_.ShowMessage(error == platform::audio::CdOpenError::NoAudio ? QStringLiteral("142") : QStringLiteral("141"));
    RipperStart = false;
    done(kCancel);
    return;
  }

  const std::optional<encoders::EncoderRow> encoder =
      encoders::EncoderByIndex(host_.Settings(), Encoder->currentData().toInt());
  if (!encoder) {
    host_.ShowText(QStringLiteral("The encoder chosen is not set up."), {QStringLiteral("See \"Settings\".")});
    RipperStart = false;
    return;
  }
  const QString extension = encoder->TargetExtension();
  if (!PrepareTargets(extension)) {
    RipperStart = false;
    return;
  }

  SetRipping(true);
  for (int i = 0; i < Tracks->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = Tracks->topLevelItem(i);
    if (!IsAudioRow(item)) continue;
    // After a cancel every track left is named, as convert names its rows.
    if (RipperCancel) {
      notRipped_ << QStringLiteral("%1: stopped").arg(TrackLabel(i));
      continue;
    }
    RipOneRow(i, item, encoder->commandLine, extension);
  }
  SetRipping(false);
  disc_.reset();

  if (!notRipped_.isEmpty()) {
    host_.ShowText(QStringLiteral("These tracks were not ripped:"), notRipped_);
  }
  StatusLabel->clear();
  done(RipperCancel ? kCancel : kOk);
}

void TRipSongs1::RipOneRow(int row, QTreeWidgetItem* item, const QString& commandLine, const QString& extension) {
  const QString name = item->text(RipnameColumn);
  if (name.isEmpty()) {
    notRipped_ << QStringLiteral("%1: the name template gives it no file name").arg(TrackLabel(row));
    return;
  }
  Tracks->scrollToItem(item);
  StatusLabel->setText(QStringLiteral("Ripping %1 to %2").arg(TrackLabel(row), name + extension));
  SetProgress(item, 0);
  QString why;
  std::unique_ptr<platform::audio::CdTrackStream> stream = disc_->openTrack(row, &why);
  if (!stream) {
    notRipped_ << QStringLiteral("%1: %2").arg(TrackLabel(row), why);
    return;
  }

  rip::RipTrackJob job;
  job.stream = stream.get();
  job.commandLine = commandLine;
  job.target = name;
  job.extension = extension;
  job.ripperFolder = core::RipperFolder;
  job.readError = [&stream] { return stream->failed() ? stream->errorText() : QString(); };
  core::PumpPacer pacer(20);
  int shown = -1;
  job.progress = [&](std::int64_t done, std::int64_t total) {
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    if (percent != shown) {
      shown = percent;
      SetProgress(item, percent);
    }
    // The dialog is modal: its own buttons and Escape must reach it.
    if (pacer.Due()) core::ProcessPendingMessages(true);
    if (core::AbortRequested) RipperCancel = true;
    return !RipperCancel;
  };
  const rip::RipTrackResult result = rip::RipTrack(job);
  switch (result.outcome) {
    case rip::RipOutcome::Done: {
      item->setText(RipnameColumn, core::ExtractCleanPath(result.file) +
                                       core::ExtractCleanName(result.file).chopped(int(extension.size())));
      const core::TTAGRec tags = TagsFor(item);
      QString tagWhy;
      if (!host_.AddRippedFile(result.file, tags, &tagWhy))
        notRipped_ << QStringLiteral("%1: %2 was ripped, but %3").arg(TrackLabel(row), result.file, tagWhy);
      lastFile_ = result.file;
      lastTags_ = tags;
      SetProgress(item, 100);
      break;
    }
    case rip::RipOutcome::Cancelled:
      notRipped_ << QStringLiteral("%1: stopped").arg(TrackLabel(row));
      SetProgress(item, 0);
      break;
    default:
      notRipped_ << QStringLiteral("%1: %2").arg(TrackLabel(row), result.message);
      SetProgress(item, 0);
      break;
  }
}

}  // namespace ui
