#pragma once
// An Ogg Vorbis file's stream information and comment header. The comments of
// a fixed key table become fields (a field shows the first of repeated values;
// the others stay while the field keeps that value); every other comment is
// kept as found and written back in its order, unless the save's options drop
// pictures or items without a field. A save lays the comment and setup headers out on
// new pages, renumbers the pages after them and replaces the file through a
// temporary copy.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/vorbis/ogg_pages.h"

namespace media::tags {

class TOggVorbis {
 public:
  // The comment keys read into fields; index 0 stands for the vendor.
  static constexpr int kKeyCount = 37;
  static const std::array<const char*, kKeyCount + 1> kKeys;

  TOggVorbis();

  // --- File operations ------------------------------------------------------------
  // False when the file cannot be read; a file that is not Ogg Vorbis reads
  // true with empty values.
  bool ReadFromFile(const QString& FileName);
  bool ReadFromStream(core::ByteStream& stream);
  bool SaveTag(const QString& FileName);
  bool RemoveFromFile(const QString& FileName);
  QString LastError() const { return FLastError; }
  // This format has no extra items.
  void GetExtraTags(QStringList& List) const { List.clear(); }
  void SetExtraTags(const QStringList&) {}

  // --- Stream -----------------------------------------------------------------------
  std::int64_t FileSize() const { return FFileSize; }
  int ChannelModeID() const { return FChannelModeID; }
  int ChannelMode() const { return FChannelModeID; }
  std::uint32_t SampleRate() const { return FSampleRate; }
  int BitRateNominal() const { return FBitRateNominal; }  // kbit/s
  std::int64_t Samples() const { return FSamples; }
  double Duration() const;  // milliseconds
  bool ID3v2() const { return FID3v2Size > 0; }
  QString Vendor() const { return FVendor; }

  // --- Tag fields ---------------------------------------------------------------------
  QString Title, Artist, AlbumArtist, OriginalYear, Album, Track, Tracks, Disc, Discs, Year, Genre, Comment;
  QString Composer, Performer, Conductor, BPM, Group, Mood, Occasion, Lyrics, Links, Memo, VolumePeak, GainPeak;
  int Volume = 9999, Gain = 9999;
  std::int64_t Play = 0;
  bool SavePlay = false, Various = false;
  // Options of a save: comments of keys outside the table (other than
  // pictures) are not written; pictures (METADATA_BLOCK_PICTURE, COVERART) are not written.
  bool RemoveUnused = false;
  bool RemovePict = false;

  int Rating() const { return FRating; }
  void SetRating(int value) { FRating = Stars(value); }
  int AlbumRating() const { return FAlbumRating; }
  void SetAlbumRating(int value) { FAlbumRating = Stars(value); }
  int Quality() const { return FQuality; }
  void SetQuality(int value) { FQuality = Stars(value); }

  bool Exists() const;
  bool HasComment() const;
  bool HasLinks() const;
  bool HasLyrics() const;
  bool HasMemo() const;

 private:
  // Every tag value back to "none" (the stream values are left alone).
  void ClearFields();
  // What one read of the file found.
  struct FileInfo {
    std::int64_t FileSize = 0;
    std::int64_t ID3v2Size = 0;
    bool found = false;  // the identification header was read
    std::uint32_t serial = 0;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    std::int32_t bitRateNominal = 0;  // bit/s
    std::int64_t Samples = 0;
    QByteArray vendor;
    std::array<QString, kKeyCount + 1> FieldData;
    // Later comments of a key whose value is already set, under the last index the key fills.
    std::array<QList<QByteArray>, kKeyCount + 1> repeats;
    QList<QByteArray> kept;  // comments no field holds, in file order
    // Layout of the header pages, for a save.
    bool headersWhole = false;  // id, comment and setup headers read, the setup ending its page
    qint64 firstPageEnd = 0;
    qint64 headersEnd = 0;
    int headerPages = 0;
    std::uint32_t firstSequence = 0;
    QByteArray setup;
  };

  static int Stars(int value) { return value < 0 ? 0 : value > 5 ? 5 : value; }
  static bool ReadOggInfo(const QString& FileName, FileInfo& info, bool& error);
  static bool ReadOggInfo(core::ByteStream& file, FileInfo& info);
  static void ReadOggComments(const QByteArray& packet, FileInfo& info);
  void ResetData();
  // The tag fields as the comments of Info give them.
  void TakeFields(const FileInfo& info);
  bool WritesKept(const QByteArray& entry) const;
  QByteArray BuildCommentPacket(const FileInfo& info, const std::array<bool, kKeyCount + 1>& keepRepeats) const;
  bool RebuildOggFile(const QString& FileName, const FileInfo& info, const QByteArray& packet);
  bool Fail(const QString& message);

  std::int64_t FFileSize = 0;
  int FChannelModeID = 0;
  std::uint32_t FSampleRate = 0;
  int FBitRateNominal = 0;
  std::int32_t FBitRateBits = 0;
  std::int64_t FSamples = 0;
  std::int64_t FID3v2Size = 0;
  QString FVendor;
  int FRating = 0, FAlbumRating = 0, FQuality = 0;
  bool FDropKept = false;  // a removal writes none of the comments kept from the file
  QString FLastError;
};

}  // namespace media::tags
