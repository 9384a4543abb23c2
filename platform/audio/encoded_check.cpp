/*
 * Decodes an encoder's output file to its end in 64 KiB blocks and compares the frames counted
 * with the source's length converted to the file's rate. The file is Bad if it cannot be opened,
 * reports no rate or channels, decodes to nothing, or is off by more than the tolerance. The
 * callback may cancel between blocks.
 */
#include "platform/audio/encoded_check.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/audio_errors.h"
#include "platform/audio/stream_open.h"

namespace platform::audio {

namespace {

constexpr std::int64_t kBlockBytes = 1 << 16;

QString Seconds(double seconds) { return QString::number(seconds, 'f', 2); }

EncodedCheck Bad(const QString& why, double seconds = 0) {
  EncodedCheck check;
  check.why = why;
  check.seconds = seconds;
  return check;
}

}  // namespace

EncodedCheck CheckEncodedFile(const QByteArray& nativePath, std::int64_t sourceFrames, int sourceRate,
                              const std::function<bool()>& keepGoing) {
  // 16-bit samples at the file's own rate and channels: nothing is resampled.
  std::unique_ptr<DecodeStream> stream = StreamCreateFile(nativePath, kUnicode | kStreamDecode);
  if (!stream)
    return Bad(
        QStringLiteral("the encoder's file is no audio that can be played (%1)").arg(ErrorDescription(ErrorGetCode())));
  const StreamInfo info = stream->info();
  // Frames are counted as 16-bit because the stream is opened without kSampleFloat.
  const std::int64_t frameBytes = std::int64_t(info.chans) * 2;
  if (info.freq <= 0 || frameBytes <= 0)
    return Bad(QStringLiteral("the encoder's file is no audio that can be played"));

  std::vector<char> block(static_cast<std::size_t>(kBlockBytes));
  std::int64_t bytes = 0;
  for (;;) {
    const std::int64_t got = ChannelGetData(*stream, block.data(), kBlockBytes);
    // -1 comes only once the stream has ended with nothing more. A 0 from a buffering read keeps
    // the loop going.
    if (got < 0) break;
    bytes += got;
    if (keepGoing && !keepGoing()) {
      EncodedCheck cancelled;
      cancelled.result = EncodedCheck::Result::Cancelled;
      return cancelled;
    }
  }
  const std::int64_t frames = bytes / frameBytes;
  const double seconds = double(frames) / info.freq;
  // With a source of 441,000 frames at 44,100 Hz (10 s), an Opus file at 48,000 Hz expects 480,000
  // frames and passes within 4,608 of that.
  const double expected = sourceRate > 0 ? double(sourceFrames) / sourceRate : 0;
  // Compared at the file's rate, which may differ from the source's (Opus).
  const double expectedFrames = expected * info.freq;
  // A file with no frames is Bad even when the expected length is itself near zero.
  if (frames == 0 || std::abs(double(frames) - expectedFrames) > double(kEncodedLengthToleranceFrames))
    return Bad(QStringLiteral("the encoder's file holds %1 s of audio where the song has %2 s")
                   .arg(Seconds(seconds), Seconds(expected)),
               seconds);
  EncodedCheck good;
  good.result = EncodedCheck::Result::Good;
  good.seconds = seconds;
  return good;
}

}  // namespace platform::audio
