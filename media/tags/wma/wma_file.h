#pragma once
// WMA files: stream values from the ASF header, tag values from the
// attributes (TWMATagEditor).

#include <QString>
#include <cstdint>

namespace media::tags {

class TWMAfile {
 public:
  TWMAfile();

  void ResetData();

  // True whenever no error stops it, also for a missing file; Valid() tells
  // whether the file had an ASF header.
  bool ReadFromFile(const QString& FileName);
  // Writes the tag values into the file's attributes; the encoder, address,
  // copyright and lyrics attributes keep the file's values, and a track or
  // disc whose number and total did not change keeps the file's texts. A
  // changed disc writes WM/PartOfSet as "n/m" when it has a total. False (and
  // LastError) when the file cannot be read or written.
  bool SaveToFile(const QString& FileName);
  QString LastError() const { return lastError_; }

  // ---- stream values --------------------------------------------------------------
  bool Valid() const { return FValid; }
  std::int64_t FileSize() const { return FFileSize; }
  int ChannelMode() const { return FChannelModeID; }  // the channel count
  int SampleRate() const { return FSampleRate; }
  double Duration() const { return FDuration; }  // milliseconds
  int BitRate() const { return FBitRate; }       // kbit/s

  // ---- tag values -------------------------------------------------------------------
  QString Title;
  QString Artist;
  QString Album;
  QString AlbumArtist;
  QString Track;
  QString Tracks;
  QString Disc;
  QString Discs;
  QString Year;
  QString Genre;
  QString Comment;
  int Rating = 0;
  int AlbumRating = 0;
  std::uint16_t Quality = 0;
  QString Group;
  QString Mood;
  QString Occasion;
  bool Compilation = false;
  QString VolumePeak;
  QString GainPeak;
  int Volume = 9999;  // album gain, hundredths of a dB
  int Gain = 9999;    // track gain
  std::uint16_t PlayCount = 0;
  QString Lyrics;  // neither read nor written here
  bool SavePlay = false;
  QString Composer;
  QString Conductor;
  QString Performer;
  QString OriginalYear;
  QString BPM;
  // Options of a save: the pictures go; the attributes no value is read from go.
  bool RemovePict = false;
  bool RemoveUnused = false;

 private:
  bool FValid = false;
  std::int64_t FFileSize = 0;
  int FChannelModeID = 0;
  int FSampleRate = 0;
  double FDuration = 0;
  int FBitRate = 0;
  QString lastError_;
};

}  // namespace media::tags
