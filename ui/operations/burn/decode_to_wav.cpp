#include "ui/operations/burn/decode_to_wav.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

#include "platform/audio/audio_errors.h"
#include "platform/audio/decode_stream.h"
#include "platform/audio/stream_open.h"
#include "platform/audio/wav_header.h"

namespace ui::burn {

namespace {

using platform::audio::DecodeStream;

// The burner reads this much at a time while data remains.
constexpr int kBlockBytes = 10000;
// What a WAV file's 32-bit sizes can say.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFLL - 36;

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

DecodeResult DecodeToWav(const QString& wavFile, const QString& sourceFile, const std::function<void()>& afterBlock) {
  using namespace platform::audio;
  DecodeResult result;
  std::unique_ptr<DecodeStream> stream = StreamCreateFile(sourceFile, kUnicode | kStreamDecode);
  if (!stream) stream = StreamCreateFile(sourceFile, kUnicode | kStreamDecode | kSampleSoftware);
  if (!stream) {
    result.error = QStringLiteral("it cannot be decoded (%1)").arg(ErrorDescription(ErrorGetCode()));
    return result;
  }
  // 16-bit integers at the song's own rate and channels, as the stream was opened.
  const StreamInfo info = stream->info();
  const WavFormat format{info.freq, info.chans, WavSamples::Int16};

  const QByteArray native = QFile::encodeName(wavFile);
  std::FILE* file = std::fopen(native.constData(), "wb");
  if (!file) {
    result.error = QStringLiteral("%1 cannot be written (%2)").arg(wavFile, SystemError());
    return result;
  }
  QString failure;
  // Sizes of 0 until the end, so a file left by a crash says it holds nothing.
  auto header = WavHeader(format, 0);
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) failure = SystemError();

  std::int64_t dataBytes = 0;
  std::vector<char> block(kBlockBytes);
  while (failure.isEmpty() && stream->activity() != StreamActivity::Stopped) {
    const std::int64_t got = ChannelGetData(*stream, block.data(), kBlockBytes);
    if (got <= 0) break;
    if (dataBytes + got > kMaxDataBytes) {
      failure = QStringLiteral("the song is too long for a WAV file");
      break;
    }
    if (std::fwrite(block.data(), 1, std::size_t(got), file) != std::size_t(got)) {
      failure = SystemError();
      break;
    }
    dataBytes += got;
    if (afterBlock) afterBlock();
  }
  stream.reset();
  if (failure.isEmpty() && dataBytes == 0) failure = QStringLiteral("it holds no audio");

  // The sizes, then everything on the disk before the file counts as written.
  if (failure.isEmpty()) {
    header = WavHeader(format, dataBytes);
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file) != header.size() ||
        std::fflush(file) != 0 || ::fsync(fileno(file)) != 0)
      failure = SystemError();
  }
  if (std::fclose(file) != 0 && failure.isEmpty()) failure = SystemError();
  if (!failure.isEmpty()) {
    // No partial file: a cut song must never burn as if it were whole.
    QFile::remove(wavFile);
    result.error = QStringLiteral("%1 cannot be written (%2)").arg(wavFile, failure);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace ui::burn
