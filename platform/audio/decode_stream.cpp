/*
 * Holds helpers shared by all decode streams: converting bytes to seconds, and a read that marks
 * the end with -1.
 */
#include "platform/audio/decode_stream.h"

namespace platform::audio {

double DecodeStream::bytesToSeconds(std::int64_t bytes) const {
  StreamInfo i = info();
  int frameBytes = i.chans * ((i.flags & kSampleFloat) ? 4 : 2);
  if (i.freq <= 0 || frameBytes <= 0 || bytes < 0) return 0;
  // Partial frames are dropped first. 176,400 bytes of 44,100 Hz stereo 16-bit is 44,100 frames,
  // which gives 1.0 s.
  return double(bytes / frameBytes) / i.freq;
}

std::int64_t ChannelGetData(DecodeStream& stream, void* buffer, std::int64_t length) {
  std::int64_t n = stream.read(buffer, length);
  if (n == 0 && stream.ended()) return -1;
  return n;
}

}  // namespace platform::audio
