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

constexpr unsigned kTagPcm = 1;
constexpr unsigned kTagFloat = 3;
constexpr unsigned kTagExtensible = 0xFFFE;

// The usual speaker layout of each channel count (the masks flac accepts);
// none past eight.
std::uint32_t ChannelMask(int channels) {
  switch (channels) {
    case 1: return 0x4;    // front centre
    case 2: return 0x3;    // front left, right
    case 3: return 0x7;    // and front centre
    case 4: return 0x33;   // front and back pairs
    case 5: return 0x37;   // front three, back pair
    case 6: return 0x3F;   // 5.1
    case 7: return 0x70F;  // 6.1: back centre and side pair
    case 8: return 0x63F;  // 7.1
  }
  return 0;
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

bool WavNeedsExtensible(const WavFormat& format) {
  return format.channels > 2 || (format.samples != WavSamples::Float32 && format.bytesPerSample() > 2);
}

std::size_t WavHeaderBytes(const WavFormat& format) {
  return WavNeedsExtensible(format) ? kWavExtensibleHeaderBytes : kWavHeaderBytes;
}

std::vector<std::uint8_t> WavHeader(const WavFormat& format, std::optional<std::int64_t> dataBytes) {
  const bool extensible = WavNeedsExtensible(format);
  const std::size_t size = WavHeaderBytes(format);
  const std::uint32_t fmtBytes = extensible ? 40 : 16;
  // The RIFF size counts the header after its first 8 bytes and a pad byte after odd data.
  const std::uint32_t riffHeader = std::uint32_t(size - 8);
  std::uint32_t data = kWavSizeUnknown;
  std::uint32_t riff = kWavSizeUnknown;
  if (dataBytes && *dataBytes >= 0 && *dataBytes + riffHeader + 1 < std::int64_t(kWavSizeUnknown)) {
    data = std::uint32_t(*dataBytes);
    riff = data + riffHeader + (data & 1u);
  }
  const unsigned sampleBytes = unsigned(format.bytesPerSample());
  const unsigned channels = unsigned(std::max(format.channels, 1));
  const unsigned tag = format.samples == WavSamples::Float32 ? kTagFloat : kTagPcm;
  std::vector<std::uint8_t> h(size, 0);
  std::memcpy(h.data(), "RIFF", 4);
  put32(h.data() + 4, riff);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put32(h.data() + 16, fmtBytes);
  put16(h.data() + 20, extensible ? kTagExtensible : tag);
  put16(h.data() + 22, channels);
  put32(h.data() + 24, std::uint32_t(format.rate));
  put32(h.data() + 28, std::uint32_t(format.rate) * channels * sampleBytes);
  put16(h.data() + 32, channels * sampleBytes);
  put16(h.data() + 34, sampleBytes * 8);
  std::uint8_t* p = h.data() + 36;
  if (extensible) {
    put16(p, 22);                              // the extension's size
    put16(p + 2, sampleBytes * 8);             // valid bits: every bit of the container
    put32(p + 4, ChannelMask(int(channels)));  // which speaker each channel is
    // The sub-format GUID: the format tag in front of the fixed tail.
    static constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    put16(p + 8, tag);
    std::memcpy(p + 10, kGuidTail, sizeof kGuidTail);
    p += 24;
  }
  std::memcpy(p, "data", 4);
  put32(p + 4, data);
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
