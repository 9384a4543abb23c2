/*
 * Writes the tracks into a .bin of raw CD audio and a cue sheet on a thread of its own, paced to
 * the chosen speed. StartWrite checks the request, resets the shared counters and starts Write.
 * Write decodes each track through a CdAudioReader into the .bin's ".part" file, writes the cue
 * sheet's ".part", renames both into place and stores the result under resultLock_. Poll reads the
 * atomic counters and, once running_ is false, joins the thread and hands out that result.
 */
#include "platform/burn/image_drive.h"

#include "platform/burn/cd_audio_reader.h"
#include "platform/burn/pcm_wav.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform::burn {

namespace {

// Minutes, seconds and sectors of a cue sheet, at 75 sectors a second: 4650 sectors give 4650 /
// 4500 = 1, 62 % 60 = 2 and 4650 % 75 = 0, so "01:02:00".
QString Msf(std::int64_t sectors) {
  return QStringLiteral("%1:%2:%3")
      .arg(sectors / (60 * kSectorsPerSecond), 2, 10, QLatin1Char('0'))
      .arg((sectors / kSectorsPerSecond) % 60, 2, 10, QLatin1Char('0'))
      .arg(sectors % kSectorsPerSecond, 2, 10, QLatin1Char('0'));
}

QString PartName(const QString& path) { return path + QStringLiteral(".part"); }

// Writes all of Size bytes; false (errno kept) when the file system refuses.
bool WriteAll(std::FILE* file, const unsigned char* data, std::size_t size) {
  return std::fwrite(data, 1, size, file) == size;
}

QString SystemError(const QString& what) {
  return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

constexpr int kTrackPregap = 2 * kSectorsPerSecond;  // the gap of a track written at once

}  // namespace

ImageDrive::ImageDrive(QString cuePath, std::int64_t capacitySectors)
    : cuePath_(std::move(cuePath)), capacity_(capacitySectors) {}

// Destroying a joinable std::thread ends the program, and the writer uses this object, so the
// write is cancelled and waited for first.
ImageDrive::~ImageDrive() {
  Cancel();
  JoinWriter();
}

QString ImageDrive::BinPath() const {
  const QFileInfo cue(cuePath_);
  return cue.path() + QLatin1Char('/') + cue.completeBaseName() + QStringLiteral(".bin");
}

QString ImageDrive::Vendor() const { return QStringLiteral("Image"); }
QString ImageDrive::Product() const { return QFileInfo(cuePath_).fileName(); }
QString ImageDrive::Revision() const { return QStringLiteral("cue"); }

std::vector<WriteSpeed> ImageDrive::WriteSpeeds() {
  std::vector<WriteSpeed> speeds;
  for (int times : {4, 8, 16, 24, 48}) {
    // Rounded to whole kB/s, as drives report them: 4 times gives 705.6 + 0.5, so 706, shown as
    // about 4.00.
    const int value = int(times * kCdSpeedKBs + 0.5);
    speeds.push_back({value / kCdSpeedKBs, value});
  }
  return speeds;
}

DiscState ImageDrive::Disc() {
  DiscState disc;
  disc.kind = kDiscCdR;
  const bool cue = QFileInfo::exists(cuePath_);
  const bool bin = QFileInfo::exists(BinPath());
  // Either file alone already counts as written, so a half-written image is never taken for a
  // blank.
  if (!cue && !bin) {
    disc.writable = true;
    disc.freeSectors = capacity_;
    return disc;
  }
  // A written image is a finished disc of one session.
  disc.count = 1;
  return disc;
}

QString ImageDrive::CueSheet(const QString& binName, const std::vector<std::int64_t>& sectors, WriteMode mode) {
  QString cue = QStringLiteral("FILE \"%1\" BINARY\n").arg(binName);
  std::int64_t start = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    cue += QStringLiteral("  TRACK %1 AUDIO\n").arg(int(i + 1), 2, 10, QLatin1Char('0'));
    // PREGAP adds silence that the .bin does not hold, so the INDEX starts count only the .bin's
    // sectors: tracks of 1000 and 2000 sectors start at 00:00:00 and 00:13:25.
    if (mode == WriteMode::Tao && i > 0) cue += QStringLiteral("    PREGAP %1\n").arg(Msf(kTrackPregap));
    cue += QStringLiteral("    INDEX 01 %1\n").arg(Msf(start));
    start += sectors[i];
  }
  return cue;
}

