#pragma once
// Stream properties of raw AAC files (".aac") in ADIF or ADTS form: profile,
// channels, sample rate, bit rate and duration. The reader owns the file's
// ID3v1, ID3v2 and APEv2 tags and fills them on every read.

#include <QString>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/ape/ape_tag.h"
#include "media/tags/id3v1.h"
#include "media/tags/id3v2/id3v2.h"

namespace media::tags {

class TAACfile {
 public:
  TAACfile() = default;

  // True when the file could be opened and read, whether or not a stream
  // header was recognised.
  bool ReadFromFile(const QString& FileName);
  bool ReadFromStream(core::ByteStream& stream);

  qint64 FileSize() const { return FFileSize; }
  std::uint8_t HeaderTypeID() const { return FHeaderTypeID; }    // 0 unknown, 1 ADIF, 2 ADTS
  std::uint8_t MPEGVersionID() const { return FMPEGVersionID; }  // 0 unknown, 1 MPEG-2, 2 MPEG-4
  std::uint8_t ProfileID() const { return FProfileID; }          // 0 unknown, 1 Main, 2 LC, 3 SSR, 4 LTP
  std::uint8_t Channels() const { return FChannels; }
  std::int32_t SampleRate() const { return FSampleRate; }  // Hz
  std::int32_t BitRate() const { return FBitRate; }        // bit/s
  std::uint8_t BitRateTypeID() const { return FBitRateTypeID; }  // 0 unknown, 1 constant, 2 variable
  std::int32_t TotalFrames() const { return FTotalFrames; }
  double Duration() const;  // seconds

  TID3v1& ID3v1() { return FID3v1; }
  TID3v2& ID3v2() { return FID3v2; }
  TAPETag& APEtag() { return FAPEtag; }

 private:
  void ResetData();
  bool ReadADIF(core::ByteStream& stream, qint64 start);
  bool ReadADTS(core::ByteStream& stream, qint64 start, qint64 end);

  qint64 FFileSize = 0;
  qint64 FAudioStart = 0;  // behind the ID3v2 tag
  qint64 FAudioEnd = 0;    // before the tags at the end
  std::uint8_t FHeaderTypeID = 0;
  std::uint8_t FMPEGVersionID = 0;
  std::uint8_t FProfileID = 0;
  std::uint8_t FChannels = 0;
  std::int32_t FSampleRate = 0;
  std::int32_t FBitRate = 0;
  std::uint8_t FBitRateTypeID = 0;
  std::int32_t FTotalFrames = 0;
  TID3v1 FID3v1;
  TID3v2 FID3v2;
  TAPETag FAPEtag;
};

}  // namespace media::tags
