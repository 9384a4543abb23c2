/*
 * Collects WAV tracks for an audio CD, checks drive, disc and files, and runs a burn on the
 * calling thread. Burn starts the drive's write and polls it every 50 ms until it ends, reporting
 * progress to OnProgress. Every refusal or failure is kept in lastError_ and thrown as BurnError.
 * Burn holds its own reference to the shared drive while polling; Cancel asks the drive to stop
 * and marks the burn as cancelled so that the failure text says so.
 */
#include "platform/burn/audio_burner.h"

#include "platform/burn/pcm_wav.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace platform::burn {

namespace {
constexpr int kPollMs = 50;
}

AudioTrack::AudioTrack(QString file, std::int64_t fileSize, int rate, std::int64_t frames)
    : file_(std::move(file)), fileSize_(fileSize), rate_(rate), frames_(frames), cdFrames_(CdFramesFor(frames, rate)) {}

// Whole seconds, rounded: 154350 frames at 44100 Hz are 3.5 seconds, which rounds to 4.
int AudioTrack::Length() const { return rate_ > 0 ? int(std::llround(double(frames_) / rate_)) : 0; }

std::int64_t AudioTrack::Sectors() const { return SectorsFor(cdFrames_); }

std::int64_t AudioTracks::Sectors() const {
  std::int64_t sum = 0;
  for (const AudioTrack& track : tracks_) sum += track.Sectors();
  return sum;
}

AudioBurner::AudioBurner() = default;

AudioBurner::~AudioBurner() { Cancel(); }

void AudioBurner::Fail(const QString& text) {
  // Kept before throwing, so a caller that catches can still read the text.
  lastError_ = text;
  throw BurnError(text);
}

void AudioBurner::SetDrive(std::shared_ptr<BurnDrive> drive) {
  if (burning_) Fail(QStringLiteral("The drive cannot change during a burn."));
  drive_ = std::move(drive);
}

const AudioTrack& AudioBurner::AddFile(const QString& fileName) {
  QString why;
  // ReadPcmWav fills why when it fails.
  const std::optional<PcmWav> wav = ReadPcmWav(fileName, &why);
  if (!wav) Fail(QStringLiteral("%1 cannot be burnt as it is: %2").arg(fileName, why));
  if (wav->frames <= 0) Fail(QStringLiteral("%1 holds no samples").arg(fileName));
  // Every check runs before the track is added, so a refused file leaves the list unchanged.
  if (tracks_.tracks_.size() >= 99) Fail(QStringLiteral("A CD holds at most 99 tracks."));
  tracks_.tracks_.emplace_back(fileName, QFileInfo(fileName).size(), wav->rate, wav->frames);
  return tracks_.tracks_.back();
}

void AudioBurner::SetMode(int mode) {
  if (mode != kModeSao && mode != kModeTao) Fail(QStringLiteral("No writing mode %1.").arg(mode));
  const WriteMode wanted = mode == kModeSao ? WriteMode::Sao : WriteMode::Tao;
  // Checked only when a drive is set; SetDrive later does not recheck the mode.
  if (drive_ && !drive_->SupportsMode(wanted))
    Fail(QStringLiteral("The drive cannot write %1.").arg(mode == kModeSao ? "a session at once" : "track by track"));
  mode_ = mode;
}

std::int64_t AudioBurner::SectorsNeeded() const {
  if (tracks_.Count() == 0) return 0;
  // Track at once needs a pregap before each track, session at once a single one; three tracks in
  // track-at-once mode add three pregaps.
  const int gaps = mode_ == kModeTao ? tracks_.Count() : 1;
  return tracks_.Sectors() + std::int64_t(gaps) * kPregapSectors;
}

QString AudioBurner::CheckBeforeBurn() {
  if (!drive_) return QStringLiteral("No drive is chosen.");
  if (!drive_->CanWrite()) {
    const QString problem = drive_->AccessProblem();
    return problem.isEmpty() ? QStringLiteral("The drive %1 cannot write CDs.").arg(drive_->Text()) : problem;
  }
  if (tracks_.Count() == 0) return QStringLiteral("There are no songs to burn.");
  for (const AudioTrack& track : tracks_.tracks_) {
    const QFileInfo file(track.File());
    if (!file.exists()) return QStringLiteral("A song to burn is gone: %1").arg(track.File());
    // A size that changed since AddFile means the frames read then may no longer be right.
    if (file.size() != track.FileSize())
      return QStringLiteral("A song to burn changed since it was added: %1").arg(track.File());
  }
  const DiscState disc = drive_->Disc();
  // Only a writable disc with a count of 0 is taken.
  if (!disc.writable || disc.count != 0) return QStringLiteral("The disc in the drive is not blank.");
  const std::int64_t needed = SectorsNeeded();
  if (needed > disc.freeSectors)
    return QStringLiteral("The songs need %1 minutes, the disc holds %2.")
        .arg(SectorsAsMinutes(needed), SectorsAsMinutes(disc.freeSectors));
  return {};
}

void AudioBurner::Burn() {
  if (burning_) Fail(QStringLiteral("A burn runs already."));
  lastError_.clear();
  const QString refused = CheckBeforeBurn();
  if (!refused.isEmpty()) Fail(refused);

  std::vector<TrackToWrite> tracks;
  // Each track goes with the CD frame count computed when it was added.
  for (const AudioTrack& track : tracks_.tracks_) tracks.push_back({track.File(), track.CdFrames()});
  QString error;
  const WriteMode mode = mode_ == kModeSao ? WriteMode::Sao : WriteMode::Tao;
  if (!drive_->StartWrite(tracks, mode, speed_, &error)) Fail(error);

  // Set only after StartWrite has succeeded, so Cancel does nothing until the drive is actually
  // writing.
  burning_ = true;
  cancelled_ = false;
  const std::shared_ptr<BurnDrive> drive = drive_;  // kept whatever a handler does meanwhile
  QElapsedTimer clock;
  clock.start();
  WriteStatus status;
  for (;;) {
    status = drive->Poll();
    if (!status.running) break;
    int percent = 0;
    int remaining = -1;
    if (status.bytesTotal > 0 && status.bytesDone > 0) {
      // 100 only once the disc is finished.
      percent = int(std::min<std::int64_t>(99, status.bytesDone * 100 / status.bytesTotal));
      // Remaining seconds extrapolate the rate so far: 20 s for 100 of 400 bytes done gives 60.
      remaining = int(double(clock.elapsed()) / 1000.0 * double(status.bytesTotal - status.bytesDone) /
                      double(status.bytesDone));
    }
    Report(percent, remaining);
    QThread::msleep(kPollMs);
  }
  // Cleared before any throw, so a later Burn is not refused as already running.
  burning_ = false;
  if (!status.succeeded) {
    // A cancel turns any failure into the cancel message; otherwise the drive's own error is used,
    // or a general one when it is empty.
    Fail(cancelled_ ? QStringLiteral("The burn was cancelled; the disc may be unusable.")
                    : status.error.isEmpty() ? QStringLiteral("The burn failed.") : status.error);
  }
  Report(100, 0);
}

void AudioBurner::Report(int percent, int remaining) {
  // A failing handler must not leave the drive writing unwatched.
  try {
    if (OnProgress) OnProgress(*this, percent, remaining);
  } catch (const std::exception& e) {
    qWarning("burn progress: %s", e.what());
  }
}

void AudioBurner::Cancel() {
  // Outside a burn, or with no drive, there is nothing to stop.
  if (!burning_ || !drive_) return;
  cancelled_ = true;
  drive_->Cancel();
}

}  // namespace platform::burn
