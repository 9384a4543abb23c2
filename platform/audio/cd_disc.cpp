/*
 * Opens a drive or a CUE image with libcdio, reads its table of contents into CdTrack entries and
 * CDDB-style offsets, and, when any track holds audio, hands the handle to cd-paranoia inside a
 * shared CdDriveHandle. openTrack gives each audio track a CdTrackStream that shares that handle,
 * so the drive stays open while a stream does.
 */
#include "platform/audio/cd_disc.h"

#include <QFile>

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>

#include "platform/audio/cd_drive_handle.h"
#include "platform/audio/cd_logging.h"
#include "platform/audio/cd_track_stream.h"

namespace platform::audio {

namespace {

// Either output may be null; each one given is written.
void Report(CdOpenError* error, QString* message, CdOpenError what, const QString& text) {
  if (error) *error = what;
  if (message) *message = text;
}

}  // namespace

CdDisc::~CdDisc() = default;

std::unique_ptr<CdDisc> CdDisc::Open(const QString& path, CdOpenError* error, QString* message) {
  QuietCdioLog();
  // Cleared first, so a disc that opens leaves Error at None and Message empty.
  Report(error, message, CdOpenError::None, QString());
  const QByteArray native = QFile::encodeName(path);
  const bool image = path.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive);
  // Checked on its own so a missing image gets its own message rather than the reader's.
  if (image && !QFile::exists(path)) {
    Report(error, message, CdOpenError::NoDrive, QStringLiteral("the image does not exist"));
    return nullptr;
  }
  CdIo_t* cdio = image ? cdio_open_cue(native.constData()) : cdio_open(native.constData(), DRIVER_DEVICE);
  if (!cdio) {
    Report(error, message, CdOpenError::NoDrive,
           image ? QStringLiteral("the image cannot be read") : QStringLiteral("the drive cannot be opened"));
    return nullptr;
  }

  std::unique_ptr<CdDisc> disc(new CdDisc);
  disc->path_ = path;
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
    cdio_destroy(cdio);
    Report(error, message, CdOpenError::NoDisc, QStringLiteral("there is no disc in the drive"));
    return nullptr;
  }
  bool anyAudio = false;
  // Tracks are numbered first..first+count-1, such as 1..12 for twelve tracks.
  for (track_t t = first; t < first + count; ++t) {
    CdTrack track;
    track.number = t;
    track.audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
    const lsn_t start = cdio_get_track_lsn(cdio, t);
    const lsn_t last = cdio_get_track_last_lsn(cdio, t);
    // Any unreadable or reversed address gives up on the whole disc.
    if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start) {
      cdio_destroy(cdio);
      Report(error, message, CdOpenError::NoDisc, QStringLiteral("the table of contents cannot be read"));
      return nullptr;
    }
    track.firstSector = start;
    // Both ends count: start 0 and last 14999 give 15000 sectors, 35,280,000 bytes of audio.
    track.sectors = std::int64_t(last) - start + 1;
    anyAudio = anyAudio || track.audio;
    disc->tracks_.append(track);
    // The LBA rather than the LSN, so the 150 lead-in frames are included as the table of contents
    // needs.
    disc->toc_.offsets.push_back(std::int64_t(cdio_get_track_lba(cdio, t)));
  }
  disc->toc_.leadOut = cdio_get_track_lba(cdio, CDIO_CDROM_LEADOUT_TRACK);

  // A data-only disc has nothing for cd-paranoia; its tracks are listed all the same.
  if (anyAudio) {
    cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive) {
      cdio_destroy(cdio);
      Report(error, message, CdOpenError::NoAudio, QStringLiteral("the disc's audio cannot be read"));
      return nullptr;
    }
    // An image holds its samples little-endian; the drive's guess from the
    // first samples is not needed (and can be wrong for quiet music).
    if (image) drive->bigendianp = 0;
    disc->drive_ = std::make_shared<CdDriveHandle>();
    disc->drive_->drive = drive;  // owns cdio from here on
    if (cdio_cddap_open(drive) != 0) {
      // Resetting the disc drops the only reference to the handle, which owns cdio, so cdio is not
      // destroyed here.
      disc.reset();
      Report(error, message, CdOpenError::NoAudio, QStringLiteral("the disc's audio cannot be read"));
      return nullptr;
    }
  } else {
    // Without audio drive_ stays null, so openTrack refuses every track.
    cdio_destroy(cdio);
  }
  return disc;
}

std::unique_ptr<CdTrackStream> CdDisc::openTrack(int index, QString* message) {
  if (message) message->clear();
  // Index counts positions in tracks(), not disc numbers: index 0 is the first track, usually
  // number 1.
  if (index < 0 || index >= tracks_.size()) {
    if (message) *message = QStringLiteral("no such track");
    return nullptr;
  }
  const CdTrack& track = tracks_.at(index);
  if (!track.audio || !drive_) {
    if (message) *message = QStringLiteral("track %1 holds data, not audio").arg(track.number);
    return nullptr;
  }
  // The stream holds its own reference to drive_, keeping the handle alive while it reads.
  auto stream = std::make_unique<CdTrackStream>(drive_, track.number, track.firstSector, track.sectors);
  if (!stream->ready()) {
    if (message) *message = QStringLiteral("track %1 cannot be read").arg(track.number);
    return nullptr;
  }
  return stream;
}

}  // namespace platform::audio
