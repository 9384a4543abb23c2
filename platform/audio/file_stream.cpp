/*
 * Opens a local regular file for decoding and exposes it as a DecodeStream. Each method converts
 * between the decoder's frame counts and the interface's byte lengths and positions, which are
 * whole frames times bytes per frame.
 */
#include "platform/audio/file_stream.h"

#include "platform/audio/audio_errors.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::audio {

std::unique_ptr<FileStream> FileStream::open(const QByteArray& nativePath, const SampleFormat& wanted) {
  // Only a regular file, and only through FFmpeg's file protocol: a name such
  // as "http:x" or "concat:a|b" stays a file name.
  struct stat info {};
  if (nativePath.isEmpty() || ::stat(nativePath.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(kErrorFileOpen);
    return nullptr;
  }
  // A relative name is joined to the current working directory. getcwd with a null buffer
  // allocates the string, which free releases.
  QByteArray absolute = nativePath;
  if (!absolute.startsWith('/')) {
    char* here = ::getcwd(nullptr, 0);
    if (!here) {
      SetLastError(kErrorFileOpen);
      return nullptr;
    }
    absolute = QByteArray(here) + '/' + absolute;
    std::free(here);
  }
  auto stream = std::unique_ptr<FileStream>(new FileStream);
  FfmpegDecoder::Options options;
  options.url = "file:" + absolute;
  options.protocolWhitelist = "file";
  options.wanted = wanted;
  int error = stream->decoder_.open(options);
  // The last error is set on success as well, so it reads kErrorNone after a good open.
  SetLastError(error);
  if (error != kErrorNone) return nullptr;
  return stream;
}

std::unique_ptr<FileStream> FileStream::open(const QString& path, const SampleFormat& wanted) {
  return open(QFile::encodeName(path), wanted);
}

StreamInfo FileStream::info() const {
  const SampleFormat& f = decoder_.format();
  return StreamInfo{f.rate, f.channels, f.floatSamples ? kSampleFloat : 0u};
}

// Length is in bytes and only whole frames are read: 10 bytes at 4 bytes per frame reads 2 frames
// and returns 8.
std::int64_t FileStream::read(void* buffer, std::int64_t length) {
  const int bpf = decoder_.format().bytesPerFrame();
  if (!buffer || length <= 0 || bpf <= 0) return 0;
  return decoder_.read(static_cast<std::uint8_t*>(buffer), length / bpf) * bpf;
}

StreamActivity FileStream::activity() const {
  return decoder_.ended() ? StreamActivity::Stopped : StreamActivity::Playing;
}

std::int64_t FileStream::length() const {
  std::int64_t frames = decoder_.lengthFrames();
  return frames < 0 ? -1 : frames * decoder_.format().bytesPerFrame();
}

std::int64_t FileStream::position() const { return decoder_.positionFrames() * decoder_.format().bytesPerFrame(); }

// Accepts a byte position from 0 to length() inclusive; a position inside a frame seeks to the
// start of that frame. Without a known length the call fails with kErrorPosition.
bool FileStream::setPosition(std::int64_t position) {
  std::int64_t len = length();
  if (len < 0 || position < 0 || position > len) {
    SetLastError(kErrorPosition);
    return false;
  }
  return decoder_.seek(position / decoder_.format().bytesPerFrame());
}

// No tags are read from files, so every kind gives an empty list.
QList<QByteArray> FileStream::tags(TagKind) const { return {}; }

}  // namespace platform::audio
