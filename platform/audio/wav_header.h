#pragma once
// The one writer of WAV headers and of the integer PCM behind them: the WAV
// file output, the encoder pipe of the rip and convert commands and the
// burner's decode to WAV all write through here.
//
// 16-bit (and float) mono or stereo get the canonical 44-byte header;
// deeper samples or more channels get WAVE_FORMAT_EXTENSIBLE (68 bytes),
// as encoders expect: flac warns about a plain PCM header of 24 bits.
//
// Peers are picky: flac refuses float WAV and a data size of 0, oggenc
// refuses 32-bit integers. So rips send 16-bit and conversions 24-bit
// integer PCM; a size not known when the header is written is 0xFFFFFFFF,
// which flac, lame, oggenc and sox read as "until the end of the input".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::audio {

// The canonical header; WavHeaderBytes gives the size for a format.
inline constexpr std::size_t kWavHeaderBytes = 44;
inline constexpr std::size_t kWavExtensibleHeaderBytes = 68;
// The RIFF and data sizes of a stream whose length is not known.
inline constexpr std::uint32_t kWavSizeUnknown = 0xFFFFFFFFu;

enum class WavSamples {
  Int16,    // PCM, 16 bits (CD audio, rips, burning)
  Int24,    // PCM, 24 bits packed in 3 bytes (conversions)
  Float32,  // IEEE float, 32 bits (test outputs only: encoders refuse it)
};

struct WavFormat {
  int rate = 44100;
  int channels = 2;
  WavSamples samples = WavSamples::Int16;

  int bytesPerSample() const;
  int bytesPerFrame() const { return channels * bytesPerSample(); }
};

// Whether Format takes the WAVE_FORMAT_EXTENSIBLE header; its size.
bool WavNeedsExtensible(const WavFormat& format);
std::size_t WavHeaderBytes(const WavFormat& format);

// The header for Format with DataBytes of samples behind it. Without a
// size, or with one that does not fit the 32-bit fields, both sizes are
// kWavSizeUnknown; an odd size gets the pad byte counted in the RIFF size.
// Its size is WavHeaderBytes(Format) whatever the data size.
std::vector<std::uint8_t> WavHeader(const WavFormat& format, std::optional<std::int64_t> dataBytes = std::nullopt);

// Interleaved float samples (full scale ±1.0) as little-endian integer PCM
// of Samples appended to Out: rounded to nearest and clipped, never wrapped.
// For Float32 the floats themselves are appended.
void AppendPcm(const float* in, std::size_t count, WavSamples samples, std::vector<std::uint8_t>& out);

}  // namespace platform::audio
