#include "platform/burn/cd_audio_reader.h"

#include "platform/audio/audio_errors.h"
#include "platform/audio/stream_open.h"
#include "platform/burn/pcm_wav.h"

#include <algorithm>
#include <cstring>

namespace platform::burn {

namespace {
// A resampled track may come out a few frames short of its measure (the
// resampler's rounding); those frames become silence. A track that ends
// sooner than this was cut after it was added, and fails.
constexpr std::int64_t kShortfallFrames = kCdRate / 10;
}  // namespace

CdAudioReader::CdAudioReader(QString file, std::int64_t cdFrames)
    : file_(std::move(file)),
      audioBytes_(cdFrames * kCdFrameBytes),
      totalBytes_(SectorsFor(cdFrames) * kSectorBytes) {}

CdAudioReader::~CdAudioReader() = default;

bool CdAudioReader::openStream() {
  stream_ = audio::StreamCreateFile(file_, 0, kCdRate, 2);
  if (!stream_) {
    error_ = QStringLiteral("%1 cannot be read (%2)")
                 .arg(file_, audio::ErrorDescription(audio::ErrorGetCode()));
    return false;
  }
  return true;
}

int CdAudioReader::read(unsigned char* buffer, int size) {
  if (!error_.isEmpty()) return -1;
  if (delivered_ >= totalBytes_ || size <= 0) return 0;
  if (!stream_ && !streamEnded_ && !openStream()) return -1;
  const int wanted = int(std::min<std::int64_t>(size, totalBytes_ - delivered_));
  int filled = 0;
  while (filled < wanted && delivered_ + filled < audioBytes_ && !streamEnded_) {
    const std::int64_t room = std::min<std::int64_t>(wanted - filled, audioBytes_ - delivered_ - filled);
    const std::int64_t got = stream_->read(buffer + filled, room);
    if (got <= 0) {
      streamEnded_ = true;
      stream_.reset();
      break;
    }
    filled += int(got);
  }
  if (streamEnded_ && delivered_ + filled < audioBytes_ - kShortfallFrames * kCdFrameBytes) {
    error_ = QStringLiteral("%1 ended before its length (changed since it was added?)").arg(file_);
    return -1;
  }
  // Silence after the audio: the resampler's last frames and the last sector's rest.
  std::memset(buffer + filled, 0, std::size_t(wanted - filled));
  delivered_ += wanted;
  if (delivered_ >= audioBytes_) stream_.reset();
  return wanted;
}

}  // namespace platform::burn
