#pragma once
// One audio track of a CD as a decode stream: 44,100 Hz stereo 16-bit
// little-endian samples, read sector by sector through cd-paranoia, which
// corrects jitter and retries bad reads. A sector that still cannot be read
// fails the track: the stream ends there and says which track and where.

#include "platform/audio/decode_stream.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace platform::audio {

struct CdDriveHandle;

class CdTrackStream : public DecodeStream {
 public:
  // Made by CdDisc::openTrack.
  CdTrackStream(std::shared_ptr<CdDriveHandle> drive, int trackNumber, std::int64_t firstSector,
                std::int64_t sectors);
  ~CdTrackStream() override;
  CdTrackStream(const CdTrackStream&) = delete;
  CdTrackStream& operator=(const CdTrackStream&) = delete;

  // False when cd-paranoia could not be set up (the stream then ends at once).
  bool ready() const { return paranoia_ != nullptr; }

  StreamInfo info() const override;
  std::int64_t read(void* buffer, std::int64_t length) override;
  StreamActivity activity() const override;
  std::int64_t length() const override;
  std::int64_t position() const override;
  // Whole sectors only; the paranoia reader is moved there.
  bool setPosition(std::int64_t position) override;
  QList<QByteArray> tags(TagKind kind) const override;

  // A sector could not be read: the track is not whole.
  bool failed() const { return failed_; }
  // "track 3: sector 1234 cannot be read" (empty while nothing failed).
  QString errorText() const { return error_; }

  // How many times a bad sector is read again before the track fails.
  static constexpr int kMaxRetries = 20;

 private:
  bool readSector();
  void fail(std::int64_t sector);

  std::shared_ptr<CdDriveHandle> drive_;
  void* paranoia_ = nullptr;  // cdrom_paranoia_t
  int trackNumber_;
  std::int64_t firstSector_;
  std::int64_t sectors_;
  std::int64_t nextSector_ = 0;  // sectors of the track read so far
  std::array<char, 2352> sector_{};
  int sectorUsed_ = 0;
  int sectorFilled_ = 0;
  std::int64_t position_ = 0;
  bool failed_ = false;
  QString error_;
};

}  // namespace platform::audio
