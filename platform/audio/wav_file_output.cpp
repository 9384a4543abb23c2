/*
 * Writes rendered audio to a WAV file on the output thread. Open creates the file, writes a header
 * with unknown sizes and starts the thread. Each playBlock asks the render callback for up to 4096
 * frames of float and appends them converted to the chosen sample type. Close stops the thread and
 * then rewrites the header with the real data size.
 */
#include "platform/audio/wav_file_output.h"

#include "platform/audio/wav_header.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace platform::audio {

WavFileOutput::WavFileOutput(QString path, Samples samples) : path_(std::move(path)), samples_(samples) {}

WavFileOutput::~WavFileOutput() { close(); }

bool WavFileOutput::open(OutputFormat& format, RenderCallback render) {
  close();
  format_ = format;
  render_ = std::move(render);
  // encodeName gives the path in the file system's own encoding.
  file_ = std::fopen(QFile::encodeName(path_).constData(), "wb");
  if (!file_) return false;
  frames_ = 0;
  // Until the close writes the sizes, a reader takes the data to the end.
  writeHeader(false);
  block_.assign(std::size_t(4096 * format.channels), 0.0f);
  converted_.reserve(block_.size() * sizeof(float));
  startThread();
  return true;
}

void WavFileOutput::close() {
  // The thread must end before the header is rewritten, since playBlock writes to the same file.
  stop();
  endThread();
  if (!file_) return;
  writeHeader(true);
  std::fclose(file_);
  file_ = nullptr;
}

WavFormat WavFileOutput::wavFormat() const {
  return {format_.rate, format_.channels, samples_ == Samples::Int16 ? WavSamples::Int16 : WavSamples::Float32};
}

void WavFileOutput::writeHeader(bool sizesKnown) {
  const WavFormat format = wavFormat();
  const auto header = sizesKnown ? WavHeader(format, frames_ * format.bytesPerFrame()) : WavHeader(format);
  // The header keeps its size whatever the data size, so rewriting it in place leaves the samples
  // intact; the seek back to the end lets later writes append.
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), file_);
  std::fseek(file_, 0, SEEK_END);
}

void WavFileOutput::playBlock() {
  const int frames = int(block_.size()) / format_.channels;
  const int got = render_ ? render_(block_.data(), frames) : 0;
  // Nothing rendered: waits 1 ms rather than writing silence.
  if (got <= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  // For example, 4096 stereo frames give 8192 samples, which become 16384 bytes as Int16.
  const std::size_t samples = std::size_t(got * format_.channels);
  converted_.clear();
  AppendPcm(block_.data(), samples, wavFormat().samples, converted_);
  std::fwrite(converted_.data(), 1, converted_.size(), file_);
  frames_ += got;
}

}  // namespace platform::audio
