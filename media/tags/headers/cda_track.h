#pragma once
// An audio CD track as a 44-byte RIFF "CDDA" descriptor (what a ".cda" file
// holds), with titles looked up in a "cdplayer.ini"-style INI file: section =
// the disc serial number in hexadecimal, key = the track number.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace media::tags {

class TCDAtrack {
 public:
  TCDAtrack();
  // True when the 44 bytes could be read, valid or not.
  bool ReadFromFile(const QString& FileName);
  bool ReadFromBytes(const QByteArray& bytes);

  bool Valid() const { return FValid; }
  QString Title() const { return FTitle; }
  QString Artist() const { return FArtist; }
  QString Album() const { return FAlbum; }
  QString Genre() const { return FGenre; }
  QString Year() const { return FYear; }
  double Duration() const { return FDuration; }  // seconds
  std::uint16_t Track() const { return FTrack; }
  double Position() const { return FPosition; }  // seconds from the start of the disc
  std::uint32_t DiscSerial() const { return FSerial; }

  // The title file; empty (the default on Linux, which has no Windows
  // folder) gives the default titles.
  QString TitleFile;

 private:
  void ResetData();
  void LookUpTitles();

  bool FValid = false;
  QString FTitle, FArtist, FAlbum, FGenre, FYear;
  double FDuration = 0, FPosition = 0;
  std::uint16_t FTrack = 0;
  std::uint32_t FSerial = 0;
};

}  // namespace media::tags
