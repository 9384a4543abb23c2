#pragma once
// The song fields of a file's ID3v2 tag (versions 2.2, 2.3 and 2.4): read from
// the tag's frames and written by replacing the frames of the fields.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/stored_texts.h"

namespace media::tags {

class TID3v2Class;

// What the texts of a TRCK and a TPOS frame read as (values parted by NUL, as
// the frames hold them; an empty text for a frame the tag lacks).
TagNumbers Id3v2Numbers(const QString& trck, const QString& tpos);
// The field value the text of a text frame reads as: the values of a frame of
// several (parted by NUL, as version 2.4 writes them) joined by "/", trimmed.
QString Id3v2FieldText(const QString& frameText);
// The genre the text of a TCON frame reads as ("(17)" as "Rock").
QString Id3v2Genre(const QString& tcon);

class TID3v2 {
 public:
  TID3v2();

  // --- File operations ------------------------------------------------------------
  // True when the file's first 10 bytes could be read; never throws.
  bool ReadFromFile(const QString& FileName);
  bool ReadFromStream(core::ByteStream& stream);
  // Writes the fields; errors of the frame engine (EID3LibException) propagate.
  bool SaveToFile(const QString& FileName);
  // Removes every ID3v2 tag at the start of the file; false when one stays.
  bool RemoveFromFile(const QString& FileName);
  void ResetData();

  // --- Extra items ("frame ID|description|value") ------------------------------------
  void GetExtraTags(QStringList& List);
  void SetExtraTags(const QStringList& List);
  bool ExtraTagsChanged() const { return FExtraTagsChanged; }

  // --- Tag state ---------------------------------------------------------------------
  bool Exists() const { return FExists; }
  bool ExistsAtBegin() const { return FExistsAtBegin; }
  std::uint8_t VersionID() const { return FVersionID; }
  std::int32_t Size() const { return FSize; }

  // --- Song fields -------------------------------------------------------------------
  QString Title() const { return FTitle; }
  void SetTitle(const QString& v);
  QString Artist() const { return FArtist; }
  // The artist is the album artist standing in for a missing TPE1.
  bool ArtistIsFallback() const { return FArtistIsFallback; }
  void SetArtist(const QString& v);
  QString AlbumArtist() const { return FAlbumArtist; }
  void SetAlbumArtist(const QString& v);
  QString Album() const { return FAlbum; }
  void SetAlbum(const QString& v);
  QString Track() const { return FTrack; }
  void SetTrack(const QString& v) { FTrack = v; }
  QString Tracks() const { return FTracks; }
  void SetTracks(const QString& v) { FTracks = v; }
  QString Disc() const { return FDisc; }
  void SetDisc(const QString& v) { FDisc = v; }
  QString Discs() const { return FDiscs; }
  void SetDiscs(const QString& v) { FDiscs = v; }
  QString Year() const { return FYear; }
  void SetYear(const QString& v);
  QString Genre() const { return FGenre; }
  void SetGenre(const QString& v);
  QString Comment() const { return FComment; }
  void SetComment(const QString& v);
  QString Composer() const { return FComposer; }
  void SetComposer(const QString& v);
  QString Conductor() const { return FConductor; }
  void SetConductor(const QString& v);
  QString Performer() const { return FPerformer; }
  void SetPerformer(const QString& v);
  QString OriginalYear() const { return FOriginalYear; }
  void SetOriginalYear(const QString& v);
  QString BPM() const { return FBPM; }
  void SetBPM(const QString& v);
  QString Group() const { return FGroup; }
  void SetGroup(const QString& v);
  QString Mood() const { return FMood; }
  void SetMood(const QString& v);
  QString Occasion() const { return FOccasion; }
  void SetOccasion(const QString& v);
  QString Memo() const { return FMemo; }
  void SetMemo(const QString& v);
  QString Lyrics() const { return FLyrics; }
  void SetLyrics(const QString& v);
  QString TSIZ() const { return FTSIZ; }

  std::uint16_t Rating() const { return FRating; }
  void SetRating(int v) { FRating = ClampStars(v); }
  std::uint16_t AlbumRating() const { return Falbumrating; }
  void SetAlbumRating(int v) { Falbumrating = ClampStars(v); }
  std::uint16_t Quality() const { return FQuality; }
  void SetQuality(int v) { FQuality = ClampStars(v); }
  bool Compilation() const { return FCompilation; }
  void SetCompilation(bool v) { FCompilation = v; }

