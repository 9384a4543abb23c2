#pragma once
// The format and length of a RIFF WAVE file (".wav"), found by walking its chunks.

#include <QString>
#include <cstdint>

#include "core/byte_stream.h"

namespace media::tags {

class TWAVfile {
 public:
  TWAVfile() = default;
  // True when the RIFF header could be read, valid or not.
  bool ReadFromFile(const QString& FileName);
  bool ReadFromStream(core::ByteStream& stream);

  // RIFF, WAVE, a format chunk and one or two channels.
  bool Valid() const { return FValid; }
  std::uint16_t FormatID() const { return FFormatID; }
  std::uint8_t ChannelNumber() const { return FChannelNumber; }
  int ChannelMode() const { return FChannelNumber; }
  std::uint32_t SampleRate() const { return FSampleRate; }
  std::uint32_t BytesPerSecond() const { return FBytesPerSecond; }
  std::uint16_t BlockAlign() const { return FBlockAlign; }
  std::uint8_t BitsPerSample() const { return FBitsPerSample; }
  std::uint32_t HeaderSize() const { return FHeaderSize; }  // bytes before the audio data
  std::uint32_t FileSize() const { return FFileSize; }      // from the RIFF header
  std::int64_t DataSize() const { return FDataSize; }       // audio bytes, within the file
  double Duration() const;                                  // milliseconds

 private:
  void ResetData();

  bool FValid = false;
  std::uint16_t FFormatID = 0;
  std::uint8_t FChannelNumber = 0;
  std::uint32_t FSampleRate = 0, FBytesPerSecond = 0;
  std::uint16_t FBlockAlign = 0;
  std::uint8_t FBitsPerSample = 0;
  std::uint32_t FHeaderSize = 0, FFileSize = 0;
  std::int64_t FDataSize = -1;     // -1: no data chunk
  std::uint32_t FSampleCount = 0;  // from a "fact" chunk
};

}  // namespace media::tags
