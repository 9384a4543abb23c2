#include "platform/audio/cd_track_stream.h"

#include <QtEndian>

#include <cstring>

#include <cdio/paranoia/paranoia.h>

#include "platform/audio/cd_drive_handle.h"

namespace platform::audio {

namespace {

// cd-paranoia's callback carries no context of its own: the stream reading
// on this thread notes there whether the read gave a sector up. A read error
// alone is not that: paranoia reads again, and only after its retries are
// spent does it skip (and fill in) what it could not read.
thread_local bool tSectorLost = false;

void ParanoiaCallback(long /*position*/, paranoia_cb_mode_t mode) {
  if (mode == PARANOIA_CB_SKIP) tSectorLost = true;
}

cdrom_paranoia_t* Paranoia(void* p) { return static_cast<cdrom_paranoia_t*>(p); }

}  // namespace

CdTrackStream::CdTrackStream(std::shared_ptr<CdDriveHandle> drive, int trackNumber, std::int64_t firstSector,
                             std::int64_t sectors)
    : drive_(std::move(drive)), trackNumber_(trackNumber), firstSector_(firstSector), sectors_(sectors) {
  if (!drive_ || !drive_->drive) return;
  cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive_->drive);
  if (!paranoia) return;
  // Every check, but a sector that stays unreadable is given up on (after
  // kMaxRetries) so the rip can name the track instead of hanging.
  cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  // Reads stay inside the track: a bad sector of the next track must not
  // fail this one.
  cdio_paranoia_set_range(paranoia, long(firstSector_), long(firstSector_ + sectors_ - 1));
  cdio_paranoia_seek(paranoia, static_cast<int32_t>(firstSector_), SEEK_SET);
  paranoia_ = paranoia;
}

CdTrackStream::~CdTrackStream() {
  if (paranoia_) cdio_paranoia_free(Paranoia(paranoia_));
}

StreamInfo CdTrackStream::info() const { return {44100, 2, 0}; }

void CdTrackStream::fail(std::int64_t sector) {
  failed_ = true;
  error_ = QStringLiteral("track %1: sector %2 cannot be read").arg(trackNumber_).arg(firstSector_ + sector);
}

bool CdTrackStream::readSector() {
  if (!paranoia_ || failed_ || nextSector_ >= sectors_) return false;
  tSectorLost = false;
  const int16_t* samples = cdio_paranoia_read_limited(Paranoia(paranoia_), ParanoiaCallback, kMaxRetries);
  if (!samples || tSectorLost) {
    fail(nextSector_);
    return false;
  }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  std::memcpy(sector_.data(), samples, sector_.size());
#else
  qToLittleEndian<qint16>(samples, sector_.size() / 2, sector_.data());
#endif
  ++nextSector_;
  sectorUsed_ = 0;
  sectorFilled_ = int(sector_.size());
  return true;
}

std::int64_t CdTrackStream::read(void* buffer, std::int64_t length) {
  length -= length % 4;  // whole frames
  auto* out = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < length) {
    if (sectorUsed_ >= sectorFilled_ && !readSector()) break;
    const std::int64_t n = std::min<std::int64_t>(length - done, sectorFilled_ - sectorUsed_);
    std::memcpy(out + done, sector_.data() + sectorUsed_, size_t(n));
    sectorUsed_ += int(n);
    done += n;
  }
  position_ += done;
  return done;
}

StreamActivity CdTrackStream::activity() const {
  if (!paranoia_ || failed_) return StreamActivity::Stopped;
  const bool left = nextSector_ < sectors_ || sectorUsed_ < sectorFilled_;
  return left ? StreamActivity::Playing : StreamActivity::Stopped;
}

std::int64_t CdTrackStream::length() const { return sectors_ * 2352; }

std::int64_t CdTrackStream::position() const { return position_; }

bool CdTrackStream::setPosition(std::int64_t position) {
  if (!paranoia_ || position < 0 || position > length() || position % 2352 != 0) return false;
  nextSector_ = position / 2352;
  cdio_paranoia_seek(Paranoia(paranoia_), static_cast<int32_t>(firstSector_ + nextSector_), SEEK_SET);
  sectorUsed_ = sectorFilled_ = 0;
  position_ = position;
  failed_ = false;
  error_.clear();
  return true;
}

QList<QByteArray> CdTrackStream::tags(TagKind) const { return {}; }

}  // namespace platform::audio
