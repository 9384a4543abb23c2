#pragma once
// One track's CD audio: the file decoded and, when it is not CD audio
// already, resampled to 44.1 kHz 16-bit stereo by the audio layer, then
// delivered as exactly the sectors the track was measured at (the last one
// padded with silence). Used on the writing thread; one reader per track.

#include "platform/audio/decode_stream.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace platform::burn {

class CdAudioReader {
 public:
  // CdFrames: what the track was measured at when it was added.
  CdAudioReader(QString file, std::int64_t cdFrames);
  ~CdAudioReader();

  // Fills Buffer with up to Size bytes and returns the count; 0 once every
  // sector was delivered, -1 when the file cannot be read (Error says why).
  int read(unsigned char* buffer, int size);

  std::int64_t totalBytes() const { return totalBytes_; }
  std::int64_t bytesDelivered() const { return delivered_; }
  const QString& error() const { return error_; }
  const QString& file() const { return file_; }

 private:
  bool openStream();

  QString file_;
  std::int64_t audioBytes_;  // the decoded part; the rest of the last sector is silence
  std::int64_t totalBytes_;
  std::int64_t delivered_ = 0;
  bool streamEnded_ = false;
  std::unique_ptr<audio::DecodeStream> stream_;
  QString error_;
};

}  // namespace platform::burn
