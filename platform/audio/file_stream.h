#pragma once
// A decode stream over a local file, decoded on the reading thread.

#include "platform/audio/decode_stream.h"
#include "platform/audio/ffmpeg_decoder.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform::audio {

class FileStream : public DecodeStream {
 public:
  // Null (and the thread's last error set) when the file cannot be decoded.
  // NativePath is the file's name as the operating system has it (any bytes
  // but NUL); the text form goes through QFile::encodeName.
  static std::unique_ptr<FileStream> open(const QByteArray& nativePath, const SampleFormat& wanted);
  static std::unique_ptr<FileStream> open(const QString& path, const SampleFormat& wanted);

  StreamInfo info() const override;
  std::int64_t read(void* buffer, std::int64_t length) override;
  StreamActivity activity() const override;
  std::int64_t length() const override;
  std::int64_t position() const override;
  bool setPosition(std::int64_t position) override;
  QList<QByteArray> tags(TagKind kind) const override;

 private:
  FfmpegDecoder decoder_;
};

}  // namespace platform::audio
