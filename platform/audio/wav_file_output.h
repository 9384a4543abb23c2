#pragma once
// An output that writes what it is given into a WAV file, as fast as the
// audio comes; it waits for audio instead of writing silence, so the file
// holds exactly the frames that were played.

#include "platform/audio/audio_output.h"
#include "platform/audio/wav_header.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform::audio {

class WavFileOutput : public ThreadedOutput {
 public:
  enum class Samples { Int16, Float32 };
  WavFileOutput(QString path, Samples samples = Samples::Int16);
  ~WavFileOutput() override;
  bool open(OutputFormat& format, RenderCallback render) override;
  // Writes the sizes into the header and closes the file.
  void close() override;

  std::int64_t framesWritten() const { return frames_; }

 protected:
  void playBlock() override;

 private:
  WavFormat wavFormat() const;
  // The header with the sizes of the frames written, or with unknown sizes.
  void writeHeader(bool sizesKnown);

  QString path_;
  Samples samples_;
  OutputFormat format_;
  RenderCallback render_;
  std::FILE* file_ = nullptr;
  std::vector<float> block_;
  std::vector<std::uint8_t> converted_;
  std::atomic<std::int64_t> frames_{0};
};

}  // namespace platform::audio
