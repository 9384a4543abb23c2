#include "platform/audio/wav_header.h"

#include <algorithm>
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

// Float to a signed integer of full scale Scale (2^15, 2^23), rounded to
// nearest, clipped; both ends are exact floats.
inline std::int32_t toInteger(float v, float scale) {
  const float x = v * scale;
  if (!(x == x)) return 0;  // NaN from a broken decoder is silence
  return std::int32_t(std::lrintf(std::clamp(x, -scale, scale - 1.0f)));
}

}  // namespace

int WavFormat::bytesPerSample() const {
  switch (samples) {
    case WavSamples::Int16: return 2;
    case WavSamples::Int24: return 3;
    case WavSamples::Float32: return 4;
  }
  return 2;
}

std::array<std::uint8_t, kWavHeaderBytes> WavHeader(const WavFormat& format, std::optional<std::int64_t> dataBytes) {
  std::uint32_t data = kWavSizeUnknown;
  std::uint32_t riff = kWavSizeUnknown;
  // The RIFF size counts 36 header bytes and a pad byte after odd data.
  if (dataBytes && *dataBytes >= 0 && *dataBytes + 36 + 1 < std::int64_t(kWavSizeUnknown)) {
    data = std::uint32_t(*dataBytes);
    riff = data + 36 + (data & 1u);
  }
  const unsigned sampleBytes = unsigned(format.bytesPerSample());
  const unsigned channels = unsigned(std::max(format.channels, 1));
  std::array<std::uint8_t, kWavHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  put32(h.data() + 4, riff);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put32(h.data() + 16, 16);
  put16(h.data() + 20, format.samples == WavSamples::Float32 ? 3 : 1);  // IEEE float or PCM
  put16(h.data() + 22, channels);
  put32(h.data() + 24, std::uint32_t(format.rate));
  put32(h.data() + 28, std::uint32_t(format.rate) * channels * sampleBytes);
  put16(h.data() + 32, channels * sampleBytes);
  put16(h.data() + 34, sampleBytes * 8);
  std::memcpy(h.data() + 36, "data", 4);
  put32(h.data() + 40, data);
  return h;
}

void AppendPcm(const float* in, std::size_t count, WavSamples samples, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  switch (samples) {
    case WavSamples::Int16:
      out.resize(start + count * 2);
      for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t v = toInteger(in[i], 32768.0f);
        out[start + 2 * i] = std::uint8_t(v);
        out[start + 2 * i + 1] = std::uint8_t(v >> 8);
      }
      break;
    case WavSamples::Int24:
      out.resize(start + count * 3);
      for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t v = toInteger(in[i], 8388608.0f);
        out[start + 3 * i] = std::uint8_t(v);
        out[start + 3 * i + 1] = std::uint8_t(v >> 8);
        out[start + 3 * i + 2] = std::uint8_t(v >> 16);
      }
      break;
    case WavSamples::Float32:
      out.resize(start + count * 4);
      std::memcpy(out.data() + start, in, count * 4);
      break;
  }
}

}  // namespace platform::audio
