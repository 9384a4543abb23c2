#pragma once
// Stream properties of MPEG-1, MPEG-2 and MPEG 2.5 audio, Layers I to III
// (".mp3" files): the first frame past the ID3v2 tag, a Xing or VBRI header,
// and from them bit rate, sample rate, channel mode and duration. The reader
// owns the file's ID3v1, ID3v2 and APEv2 tags and fills them on every read.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/ape/ape_tag.h"
#include "media/tags/id3v1.h"
#include "media/tags/id3v2/id3v2.h"

namespace media::tags {

struct VBRData {
  bool Found = false;
  QByteArray ID;  // "Xing" or "VBRI"
  std::int32_t Frames = 0;
  std::int32_t Bytes = 0;
  std::uint8_t Scale = 0;
  QByteArray VendorID;  // 8 characters
};

struct FrameData {
  bool Found = false;
  qint64 Position = 0;  // file offset of the frame
  std::uint16_t Size = 0;
  bool Xing = false;  // the 6 bytes after the header are zero
  QByteArray Data;    // the 4 header bytes
  std::uint8_t VersionID = 1;  // 0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
  std::uint8_t LayerID = 0;    // 1 Layer III, 2 Layer II, 3 Layer I
  bool ProtectionBit = false;
  std::uint16_t BitRateID = 0;
  std::uint16_t SampleRateID = 3;
  bool PaddingBit = false;
  bool PrivateBit = false;
  std::uint8_t ModeID = 4;
  std::uint8_t ModeExtensionID = 4;
  bool CopyrightBit = false;
  bool OriginalBit = false;
  std::uint8_t EmphasisID = 2;
};

// The header tests and sizes of one frame, shared by the scan and the properties.
bool CheckFrameHeader(const char* header4);
FrameData UnpackFrameHeader(const char* header4);
std::uint16_t FrameBitRate(const FrameData& frame);     // kbit/s, 0 when not a valid frame
std::uint16_t FrameSampleRate(const FrameData& frame);  // Hz, 0 when not a valid frame
int FrameSamples(const FrameData& frame);               // samples a frame decodes to
int FrameBytes(const FrameData& frame);                 // frame length with its padding

class TMPEGaudio {
 public:
  TMPEGaudio() = default;

  // True when the file could be opened and read, whether or not a frame was found.
  bool ReadFromFile(const QString& FileName);
  bool ReadFromStream(core::ByteStream& stream);

  qint64 FileLength() const { return FFileLength; }
  const VBRData& VBR() const { return FVBR; }
  const FrameData& Frame() const { return FFrame; }
  // The first frame, and the end of the audio (the tags at the end left out).
  qint64 MPEGStart() const { return FMPEGStart; }
  qint64 MPEGEnd() const { return FMPEGEnd; }

  TID3v1& ID3v1() { return FID3v1; }
  TID3v2& ID3v2() { return FID3v2; }
  TAPETag& APEtag() { return FAPEtag; }

  std::uint16_t BitRate() const;     // kbit/s
  std::uint16_t SampleRate() const;  // Hz
  int ChannelMode() const;           // 0 unknown, 1 mono, 2 stereo, 3 joint stereo, 4 dual channel
  double Duration() const;           // milliseconds

 private:
  void ResetData();
  bool ScanForFrame(core::ByteStream& stream, qint64 start, qint64 end);
  void LocateVbrHeader(core::ByteStream& stream, qint64 end);
  // Bytes per frame over samples per frame, as the VBR formulas use it.
  double SlotFactor() const { return FrameSamples(FFrame) / 8.0; }

  qint64 FFileLength = 0;
  VBRData FVBR;
  FrameData FFrame;
  qint64 FMPEGStart = 0;
  qint64 FMPEGEnd = 0;
  TID3v1 FID3v1;
  TID3v2 FID3v2;
  TAPETag FAPEtag;
};

}  // namespace media::tags
