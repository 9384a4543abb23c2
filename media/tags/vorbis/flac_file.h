#pragma once
// A FLAC file's stream information and its Vorbis comment block. Saving
// replaces the comment block and keeps every other metadata block (pictures,
// seek tables, application and unknown blocks) as found, the pictures unless
// RemovePict is set; a block that fits the existing comment and padding space
// is written in place, anything larger rewrites the file through a temporary
// copy.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/id3v1.h"
#include "media/tags/id3v2/id3v2.h"

namespace media::tags {

// The marker and the STREAMINFO block as found at the start of the stream.
struct TFlacHeader {
  QByteArray StreamMarker;         // "fLaC"
  QByteArray MetaDataBlockHeader;  // 4 bytes
  QByteArray Info;                 // 18 bytes: block and frame sizes, rate, channels, bits, samples
  QByteArray MD5Sum;               // 16 bytes
};

// One metadata block after STREAMINFO.
struct TMetaData {
  std::uint8_t type = 0;
  bool last = false;
  QByteArray Data;
};

class TFLACfile {
 public:
  TFLACfile();

  // --- File operations ----------------------------------------------------------
  bool ReadFromFile(const QString& sFile);
  // The same from a stream already open on the file named sFile.
  bool ReadFromStream(core::ByteStream& stream, const QString& sFile);
  bool SaveToFile(const QString& sFile);
  bool RemoveFromFile(const QString& sFile);
  // Why the last save failed, for the user; empty after a success.
  QString LastError() const { return FLastError; }

  // --- Extra items ("FLAC|key|value") ---------------------------------------------
  void GetExtraTags(QStringList& List) const;
  // Once set, the list decides which extra entries a save writes; until then
  // every entry read from the file is written back.
  void SetExtraTags(const QStringList& List) {
    FExtraTags = List;
    FExtraTagsSet = true;
  }

  // --- Stream ---------------------------------------------------------------------
  std::uint8_t Channels() const { return FChannels; }
  QString SampleRate() const { return FSampleRate; }
  std::uint8_t BitsPerSample() const { return FBitsPerSample; }
  std::int64_t FileLength() const { return FFileLength; }
  std::int64_t Samples() const { return FSamples; }
  std::int64_t AudioOffset() const { return FAudioOffset; }
  QString FileName() const { return FFileName; }
  QString Vendor() const { return FVendor; }
  bool Exists() const { return FExists; }
  bool Valid() const;
  std::int32_t Duration() const;  // milliseconds
  std::int32_t ChannelMode() const { return Valid() ? FChannels : 0; }
  double Ratio() const;  // percent
  bool HasLyrics() const;
  bool HasLinks() const;
  bool HasMemo() const;
  bool HasComment() const;
  bool HasArt() const { return AlbumArt > 0; }
  // Raw content of the last COVERART comment the last read met; empty when none.
  const QByteArray& EmbeddedPicture() const { return FEmbeddedPicture; }
  // Every metadata block after STREAMINFO, in file order. Padding blocks hold
  // no data; after ReadFromFile neither do picture blocks (the layout read of a
  // save fills them).
  const QList<TMetaData>& MetaBlocks() const { return FBlocks; }

  // --- Tag fields -------------------------------------------------------------------
  QString Title, Artist, Album, Year, Genre, Comment, Memo, Mood, Occasion, Lyrics, WebLinks, Group, AlbumArtist;
  QString Tracks, Track, Discs, Disc, Composer, Conductor, Performer, OriginalYear, BPM, VolumePeak, GainPeak;
  int Quality = 0, Rating = 0, AlbumRating = 0, Play = 0, AlbumArt = 0;
  int Volume = 9999, Gain = 9999;
  bool Various = false, SavePlay = false;
  TID3v1 ID3v1;
  TID3v2 ID3v2;

  // --- Options ------------------------------------------------------------------------
  bool RemoveUnused = false;  // comments without a field are not written
  bool RemovePict = false;    // picture blocks and picture comments are not written

 public:
  enum class CommentField : std::uint8_t;  // what a comment's key reads into

 private:
  void ResetTag();
  void ResetStream();
  bool ReadFlacInfo(const QString& sFile, bool ReadData);
  bool ReadOpenFile(core::ByteStream& stream, bool ReadData);
  bool ReadFlacStream(core::ByteStream& stream, bool ReadData);
  // Which of our names for the totals and the comment the file uses.
  struct OwnKeys {
    bool totalTracks = false, totalDiscs = false, comment = false;
  };
  void ReadComments(const QByteArray& block, bool ReadData);
  void ReadComment(const QByteArray& entry, const QString& key, CommentField field, const OwnKeys& own);
  // The field a repeatable key reads into, as text; empty for other keys.
  QString FieldText(const QString& key) const;
  // A repeated value goes back only while its field still shows the first value read.
  bool KeepsRepeat(const QString& key) const;
  QList<QByteArray> BuildComments() const;
  QByteArray BuildMetadata(const QByteArray& commentData, qint64 paddingSize) const;
  bool RebuildFile(const QString& sFile, const QByteArray& commentData);
  bool WriteInPlace(const QString& sFile, const QByteArray& metadata);
  bool RewriteThroughCopy(const QString& sFile, const QByteArray& metadata);
  bool Fail(const QString& message);

  TFlacHeader FHeader;
  QByteArray FStreamInfoData;  // the whole STREAMINFO block data
  QString FFileName;
  std::uint8_t FChannels = 0;
  QString FSampleRate;
  std::uint32_t FSampleRateHz = 0;
  std::uint8_t FBitsPerSample = 0;
  std::int64_t FFileLength = 0;
  std::int64_t FSamples = 0;
  std::int64_t FAudioOffset = 0;
  std::int64_t FStreamOffset = 0;  // where "fLaC" stands, after a leading ID3v2 tag
  bool FMetadataWhole = false;     // the block walk reached the last block inside the file
  QList<TMetaData> FBlocks;
  int FVorbisIndex = 0;  // 1-based among FBlocks; 0 when there is no comment block

  QString FVendor;
  bool FExists = false;
  QStringList FExtraTags;
  // Entries written back as found: each extra line with the raw entry it came
  // from (and the key it repeats, when it is a later value of a field), and the
  // COVERART entries.
  struct ExtraSource {
    QString line;
    QByteArray entry;
    QString repeatOf;
    bool picture = false;  // a METADATA_BLOCK_PICTURE comment
  };
  QList<ExtraSource> FExtraSources;
  // Whether a save writes this entry kept from the file, under the options.
  bool WritesKept(const ExtraSource& source) const;
  // The first value read of each field that a key may repeat, as FieldText gives it.
  QHash<QString, QString> FFirstValues;
  // The text of the first entry of each number key (upper-cased), kept while it reads as the field.
  QHash<QString, QString> FStoredNumbers;
  // The names the file uses for the totals and the comment; ours when it used none.
  QString FTracksKey, FDiscsKey, FCommentKey;
  QList<QByteArray> FCoverArt;
  QByteArray FEmbeddedPicture;
  bool FExtraTagsSet = false;
  bool FDropKeptEntries = false;  // a removal writes nothing of the old block
  QString FLastError;
};

}  // namespace media::tags
