#include "platform/audio/wav_file_output.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

void put16(std::uint8_t* p, unsigned v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

WavFileOutput::WavFileOutput(QString path, Samples samples) : path_(std::move(path)), samples_(samples) {}

WavFileOutput::~WavFileOutput() { close(); }

bool WavFileOutput::open(OutputFormat& format, RenderCallback render) {
  close();
  format_ = format;
  render_ = std::move(render);
  file_ = std::fopen(QFile::encodeName(path_).constData(), "wb");
  if (!file_) return false;
  frames_ = 0;
  writeHeader();
  block_.assign(std::size_t(4096 * format.channels), 0.0f);
  converted_.assign(block_.size(), 0);
  startThread();
  return true;
}

void WavFileOutput::close() {
  stop();
  endThread();
  if (!file_) return;
  writeHeader();
  std::fclose(file_);
  file_ = nullptr;
}

void WavFileOutput::writeHeader() {
  const unsigned sampleBytes = samples_ == Samples::Int16 ? 2 : 4;
  const std::uint32_t dataBytes = std::uint32_t(std::min<std::int64_t>(
      frames_ * format_.channels * sampleBytes, 0xFFFFFFFFLL - 44));
  std::uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, dataBytes + 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, samples_ == Samples::Int16 ? 1 : 3);  // PCM or IEEE float
  put16(h + 22, unsigned(format_.channels));
  put32(h + 24, std::uint32_t(format_.rate));
  put32(h + 28, std::uint32_t(format_.rate) * format_.channels * sampleBytes);
  put16(h + 32, unsigned(format_.channels) * sampleBytes);
  put16(h + 34, sampleBytes * 8);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, dataBytes);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fseek(file_, 0, SEEK_END);
}

void WavFileOutput::playBlock() {
  const int frames = int(block_.size()) / format_.channels;
  const int got = render_ ? render_(block_.data(), frames) : 0;
  if (got <= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  const std::size_t samples = std::size_t(got * format_.channels);
  if (samples_ == Samples::Float32) {
    std::fwrite(block_.data(), sizeof(float), samples, file_);
  } else {
    for (std::size_t i = 0; i < samples; ++i) {
      float v = std::nearbyint(block_[i] * 32768.0f);
      converted_[i] = std::int16_t(std::clamp(v, -32768.0f, 32767.0f));
    }
    std::fwrite(converted_.data(), sizeof(std::int16_t), samples, file_);
  }
  frames_ += got;
}

}  // namespace platform::audio
