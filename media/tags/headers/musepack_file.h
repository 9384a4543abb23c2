/*
 * Holds a parsed Musepack stream header together with the ID3v1, ID3v2 and APE tags of the same
 * file, all filled by one ReadFromFile call. ChannelMode, BitRate and Duration are computed on
 * each call from the private fields.
 */
#pragma once
// The stream header of a Musepack file (".mpc", ".mpp", ".mp+"), stream
// versions 4 to 7.1.

#include <QString>
#include <cstdint>

#include "media/tags/ape/ape_tag.h"
#include "media/tags/id3v1.h"
#include "media/tags/id3v2/id3v2.h"

namespace media::tags {

class TMPEGplus {
 public:
  TMPEGplus() = default;
  bool ReadFromFile(const QString& FileName);

  bool Valid() const { return FValid; }
  std::uint8_t ChannelModeID() const { return FChannelModeID; }  // 1 stereo, 2 joint stereo
  int ChannelMode() const;                                       // song-record code
  int FileSize() const { return FFileSize; }
  int FrameCount() const { return FFrameCount; }
  std::uint16_t BitRate() const;                                 // kbit/s
  std::uint8_t StreamVersion() const { return FStreamVersion; }  // 4, 5, 6, 7, or 71 for 7.1
  int SampleRate() const { return FSampleRate; }
  double Duration() const;  // seconds

  TID3v1 ID3v1;
  TID3v2 ID3v2;
  TAPETag APEtag;

 private:
  void ResetData();
  bool ReadHeader(core::ByteStream& stream, bool& readTags);

  bool FValid = false;
  std::uint8_t FChannelModeID = 0;
  int FFileSize = 0;
  int FFrameCount = 0;
  std::uint16_t FHeaderBitRate = 0;
  std::uint8_t FStreamVersion = 0;
  int FSampleRate = 0;
  // Bytes of the leading ID3v2 tag, skipped before the header and subtracted from the audio size
  // in BitRate.
  qint64 FID3v2Size = 0;
  // Bytes of the trailing APE tag; set only when a known stream version was found.
  qint64 FApeSize = 0;
  bool FHasId3v1 = false;
};

}  // namespace media::tags
