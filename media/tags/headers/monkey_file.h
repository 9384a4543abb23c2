#pragma once
// The stream header of a Monkey's Audio file (".ape"): "MAC ", the version and
// the old (before 3.98) or the descriptor-and-header layout.

#include <QString>
#include <cstdint>

#include "media/tags/ape/ape_tag.h"
#include "media/tags/id3v1.h"
#include "media/tags/id3v2/id3v2.h"

namespace media::tags {

class TMonkey {
 public:
  TMonkey() = default;
  bool ReadFromFile(const QString& FileName);

  std::int64_t FileSize() const { return FFileSize; }
  bool Valid() const { return FValid; }
  int Version() const { return FVersion; }
  int Channels() const { return FChannels; }
  int SampleRate() const { return FSampleRate; }
  int Bits() const { return FBits; }
  std::int64_t TotalSamples() const { return FTotalSamples; }
  int CompressionMode() const { return FCompressionMode; }
  int FormatFlags() const { return FFormatFlags; }
  double Duration() const { return FDuration; }  // seconds
  double Ratio() const;                          // percent of the size as PCM with a WAV header

  TID3v1 ID3v1;
  TID3v2 ID3v2;
  TAPETag APEtag;

 private:
  void ResetData();
  bool ReadHeader(core::ByteStream& stream);

  std::int64_t FFileSize = 0;
  bool FValid = false;
  int FVersion = 0, FChannels = 0, FSampleRate = 0, FBits = 0, FCompressionMode = 0, FFormatFlags = 0;
  std::int64_t FTotalSamples = 0;
  double FDuration = 0;
};

}  // namespace media::tags
