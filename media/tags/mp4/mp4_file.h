#pragma once
// Metadata items of MP4 files (".m4a", ".m4b", ".mp4"), read and written
// through the MP4 tag plug-in (core/mp4_library.h).

#include <QString>
#include <QStringList>
#include <cstdint>

namespace media::tags {

class TMP4file {
 public:
  TMP4file();

  // Every value back to its empty state.
  void ResetData();

  // ---- file operations -------------------------------------------------------------
  // True when the file was read, and also when it does not exist; false when
  // the plug-in is not loaded or cannot open the file.
  bool ReadFromFile(const QString& sFile);
  // Writes the items the program sets; false (and LastError) when the file is
  // missing, cannot be opened for changing or the changes were not written.
  // Either way the file is whole: the items go into a copy that replaces it.
  bool SaveToFile(const QString& sFile);
  // Removes every metadata item, the same way.
  bool RemoveFromFile(const QString& sFile);
  QString LastError() const { return lastError_; }

  // ---- extra items (MP4 has none here) ------------------------------------------------
  void GetExtraTags(QStringList& list) const;
  void SetExtraTags(const QStringList& list);

  // ---- the Sound Check item ("iTunNORM") ------------------------------------------------
  // Takes the gains and peaks from Value; false when it is not ten hexadecimal numbers.
  bool ReadNorm(const QString& Value);
  QString CreateNorm() const;

  // ---- stream values ------------------------------------------------------------------
  int Channels() const { return FChannels; }
  int SampleRate() const { return FSampleRate; }
  int BitsPerSample() const { return FBitsPerSample; }
  std::int64_t FileLength() const { return FFileLength; }
  std::int64_t Samples() const { return FSamples; }
  std::int64_t Duration() const { return FDuration; }  // milliseconds
  std::int64_t Bitrate() const { return FBitrate; }    // kbit/s
  int ChannelMode() const { return FChannelMode; }
  bool Exists() const { return FExists; }
  QString Vendor() const { return FVendor; }
  QString FileName() const { return FFileName; }

  // ---- flags ---------------------------------------------------------------------------
  bool HasLyrics() const;
  bool HasLinks() const;
  bool HasMemo() const;
  bool HasComment() const;
  bool RemovePict() const { return FRemovePict; }
  void SetRemovePict(bool value) { FRemovePict = value; }
  // A save with RemoveUnused removes the items no value is read from; the
  // items of the values (pictures too) stay, with their further values.
  bool RemoveUnused() const { return FRemoveUnused; }
  void SetRemoveUnused(bool value) { FRemoveUnused = value; }

  // ---- values ---------------------------------------------------------------------------
  QString Title;
  QString Artist;
  QString Album;
  QString Year;
  QString Genre;
  QString Comment;
  QString Memo;  // no MP4 item
  QString Mood;
  QString Occasion;       // no MP4 item
  int Quality = 0;        // no MP4 item
  int Volume = 9999;      // album gain, hundredths of a dB
  int Gain = 9999;        // track gain
  QString ReplayGainTag;  // "iTunNORM" or "REPLAYGAIN": the form the gains came from
  QString VolumePeak;
  QString GainPeak;
  int Play = 0;  // no MP4 item
  bool SavePlay = false;
  QString Lyrics;
  int Rating = 0;
  QString WebLinks;  // no MP4 item
  int AlbumRating = 0;
  QString Group;
  bool Various = false;
  QString AlbumArtist;
  QString Tracks;
  QString Track;
  QString Discs;
  QString Disc;
  bool HasCoverArt = false;
  bool ForceRewrite = false;
  QString Composer;
  QString Conductor;
  QString Performer;
  QString OriginalYear;    // no MP4 item
  QString BPM;             // no MP4 item
  bool MP4Exists = false;  // the plug-in opened the file in the last operation

 private:
  bool Fail(const QString& message);
  // The items of SaveToFile written into Copy, a copy of File.
  bool WriteItems(const QString& sFile, const QString& copy, QString& error);

  // The values as this object read them from performersReadFrom_: a save
  // leaves the items of a value nobody changed as they are, and writes a
  // changed composer or lyrics into the item the file uses.
  struct ReadValues {
    QString composer, lyrics, performer, conductor, gainPeak, volumePeak;
    int rating = 0, albumRating = 0, gain = 9999, volume = 9999;
    bool composerFreeForm = false, lyricsFreeForm = false;
  } read_;

  bool FExtraTagsChanged = false;
  QStringList FExtraTags;
  bool FRemoveUnused = false;
  bool FRemovePict = false;
  QString FFileName;
  int FChannels = 0;
  int FSampleRate = 0;
  int FBitsPerSample = 0;
  std::int64_t FBitrate = 0;
  std::int64_t FFileLength = 0;
  std::int64_t FSamples = 0;
  std::int64_t FDuration = 0;
  int FChannelMode = 0;
  QString FVendor;
  bool FExists = false;
  QString FLastFile;
  // The file whose performer, conductor and composer items this object read:
  // only then does an empty value mean the user cleared it.
  QString performersReadFrom_;
  QString lastError_;
};

}  // namespace media::tags
