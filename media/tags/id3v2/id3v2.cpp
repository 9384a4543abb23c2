/*
 * Holds the song fields of one ID3v2 tag and moves them between a file and the caller. Every file
 * read starts from ResetData, so fields, flags and write options return to their defaults before
 * the stream is parsed, and the text setters store trimmed values. RemoveFromFile drives the
 * TID3v2Class frame engine one save at a time and rereads the file after each save to see whether
 * a tag remains.
 */
#include "media/tags/id3v2/id3v2.h"

#include "core/text_helpers.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"

namespace media::tags {

TID3v2::TID3v2() { ResetData(); }

void TID3v2::ResetData() {
  FExists = false;
  FArtistIsFallback = false;
  FExistsAtBegin = false;
  FVersionID = 3;
  FSize = 0;
  // The album artist keeps its value: the next read sets it.
  FTitle.clear(), FArtist.clear(), FAlbum.clear(), FTracks.clear(), FDiscs.clear(), FTrack.clear(), FDisc.clear();
  FYear.clear(), FGenre.clear(), FComment.clear(), FMemo.clear(), FLyrics.clear(), FTSIZ.clear(), FGroup.clear();
  FMood.clear(), FComposer.clear(), FConductor.clear(), FPerformer.clear(), FOriginalYear.clear(), FBPM.clear();
  FOccasion.clear(), FVolumePeak.clear(), FGainPeak.clear();
  FRating = Falbumrating = FQuality = 0;
  FPlay = 0;
  FArtFile = 0;
  ReplayGainTag = QStringLiteral("REPLAYGAIN");
  FVolume = FGain = 9999;
  FHasArchive = FHasComment = FHasLinks = FHasLyrics = FHasMemo = FCompilation = false;
  // The write options are reset too, so a caller must set them after ReadFromFile and before
  // saving. FVersionNumber and the carried pictures and texts keep their values.
  FRemoveUnused = FSavePlay = FRemovePICT = FForceRewrite = false;
  FExtraTags.clear();
  FExtraTagsChanged = false;
}

void TID3v2::SetTitle(const QString& v) { FTitle = core::Trim(v); }
void TID3v2::SetArtist(const QString& v) { FArtist = core::Trim(v); }
void TID3v2::SetAlbumArtist(const QString& v) { FAlbumArtist = core::Trim(v); }
void TID3v2::SetAlbum(const QString& v) { FAlbum = core::Trim(v); }
void TID3v2::SetYear(const QString& v) { FYear = core::Trim(v); }
void TID3v2::SetGenre(const QString& v) { FGenre = core::Trim(v); }
void TID3v2::SetComment(const QString& v) { FComment = core::Trim(v); }
void TID3v2::SetComposer(const QString& v) { FComposer = core::Trim(v); }
void TID3v2::SetConductor(const QString& v) { FConductor = core::Trim(v); }
void TID3v2::SetPerformer(const QString& v) { FPerformer = core::Trim(v); }
void TID3v2::SetOriginalYear(const QString& v) { FOriginalYear = core::Trim(v); }
void TID3v2::SetBPM(const QString& v) { FBPM = core::Trim(v); }
void TID3v2::SetGroup(const QString& v) { FGroup = core::Trim(v); }
void TID3v2::SetMood(const QString& v) { FMood = core::Trim(v); }
void TID3v2::SetOccasion(const QString& v) { FOccasion = core::Trim(v); }
void TID3v2::SetMemo(const QString& v) { FMemo = core::Trim(v); }
void TID3v2::SetLyrics(const QString& v) { FLyrics = core::Trim(v); }

void TID3v2::GetExtraTags(QStringList& List) {
  // Reading the list clears the changed flag. Without a tag the list comes back empty.
  FExtraTagsChanged = false;
  List.clear();
  if (FExists) List = FExtraTags;
}

void TID3v2::SetExtraTags(const QStringList& List) {
  // Any set counts as a change, even with an equal list.
  FExtraTagsChanged = true;
  FExtraTags = List;
}

bool TID3v2::ReadFromFile(const QString& FileName) {
  ResetData();
  // ResetData leaves the embedded picture, so a file read clears it here.
  FEmbeddedPicture.clear();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) return false;
  return ReadFromStream(file);
}

bool TID3v2::RemoveFromFile(const QString& FileName) {
  ReadFromFile(FileName);
  // A file may carry several tags in a row; each pass removes the first.
  for (int pass = 0; FExists; ++pass) {
    try {
      TID3v2Class frames(FileName);
      frames.SetRemoveID3v2(true);
      frames.Save();
    } catch (const EID3LibException& error) {
      qWarning("ID3v2 tag not removed: %s", error.what());
      ReadFromFile(FileName);
      // After a failed save, the result is whether a reread still finds a tag.
      return !FExists;
    }
    const std::int32_t before = FSize;
    ReadFromFile(FileName);
    // A tag that stays ends the loop after the 66th pass (pass index 65). It also ends the loop
    // when a size of zero or less leaves no way to measure progress.
    if (FExists && (pass > 64 || FSize <= 0 || before <= 0)) return false;
  }
  return true;
}

}  // namespace media::tags
