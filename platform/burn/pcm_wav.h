#pragma once
// The layout of a PCM WAV file, read from its header: what the burner takes
// as it is (any rate and channel count, 8 to 32-bit integer samples). Float
// and compressed WAV files, and anything that is not RIFF/WAVE, are refused,
// so the caller decodes them to PCM first.

#include <QString>

#include <cstdint>
#include <optional>

namespace platform::burn {

struct PcmWav {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::int64_t dataOffset = 0;  // where the samples start
  std::int64_t dataBytes = 0;   // whole frames only
  std::int64_t frames = 0;
};

// Nullopt, with Why (when given) saying what is wrong, for anything but a
// PCM WAV file. A data size of 0xFFFFFFFF or one past the end of the file
// (headers written before the length was known) reads as "to the end".
std::optional<PcmWav> ReadPcmWav(const QString& path, QString* why = nullptr);

// CD audio: 44,100 frames a second of two 16-bit channels, 588 frames a
// sector of 2352 bytes, 75 sectors a second.
inline constexpr int kCdRate = 44100;
inline constexpr int kCdFrameBytes = 4;
inline constexpr int kSectorFrames = 588;
inline constexpr int kSectorBytes = 2352;
inline constexpr int kSectorsPerSecond = 75;

// The CD frames Frames of a Rate source become (rounded to the nearest).
std::int64_t CdFramesFor(std::int64_t frames, int rate);
// Whole sectors for CdFrames (the last one padded with silence).
std::int64_t SectorsFor(std::int64_t cdFrames);
// "mm:ss" of Sectors.
QString SectorsAsMinutes(std::int64_t sectors);

}  // namespace platform::burn
