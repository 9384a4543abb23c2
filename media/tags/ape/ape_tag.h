#pragma once
// The APEv2 tag at the end of an audio file (APEv1 tags are read the same
// way): a list of items, of which the ones the song record knows are mirrored
// into properties and the others become extra lines.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/file_tail.h"

namespace media::tags {

// One item. Key, Data and Flags are the bytes as the file has them and are
// written back unchanged, so binary items (cover art), multi-value items and
// read-only flags survive a save; only an item the program sets is encoded anew.
// An item read from a file keeps its bytes as a range of the tag it came
// from, shared by every item of that tag: a read copies no cover art.
struct RField {
  QString Name;   // the key as text
  QString Value;  // the value as text, trimmed: all the values of a text item, joined by a slash
  QByteArray Key;
  std::uint32_t Flags = 0;

  QByteArrayView Data() const { return size_ < 0 ? QByteArrayView(bytes_) : QByteArrayView(bytes_).sliced(at_, size_); }
  void SetData(const QByteArray& data) {
    bytes_ = data;
    at_ = 0;
    size_ = -1;
  }
  // Size bytes of Block from At on.
  void SetData(const QByteArray& block, qsizetype at, qsizetype size) {
    bytes_ = block;
    at_ = at;
    size_ = size;
  }

 private:
  QByteArray bytes_;
  qsizetype at_ = 0;
  qsizetype size_ = -1;  // all of bytes_
};
using AField = QList<RField>;

class TAPETag {
 public:
  TAPETag();

  // --- File operations --------------------------------------------------------------
  void ResetData();
  // True when the file could be read, whether or not it has a tag.
  bool ReadFromFile(const QString& sFile);
  bool ReadFromStream(core::ByteStream& stream);
  // The same from the end of a stream already looked at (TailRead: whether
  // that look succeeded), for readers that need the tail themselves too.
  bool ReadFromTail(const FileTail& tail, bool tailRead);
  // Writes the items where the tail of the file begins, before the Lyrics3
  // block and the ID3v1 record; false (and LastError) when the file is left as it was.
  bool SaveToFile(const QString& sFile);
  bool SaveToStream(core::ByteStream& stream);
  bool RemoveFromFile(const QString& sFile);
  bool RemoveFromStream(core::ByteStream& stream);
  // Why the last file operation failed, for the user; empty after a success.
  QString LastError() const { return lastError_; }

  // --- Items ---------------------------------------------------------------------------
  const AField& Fields() const { return FFields; }
  // The first item whose key is Field or one of its aliases (ignoring case)
  // gets Value, every other such item goes; an empty Value removes them all.
  void SetField(const QString& Field, const QString& Value);
  void AppendField(const QString& Name, const QString& Value);
  void RemoveField(int Pos);
  // Drops every item but those with one of Keys (ignoring case) and empties
  // the properties, so that a save writes those items alone.
  void KeepOnlyItems(const QStringList& Keys);
  // "APE|key|value" for every item no property takes (only when the tag exists).
  void GetExtraTags(QStringList& List) const;
  void SetExtraTags(const QStringList& List) { FExtraTags = List; }

  // --- Tag state -------------------------------------------------------------------------
  bool Exists() const { return FExists; }
  int Version() const { return FVersion; }
  int Size() const { return FSize; }

  // --- Texts -------------------------------------------------------------------------------
  QString Title() const { return FTitle; }
  void SetTitle(const QString& v);
  QString Artist() const { return FArtist; }
  void SetArtist(const QString& v);
  QString AlbumArtist() const { return FAlbumArtist; }
  void SetAlbumArtist(const QString& v);
  QString Album() const { return FAlbum; }
  void SetAlbum(const QString& v);
  QString Track() const { return FTrack; }
  void SetTrack(const QString& v);
  QString Tracks() const { return FTracks; }
  void SetTracks(const QString& v);
  QString Disc() const { return FDisc; }
  void SetDisc(const QString& v);
  QString Discs() const { return FDiscs; }
  void SetDiscs(const QString& v);
  QString Year() const { return FYear; }
  void SetYear(const QString& v);
  QString Genre() const { return FGenre; }
  void SetGenre(const QString& v);
  QString Comment() const { return FComment; }
  void SetComment(const QString& v);
  QString Group() const { return FGroup; }
  void SetGroup(const QString& v);
  QString BPM() const { return FBPM; }
  void SetBPM(const QString& v);
  QString Composer() const { return FComposer; }
  void SetComposer(const QString& v);
  QString Conductor() const { return FConductor; }
  void SetConductor(const QString& v);
  QString Performer() const { return FPerformer; }
  void SetPerformer(const QString& v);
  QString OriginalYear() const { return FOriginalYear; }
  void SetOriginalYear(const QString& v);
  QString Mood() const { return FMood; }
  void SetMood(const QString& v);
  QString Occasion() const { return FOccasion; }
  void SetOccasion(const QString& v);
  QString Lyrics() const { return FLyrics; }
  void SetLyrics(const QString& v);
  QString Memo() const { return FMemo; }
  void SetMemo(const QString& v);