  QString VolumePeak() const { return FVolumePeak; }
  void SetVolumePeak(const QString& v) { FVolumePeak = v; }
  QString GainPeak() const { return FGainPeak; }
  void SetGainPeak(const QString& v) { FGainPeak = v; }
  std::int32_t Volume() const { return FVolume; }
  void SetVolume(std::int32_t v) { FVolume = v; }
  std::int32_t Gain() const { return FGain; }
  void SetGain(std::int32_t v) { FGain = v; }
  std::int32_t Play() const { return FPlay; }
  void SetPlay(std::int32_t v) { FPlay = v; }

  bool HasArchive() const { return FHasArchive; }
  bool HasComment() const { return FHasComment; }
  bool HasLinks() const { return FHasLinks; }
  bool HasLyrics() const { return FHasLyrics; }
  bool HasMemo() const { return FHasMemo; }
  int ArtFile() const { return FArtFile; }
  // Raw content of the picture the last read met (version 2.2 tags only);
  // empty after a read that met none.
  const QByteArray& EmbeddedPicture() const { return FEmbeddedPicture; }

  // --- Pictures carried in from another tag kind -------------------------------------------
  struct CarriedPicture {
    QByteArray data;
    std::uint8_t type = 0;
    QString mime, description;
    bool carried = false;  // after a save: the tag holds it
  };
  // Each is added as an APIC frame on the next save unless the tag already
  // holds a picture of its type (with other bytes it is then not carried);
  // none is added when RemovePICT is set.
  void SetCarriedPictures(const QList<CarriedPicture>& pictures) { FCarriedPictures = pictures; }
  const QList<CarriedPicture>& CarriedPictures() const { return FCarriedPictures; }

  // --- Items without a field carried in from another tag kind ---------------------------------
  struct CarriedText {
    QString key, value;
    bool carried = false;  // after a save: the tag holds an item of the key
  };
  // Each becomes a TXXX frame described by its key on the next save, unless
  // the tag already has one of that description (whose value then stands).
  void SetCarriedTexts(const QList<CarriedText>& texts) { FCarriedTexts = texts; }
  const QList<CarriedText>& CarriedTexts() const { return FCarriedTexts; }

  // --- Write options -------------------------------------------------------------------
  bool RemoveUnused() const { return FRemoveUnused; }
  void SetRemoveUnused(bool v) { FRemoveUnused = v; }
  bool SavePlay() const { return FSavePlay; }
  void SetSavePlay(bool v) { FSavePlay = v; }
  bool RemovePICT() const { return FRemovePICT; }
  void SetRemovePICT(bool v) { FRemovePICT = v; }
  bool ForceRewrite() const { return FForceRewrite; }
  void SetForceRewrite(bool v) { FForceRewrite = v; }
  // 4 writes version 2.4 tags, any other value version 2.3.
  std::int32_t VersionNumber() const { return FVersionNumber; }
  void SetVersionNumber(std::int32_t v) { FVersionNumber = v; }

  QString ID3Email;
  std::int64_t ID3Counter = 0;
  QString ReplayGainTag;

 private:
  static std::uint16_t ClampStars(int v) {
    return static_cast<std::uint16_t>(v) >= 6 ? 5 : static_cast<std::uint16_t>(v);
  }
  void ReadFrames(const TID3v2Class& frames);
  void WriteFrames(TID3v2Class& frames) const;
  void CarryPictures(TID3v2Class& frames);
  void CarryTexts(TID3v2Class& frames);

  bool FRemoveUnused = false;
  QStringList FExtraTags;
  bool FExtraTagsChanged = false;
  bool FExists = false;
  bool FArtistIsFallback = false;
  bool FExistsAtBegin = false;
  std::uint8_t FVersionID = 3;
  std::int32_t FSize = 0;
  QString FTitle, FArtist, FAlbumArtist, FAlbum, FTracks, FDiscs, FTrack, FDisc, FYear, FGenre, FComment;
  bool FHasArchive = false, FHasComment = false, FHasLinks = false, FHasLyrics = false, FHasMemo = false;
  QString FMemo, FLyrics, FTSIZ, FGroup;
  int FArtFile = 0;
  QByteArray FEmbeddedPicture;
  std::uint16_t FRating = 0;
  bool FCompilation = false;
  QString FMood, FComposer, FConductor, FPerformer, FOriginalYear, FBPM, FOccasion;
  std::uint16_t FQuality = 0;
  std::uint16_t Falbumrating = 0;
  QString FVolumePeak, FGainPeak;
  std::int32_t FVolume = 9999, FGain = 9999;
  std::int32_t FPlay = 0;
  bool FSavePlay = false, FRemovePICT = false, FForceRewrite = false;
  std::int32_t FVersionNumber = 4;
  QList<CarriedPicture> FCarriedPictures;
  QList<CarriedText> FCarriedTexts;
  // The values as the file held them: a save leaves the frames of a value nobody changed as they are.
  QString FReadAlbumArtist, FReadYear;
};

}  // namespace media::tags
