#pragma once
// The stream header of a WavPack file (".wv"): a version 4 block header, or a
// version 3 file's RIFF chunks with the "wvpk" header in its data chunk.

#include <QString>
#include <cstdint>

#include "media/tags/ape/ape_tag.h"

namespace media::tags {

class TWAVPackfile {
 public:
  TWAVPackfile() = default;
  bool ReadFromFile(const QString& FileName);

  std::int64_t FileSize() const { return FFileSize; }
  bool Valid() const { return FValid; }
  int FormatTag() const { return FFormatTag; }
  int Version() const { return FVersion; }
  int Channels() const { return FChannels; }
  int SampleRate() const { return FSampleRate; }
  double Bitrate() const { return FBitrate; }    // kbit/s
  double Duration() const { return FDuration; }  // seconds
  std::int64_t Samples() const { return FSamples; }
  std::int64_t BSamples() const { return FBSamples; }

  TAPETag APEtag;

 private:
  void ResetData();
  bool ReadV4(core::ByteStream& stream, qint64 tagSize);
  bool ReadV3(core::ByteStream& stream, qint64 tagSize);

  std::int64_t FFileSize = 0;
  bool FValid = false;
  int FFormatTag = 0, FVersion = 0, FChannels = 0, FSampleRate = 0;
  double FBitrate = 0, FDuration = 0;
  std::int64_t FSamples = 0, FBSamples = 0;
};

}  // namespace media::tags