bool ImageDrive::StartWrite(const std::vector<TrackToWrite>& tracks, WriteMode mode, int speed, QString* error) {
  const auto refuse = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (running_) return refuse(QStringLiteral("The image drive is writing already."));
  // A writer that ended without a Poll is still joinable, and assigning a new thread to it would
  // end the program.
  JoinWriter();
  if (tracks.empty()) return refuse(QStringLiteral("There are no tracks to write."));
  if (tracks.size() > 99) return refuse(QStringLiteral("A CD holds at most 99 tracks."));
  // The cue sheet names the .bin between quotes, on one line.
  const QString binName = QFileInfo(BinPath()).fileName();
  if (binName.contains(QLatin1Char('"')) || binName.contains(QLatin1Char('\n')))
    return refuse(QStringLiteral("The image's name cannot stand in a cue sheet: %1").arg(binName));
  if (!Disc().writable) return refuse(QStringLiteral("The image %1 is written already.").arg(cuePath_));

  bytesTotal_ = 0;
  for (const TrackToWrite& track : tracks) bytesTotal_ += SectorsFor(track.cdFrames) * kSectorBytes;
  bytesDone_ = 0;
  cancel_ = false;
  succeeded_ = false;
  error_.clear();
  speed_ = speed;
  // Set before the thread starts, so a Poll straight after StartWrite already sees a running
  // write.
  running_ = true;
  writer_ = std::thread([this, tracks, mode] { Write(tracks, mode); });
  return true;
}

void ImageDrive::Write(std::vector<TrackToWrite> tracks, WriteMode mode) {
  const QString binPart = PartName(BinPath());
  const QString cuePart = PartName(cuePath_);
  QString failure;
  std::vector<std::int64_t> sectors;
  std::FILE* bin = std::fopen(QFile::encodeName(binPart).constData(), "wb");
  if (!bin) failure = SystemError(binPart);
  std::vector<unsigned char> block(std::size_t(kSectorBytes) * 16);
  const auto started = std::chrono::steady_clock::now();
  // Each track runs only while failure is empty, so one failure skips the remaining tracks, and a
  // .bin that failed to open reads none.
  for (std::size_t i = 0; failure.isEmpty() && i < tracks.size(); ++i) {
    CdAudioReader reader(tracks[i].file, tracks[i].cdFrames);
    // The cue sheet counts whole sectors per track, the same count the reader delivers, so the
    // next track starts on a sector boundary.
    sectors.push_back(SectorsFor(tracks[i].cdFrames));
    for (;;) {
      if (cancel_) {
        failure = QStringLiteral("The burn was cancelled.");
        break;
      }
      const int got = reader.read(block.data(), int(block.size()));
      if (got < 0) {
        failure = reader.error();
        break;
      }
      if (got == 0) break;
      if (!WriteAll(bin, block.data(), std::size_t(got))) {
        failure = SystemError(binPart);
        break;
      }
      bytesDone_ += got;
      // At the chosen speed, as a drive would write: kB/s are bytes a millisecond.
      if (speed_ > 0) {
        // At 706 kB/s the first 16-sector block of 37632 bytes is due 53 ms after the start; each
        // later block is measured from the same start.
        const auto due = started + std::chrono::milliseconds(bytesDone_ / speed_);
        while (!cancel_ && std::chrono::steady_clock::now() < due)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }
  // The samples reach the disk before any rename makes the image visible.
  if (bin && (std::fflush(bin) != 0 || ::fsync(fileno(bin)) != 0) && failure.isEmpty()) failure = SystemError(binPart);
  if (bin && std::fclose(bin) != 0 && failure.isEmpty()) failure = SystemError(binPart);

  if (failure.isEmpty()) {
    const QByteArray cue = CueSheet(QFileInfo(BinPath()).fileName(), sectors, mode).toUtf8();
    QFile file(cuePart);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(cue) != cue.size() || !file.flush()) {
      failure = QStringLiteral("%1: %2").arg(cuePart, file.errorString());
    }
    file.close();
  }
  // The .bin first: a cue sheet is never there without its samples.
  if (failure.isEmpty() && std::rename(QFile::encodeName(binPart).constData(),
                                       QFile::encodeName(BinPath()).constData()) != 0)
    failure = SystemError(BinPath());
  if (failure.isEmpty() && std::rename(QFile::encodeName(cuePart).constData(),
                                       QFile::encodeName(cuePath_).constData()) != 0) {
    failure = SystemError(cuePath_);
    // Left alone, the renamed .bin would still make Disc report a written image, so it is removed
    // too.
    QFile::remove(BinPath());
  }
  if (!failure.isEmpty()) {
    QFile::remove(binPart);
    QFile::remove(cuePart);
  }
  {
    // The result is stored before running_ turns false, so a Poll that sees the end also sees its
    // result.
    std::lock_guard<std::mutex> lock(resultLock_);
    succeeded_ = failure.isEmpty();
    error_ = failure;
  }
  running_ = false;
}

WriteStatus ImageDrive::Poll() {
  WriteStatus status;
  status.running = running_;
  status.bytesDone = bytesDone_;
  status.bytesTotal = bytesTotal_;
  if (!status.running) {
    JoinWriter();
    std::lock_guard<std::mutex> lock(resultLock_);
    status.succeeded = succeeded_;
    status.error = error_;
  }
  return status;
}

// Write checks the flag between blocks and in the pacing wait, and Poll then reports "The burn was
// cancelled."
void ImageDrive::Cancel() { cancel_ = true; }

void ImageDrive::JoinWriter() {
  if (writer_.joinable()) writer_.join();
}

}  // namespace platform::burn