  // --- Ratings, counts, replay gain ----------------------------------------------------------
  std::uint8_t Rating() const { return FRating; }
  void SetRating(int stars);
  std::uint8_t AlbumRating() const { return FAlbumRating; }
  void SetAlbumRating(int stars);
  std::uint8_t Quality() const { return FQuality; }
  void SetQuality(int stars);
  bool Compilation() const { return FCompilation; }
  void SetCompilation(bool v);
  std::int32_t Play() const { return FPlay; }
  void SetPlay(std::int32_t v);
  // Hundredths of a dB, 9999 for none; the items follow on saving.
  std::int32_t Volume() const { return FVolume; }
  void SetVolume(std::int32_t v) { FVolume = v; }
  std::int32_t Gain() const { return FGain; }
  void SetGain(std::int32_t v) { FGain = v; }
  QString VolumePeak() const { return FVolumePeak; }
  void SetVolumePeak(const QString& v) { FVolumePeak = v; }
  QString GainPeak() const { return FGainPeak; }
  void SetGainPeak(const QString& v) { FGainPeak = v; }

  bool HasComment() const { return FHasComment; }
  bool HasLyrics() const { return FHasLyrics; }
  bool HasMemo() const { return FHasMemo; }
  bool HasLinks() const { return false; }

  // --- Write options -------------------------------------------------------------------------
  bool SavePlay() const { return FSavePlay; }
  void SetSavePlay(bool v) { FSavePlay = v; }
  // Items whose keys the program does not know are dropped on saving.
  bool RemoveUnused() const { return FRemoveUnused; }
  void SetRemoveUnused(bool v) { FRemoveUnused = v; }
  // Picture items ("Cover Art (Front)" ...) are dropped on saving; without it
  // they stay, also when unknown items go.
  bool RemovePict() const { return FRemovePict; }
  void SetRemovePict(bool v) { FRemovePict = v; }

 private:
  bool Fail(const QString& message);
  void ReadItems(const QByteArray& block);
  // Fills the property the key belongs to; false when no property takes it.
  bool DispatchItem(const QString& key, const QString& value);
  void RefreshItems();
  void PutNumber(const char* key, const char* totalKey, const QString& number, const QString& total, bool changed);
  QByteArray BuildTag() const;
  QString SetText(const char* key, const QString& v);

  AField FFields;
  QStringList FExtraTags;
  bool FExists = false;
  int FVersion = 0;
  int FSize = 0;
  std::uint32_t FTagFlags = 0;  // the read-only bit of the tag read, kept on saving

  QString FTitle, FArtist, FAlbumArtist, FAlbum, FTrack, FTracks, FDisc, FDiscs, FYear, FGenre, FComment;
  // The numbers as the file held them: unchanged ones leave their items as they are.
  QString FReadTrack, FReadTracks, FReadDisc, FReadDiscs;
  QString FGroup, FBPM, FComposer, FConductor, FPerformer, FOriginalYear, FMood, FOccasion;
  QString FVolumePeak, FGainPeak, FLyrics, FMemo;
  std::uint8_t FRating = 0, FAlbumRating = 0, FQuality = 0;
  bool FCompilation = false;
  std::int32_t FVolume = 9999, FGain = 9999, FPlay = 0;
  // The gains as the file held them: a gain cleared since then takes its items with it.
  std::int32_t FReadVolume = 9999, FReadGain = 9999;
  bool FHasComment = false, FHasLyrics = false, FHasMemo = false;
  bool FSavePlay = false, FRemoveUnused = false, FRemovePict = false;
  QString lastError_;
};

}  // namespace media::tags
