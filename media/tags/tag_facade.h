#pragma once
// The one object through which the program reads and writes an audio file's
// tags and stream information: giving it a file name fills one song record
// from the tag kinds the file carries (the preferred one first), with stream
// data, file dates and the album key; writing the record saves it into the
// tag kinds the options choose for the format and reads the file again.
// One instance per thread at a time; each instance keeps its own picture data.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "core/byte_stream.h"
#include "core/directory_lookups.h"
#include "core/tag_record.h"
#include "media/tags/album_key.h"
#include "media/tags/id3v1_genre.h"
#include "media/tags/tag_options.h"

namespace media::tags {

struct FormatEntry;

class TVELQTag {
 public:
  TVELQTag();
  virtual ~TVELQTag();
  TVELQTag(const TVELQTag&) = delete;
  TVELQTag& operator=(const TVELQTag&) = delete;

  // --- File name ------------------------------------------------------------------
  // Giving a name reads the file unless it is the name last given (exactly)
  // and nothing was written since.
  QString Filename() const { return FFileName; }
  void SetFilename(const QString& Value);
  QString TFilename() const { return FFileName; }
  void SetTFilename(const QString& Value) { SetFilename(Value); }
  // Stores the name only.
  QString LFilename() const { return FFileName; }
  void SetLFilename(const QString& Value) { FFileName = Value; }
  // Reads the file whether or not it was the last one read.
  void ReadFilename(const QString& Value);

  // --- Record -----------------------------------------------------------------------
  // The record of the last read, valid until the next read or write.
  const core::TTAGRec& TAG() const { return FTAG; }
  const core::TTAGRec& GetTAG() const { return FTAG; }
  // Writes Value into the file (one retry when the first attempt fails), then
  // reads the file again. False when the file was not written: it is missing,
  // its format holds no tags, or a tag kind could not be saved or removed.
  bool WriteTAG(const core::TTAGRec& Value);
  // Stores the record only; nothing is written.
  void SetTAG(const core::TTAGRec& Value) { FTAG = Value; }
  // The record's lyrics replaced, then written as WriteTAG does.
  bool SetLyrics(const QString& Lyrics);

  // Raw content of the embedded picture the last read met (ID3v2.2 picture or
  // FLAC cover-art comment); emptied by every write.
  const QByteArray& EmbeddedPictureData() const { return FEmbeddedPictureData; }

  // --- Options ------------------------------------------------------------------------
  const TVersionTag& Version() const { return FVersion; }
  QString TagVersions() const { return FTagVersions; }
  void SetTagVersions(const QString& Value);
  QString TagVersions2() const { return FTagVersions2; }
  void SetTagVersions2(const QString& Value);
  bool SavePlay() const { return FSavePlay; }
  void SetSavePlay(bool v) { FSavePlay = v; }
  bool RemovePICT() const { return FRemovePICT; }
  void SetRemovePICT(bool v) { FRemovePICT = v; }
  bool RemoveLYRICS() const { return FRemoveLYRICS; }
  void SetRemoveLYRICS(bool v) { FRemoveLYRICS = v; }
  bool RemoveUnUsed() const { return FRemoveUnUsed; }
  void SetRemoveUnUsed(bool v) { FRemoveUnUsed = v; }
  bool ForceRewrite() const { return FForceRewrite; }
  void SetForceRewrite(bool v) { FForceRewrite = v; }
  bool SaveExtraTags() const { return FSaveExtraTags; }
  void SetSaveExtraTags(bool v) { FSaveExtraTags = v; }
  std::int32_t VersionNumber() const { return FVersionNumber; }
  void SetVersionNumber(std::int32_t v) { FVersionNumber = v; }
  // The album key scheme reads key their records by. A scan's workers get the
  // scan's reading of the flags; without one, each read takes the flags as
  // they stand then.
  const std::optional<AlbumKeyScheme>& KeyScheme() const { return FKeyScheme; }
  void SetKeyScheme(std::optional<AlbumKeyScheme> Scheme) { FKeyScheme = Scheme; }

  std::unique_ptr<TID3v1Genre> Genre;

 private:
  // The existence test and the read step, or the reset record.
  void ReadCurrent();
  // Stream: the file opened for a format that reads from an open file, else nullptr.
  void ReadStep(const FormatEntry* format, core::FileStream* stream);
  void PostProcess();
  bool WriteStep(core::TTAGRec Value);
  // Undoes the artist swaps the last read made for showing, when the record
  // still shows them, so they never reach the file.
  void UndoShownSwaps(core::TTAGRec& Value) const;

  core::TTAGRec FTAG;
  bool FChanged = true;
  bool FSavePlay = false;
  bool FRemovePICT = false;
  bool FRemoveLYRICS = false;
  bool FRemoveUnUsed = false;
  bool FForceRewrite = false;
  bool FSaveExtraTags = false;
  std::int32_t FVersionNumber = 0;
  QString FTagVersions;
  QString FTagVersions2;
  bool FTagVersions2Set = false;  // a shown-fields text was written since creation
  TVersionTag FVersion;
  QString FFileName;
  QString RFFileName;
  core::FindData FFileInfo;
  QByteArray FEmbeddedPictureData;
  std::optional<AlbumKeyScheme> FKeyScheme;

  // What the last read's swaps changed: the record's artist and album artist
  // before and after them.
  struct ShownSwap {
    bool active = false;
    QString fileArtist, fileAlbumArtist, shownArtist, shownAlbumArtist;
  } FSwap;
};

}  // namespace media::tags
