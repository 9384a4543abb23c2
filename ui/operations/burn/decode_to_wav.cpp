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

namespace ui::burn {

namespace {

using platform::audio::DecodeStream;

// The burner reads this much at a time while data remains.
constexpr int kBlockBytes = 10000;
// What a WAV file's 32-bit sizes can say.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFLL - 36;

void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v & 0xff);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void Put32(unsigned char* p, std::uint32_t v) {
  Put16(p, v & 0xffff);
  Put16(p + 2, v >> 16);
}

// The 44-byte header of 16-bit (or 8-bit) PCM. Replaced by the audio layer's
// one header writer once it is there.
void PcmHeader(unsigned char* h, int channels, int rate, int bits, std::int64_t dataBytes) {
  const unsigned align = unsigned(channels * bits / 8);
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, std::uint32_t(dataBytes + 36));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, unsigned(channels));
  Put32(h + 24, std::uint32_t(rate));
  Put32(h + 28, std::uint32_t(rate) * align);
  Put16(h + 32, align);
  Put16(h + 34, unsigned(bits));
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, std::uint32_t(dataBytes));
}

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
  const StreamInfo info = stream->info();
  const int channels = info.chans;
  const int bits = (info.flags & kSample8Bits) ? 8 : 16;
  const int rate = info.freq;

  const QByteArray native = QFile::encodeName(wavFile);
  std::FILE* file = std::fopen(native.constData(), "wb");
  if (!file) {
    result.error = QStringLiteral("%1 cannot be written (%2)").arg(wavFile, SystemError());
    return result;
  }
  QString failure;
  unsigned char header[44];
  PcmHeader(header, channels, rate, bits, 0);
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header) failure = SystemError();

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
    PcmHeader(header, channels, rate, bits, dataBytes);
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file) != sizeof header ||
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
