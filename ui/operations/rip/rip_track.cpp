#include "ui/operations/rip/rip_track.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "core/file_operations.h"
#include "core/path_text.h"
#include "platform/audio/decode_stream.h"
#include "platform/audio/encoded_check.h"
#include "platform/audio/encoder_process.h"
#include "platform/audio/wav_header.h"
#include "ui/operations/rip/rip_targets.h"

namespace ui::rip {

namespace {

// The folders of Folder that do not exist yet, deepest first.
QStringList MissingFolders(const QString& folder) {
  QStringList missing;
  QString at = core::StripTrailingDelimiter(folder);
  while (!at.isEmpty() && at != QStringLiteral("/") && !QFileInfo::exists(at)) {
    missing << at;
    at = core::StripTrailingDelimiter(core::ExtractCleanPath(at));
  }
  return missing;
}

RipTrackResult Failure(RipOutcome outcome, const QString& message) {
  RipTrackResult result;
  result.outcome = outcome;
  result.message = message;
  return result;
}

}  // namespace

QString RipTemporaryName(const QString& target, const QString& extension) {
  const QString folder = core::ExtractCleanPath(target);
  // The leaf is cut to leave room for the dot and the counter.
  QString leaf = core::ExtractCleanName(target);
  while (!leaf.isEmpty() && leaf.toUtf8().size() > core::kMaxNameBytes - 40) leaf.chop(1);
  for (int n = QCoreApplication::applicationPid() % 1000;; ++n) {
    const QString candidate = QStringLiteral("%1.%2.part%3%4").arg(folder, leaf).arg(n).arg(extension);
    if (!PathExistsOnDisk(candidate)) return candidate;
  }
}

RipTrackResult RipTrack(const RipTrackJob& job) {
  if (!job.stream) return Failure(RipOutcome::ReadFailed, QStringLiteral("the track cannot be read"));
  const QString folder = core::ExtractCleanPath(job.target);
  // A track that fails leaves no folder of its own behind either.
  const QStringList made = MissingFolders(folder);
  if (!QDir().mkpath(folder)) {
    const core::FileResult check = core::CheckWritableFolder(folder);
    return Failure(RipOutcome::NotKept,
                   QStringLiteral("the folder %1 cannot be made (%2)").arg(folder, core::FileOutcomeText(check.outcome)));
  }
  const QString temporary = RipTemporaryName(job.target, job.extension);
  const auto dropTemporary = [&] {
    QFile::remove(temporary);
    for (const QString& created : made) QDir().rmdir(created);  // only while empty
  };

  platform::audio::EncoderProcess encoder;
  bool cancelled = false;
  const std::int64_t total = job.stream->length();
  std::int64_t done = 0;
  // While the encoder is slow to take a block the window stays alive, and a
  // cancel meanwhile is seen at once.
  encoder.SetWaitHook([&] {
    if (job.progress && !job.progress(done, total)) cancelled = true;
    return !cancelled;
  });
  if (!encoder.Start(job.commandLine, QFile::encodeName(temporary), QFile::encodeName(job.ripperFolder))) {
    dropTemporary();
    return Failure(RipOutcome::EncoderFailed, encoder.ErrorText());
  }

  const platform::audio::WavFormat format{44100, 2, platform::audio::WavSamples::Int16};
  const auto header = platform::audio::WavHeader(format,
                                                  total >= 0 ? std::optional<std::int64_t>(total) : std::nullopt);
  bool fed = encoder.Write(header.data(), header.size());
  std::vector<char> block(std::size_t(qMax(4, job.blockBytes)));
  while (fed && !cancelled) {
    const std::int64_t n = platform::audio::ChannelGetData(*job.stream, block.data(), std::int64_t(block.size()));
    if (n < 0) break;
    if (n > 0 && !encoder.Write(block.data(), std::size_t(n))) fed = false;
    done += n;
    if (job.progress && !job.progress(done, total)) cancelled = true;
  }

  if (cancelled) {
    encoder.Abort();
    dropTemporary();
    return Failure(RipOutcome::Cancelled, QString());
  }
  const QString readError = job.readError ? job.readError() : QString();
  if (!readError.isEmpty() || (fed && total >= 0 && done != total)) {
    encoder.Abort();
    dropTemporary();
    return Failure(RipOutcome::ReadFailed, readError.isEmpty() ? QStringLiteral("the track ended early") : readError);
  }
  // Finish also reaps an encoder that stopped reading, so its own words are shown.
  const bool finished = encoder.Finish();
  // A cancel while the encoder finished (its wait asks) is a cancel, not its failure.
  if (cancelled) {
    dropTemporary();
    return Failure(RipOutcome::Cancelled, QString());
  }
  if (!fed || !finished) {
    const QString why = encoder.ErrorText();
    if (encoder.Running()) encoder.Abort();
    dropTemporary();
    return Failure(RipOutcome::EncoderFailed, why);
  }
  if (!QFileInfo(temporary).isFile()) {
    dropTemporary();
    return Failure(RipOutcome::EncoderFailed,
                   QStringLiteral("the encoder ended without writing %1").arg(core::ExtractCleanName(temporary)));
  }
  // Exit status 0 and every sample taken do not make a good file: our
  // decoder must read it as audio of the track's length.
  const platform::audio::EncodedCheck check =
      platform::audio::CheckEncodedFile(QFile::encodeName(temporary), done / format.bytesPerFrame(), format.rate,
                                        [&] { return !job.progress || job.progress(done, total); });
  if (!check.good()) {
    // An encoder may end well having lost its writes on a full disk (oggenc does).
    const QString full = encoder.DiskFullText();
    dropTemporary();
    if (check.result == platform::audio::EncodedCheck::Result::Cancelled)
      return Failure(RipOutcome::Cancelled, QString());
    return Failure(RipOutcome::EncoderFailed, (full.isEmpty() ? QString() : full + u'\n') + check.why);
  }

  // The name planned may have been taken meanwhile: the next free " [n]" then.
  QString name = job.target;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const core::FileResult renamed = core::RenameFileChecked(temporary, name + job.extension);
    if (renamed.ok()) {
      RipTrackResult result;
      result.outcome = RipOutcome::Done;
      result.file = name + job.extension;
      return result;
    }
    if (renamed.outcome != core::FileOutcome::Clash) {
      dropTemporary();
      return Failure(RipOutcome::NotKept, QStringLiteral("%1 cannot take its name (%2)")
                                              .arg(name + job.extension, core::FileOutcomeText(renamed.outcome)));
    }
    name = NumberedName(job.target, job.extension, PathExistsOnDisk);
  }
  dropTemporary();
  return Failure(RipOutcome::NotKept, QStringLiteral("no free name for %1").arg(job.target + job.extension));
}

}  // namespace ui::rip
