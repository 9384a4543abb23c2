/*
 * Opens file and network decode streams by folding the open flags, rate and channel count into one
 * SampleFormat and handing it to FileStream or UrlStream, whose result is returned as is.
 */
#include "platform/audio/stream_open.h"

#include "platform/audio/file_stream.h"
#include "platform/audio/url_stream.h"

namespace platform::audio {

namespace {
SampleFormat formatFor(unsigned flags, int rate, int channels) {
  // A rate or channel count of 0 or below becomes 0, which keeps the source's own; of the flags
  // only kSampleFloat reaches the format.
  return SampleFormat{rate > 0 ? rate : 0, channels > 0 ? channels : 0, (flags & kSampleFloat) != 0};
}
}  // namespace

std::unique_ptr<DecodeStream> StreamCreateFile(const QByteArray& nativePath, unsigned flags, int rate, int channels) {
  return FileStream::open(nativePath, formatFor(flags, rate, channels));
}

std::unique_ptr<DecodeStream> StreamCreateFile(const QString& path, unsigned flags, int rate, int channels) {
  return FileStream::open(path, formatFor(flags, rate, channels));
}

std::unique_ptr<DecodeStream> StreamCreateUrl(const QString& address, unsigned flags, int rate, int channels,
                                              const std::atomic<bool>* abort) {
  return UrlStream::open(address, formatFor(flags, rate, channels), abort);
}

}  // namespace platform::audio
