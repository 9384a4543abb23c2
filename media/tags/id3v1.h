#pragma once
// The 128-byte ID3v1 record at the end of an audio file and the Lyrics3 v2
// block that may stand right before it (long texts, lyrics, writer, image links).

#include <QString>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/file_tail.h"

namespace media::tags {

class TID3v1 {
 public:
  TID3v1();

  void ResetData();

  // True when the file could be read, whether or not it holds a tag.
  bool ReadFromFile(const QString& FileName);
  // Replaces the file's record and Lyrics3 block with the object's values.
  bool SaveToFile(const QString& FileName);
  // Removes the record and the Lyrics3 block; with bLyr2Only the record is
  // written back from the object, so only the Lyrics3 block goes.
  bool RemoveFromFile(const QString& FileName, bool bLyr2Only);

  // The same on an open stream; the file forms call these.
  bool ReadFromStream(core::ByteStream& stream);
  // The same from the end of a stream already looked at (TailRead: whether
  // that look succeeded), for readers that need the tail themselves too.
  bool ReadFromTail(const FileTail& tail, bool tailRead);
  bool SaveToStream(core::ByteStream& stream);
  bool RemoveFromStream(core::ByteStream& stream, bool bLyr2Only);

  // Why the last read, save or remove failed, for the user; empty after a success.
  QString LastError() const { return lastError_; }

  bool Exists() const { return FExists; }
  bool ExistsLyrics2() const { return FExists2; }
  // 1 for ID3v1.0, 2 for ID3v1.1.
  std::uint8_t VersionID() const { return FVersionID; }
  QString Track() const { return FTrack; }
  void SetTrack(const QString& value);
  QString Title() const;
  void SetTitle(const QString& value);
  QString Artist() const;
  void SetArtist(const QString& value);
  QString Album() const;
  void SetAlbum(const QString& value);
  QString Year() const { return FYear; }
  void SetYear(const QString& value);
  QString Comment() const;
  void SetComment(const QString& value);
  std::uint8_t GenreID() const { return FGenreID; }
  void SetGenreID(std::uint8_t value) { FGenreID = value; }
  QString Genre() const;
  void SetGenre(const QString& value);
  bool HasLyrics() const { return !Lyrics.isEmpty(); }
  // Bytes of the Lyrics3 block including its size field and end marker; 0 when none.
  int Lyrics2Size() const { return FLyrics2Size > 0 ? FLyrics2Size + 15 : 0; }
  // Bytes at the end of the file that are tag, not audio.
  int TagSize() const { return Lyrics2Size() + (FExists ? 128 : 0); }

  QString Writer;  // Lyrics3 "AUT"
  QString Lyrics;  // Lyrics3 "LYR", lines separated by CR LF

 private:
  // The end of the stream, where the record and the Lyrics3 block live next
  // to an APEv2 tag; false (and LastError) when it cannot be read.
  bool ReadTail(core::ByteStream& stream, FileTail& tail);
  // Writes the tail's blocks where the old ones began; false when it failed.
  bool WriteTail(core::ByteStream& stream, FileTail& tail);
  void ReadRecord(const QByteArray& record);
  void ReadLyrics3Fields(const QByteArray& block);
  QByteArray BuildLyrics3Block() const;
  QByteArray BuildRecord() const;
  bool Fail(const QString& message);

  bool FExists = false;
  std::uint8_t FVersionID = 1;
  QString FTitle;
  QString FArtist;
  QString FAlbum;
  QString FYear;
  QString FComment;
  QString FTrack;
  std::uint8_t FGenreID = 255;
  bool FExists2 = false;
  int FLyrics2Size = 0;
  QString FArtist2;
  QString FAlbum2;
  QString FTitle2;
  QString FComment2;
  QString FIMG;

  QString lastError_;
};

}  // namespace media::tags
