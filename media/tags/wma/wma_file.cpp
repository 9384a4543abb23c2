#include "media/tags/wma/wma_file.h"

#include <algorithm>

#include "core/tag_record.h"
#include "core/text_helpers.h"
#include "core/value_helpers.h"
#include "media/tags/wma/wma_tag_editor.h"

namespace media::tags {

namespace {

std::uint16_t Number16(const QString& text) {
  return static_cast<std::uint16_t>(std::clamp(core::StrToIntDef(core::Trim(text), 0), 0, 65535));
}

// The number before a "/"; 0 for none.
int NumberPart(const QString& text) { return core::StrToIntDef(core::Trim(text.section(u'/', 0, 0)), 0); }

struct NumberTotal {
  QString number;
  QString total;
};

// The track and its total as the attributes give them: the total attribute,
// else the total of an "n/m" track number.
NumberTotal TrackOf(const TTagsData& d) {
  return {core::TwoDigitNumber(d.Track),
          core::ValueOrFallback(core::TwoDigitNumber(d.Tracks), core::TwoDigitTotal(d.Track))};
}

// The disc from WM/DiscNumber, else WM/PartOfSet; its total from
// WM/TotalDiscs, else from whichever of the two holds "n/m".
NumberTotal DiscOf(const TTagsData& d) {
  const QString& disc = core::HasValue(d.Disc) ? d.Disc : d.PartOfSet;
  QString total = core::TwoDigitNumber(d.Discs);
  if (total.isEmpty()) total = core::ValueOrFallback(core::TwoDigitTotal(d.Disc), core::TwoDigitTotal(d.PartOfSet));
  return {core::TwoDigitNumber(disc), total};
}

// Whether Number and Total mean what Read does ("03" is 3, an empty text 0).
bool SameNumbers(const QString& number, const QString& total, const NumberTotal& read) {
  return NumberPart(number) == NumberPart(read.number) && NumberPart(total) == NumberPart(read.total);
}

}  // namespace

TWMAfile::TWMAfile() { ResetData(); }

void TWMAfile::ResetData() {
  FValid = false;
  FFileSize = 0;
  FChannelModeID = 0;
  FSampleRate = 0;
  FDuration = 0;
  FBitRate = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  AlbumArtist.clear();
  Track.clear();
  Tracks.clear();
  Disc.clear();
  Discs.clear();
  Year.clear();
  Genre.clear();
  Comment.clear();
  Rating = 0;
  AlbumRating = 0;
  Quality = 0;
  Group.clear();
  Mood.clear();
  Occasion.clear();
  Compilation = false;
  VolumePeak.clear();
  GainPeak.clear();
  Volume = core::kNoReplayGain;
  Gain = core::kNoReplayGain;
  PlayCount = 0;
  Lyrics.clear();
  Composer.clear();
  Conductor.clear();
  Performer.clear();
  OriginalYear.clear();
  BPM.clear();
}

bool TWMAfile::ReadFromFile(const QString& FileName) {
  lastError_.clear();
  ResetData();
  TWMATagEditor editor;
  editor.LoadFromFile(FileName);  // without attributes the stream values still count
  // A missing file, or one that does not start with an ASF header, has no values.
  if (!editor.Format.asf) return true;
  FChannelModeID = editor.Format.channels;
  FSampleRate = editor.Format.sampleRate;
  const TTagsData& d = editor.TagsData;
  FValid = true;
  AlbumRating = core::RatingToStars(d.AlbumRating);
  Rating = core::RatingToStars(d.Rating);
  PlayCount = Number16(d.PlayCount);
  Quality = Number16(d.Quality);
  // A Boolean attribute reads as "1".
  Compilation = core::TextIsTrue(d.Compilation) || core::StrToIntDef(core::Trim(d.Compilation), 0) != 0;
  Volume = core::ParseReplayGain(d.Volume);
  Gain = core::ParseReplayGain(d.Gain);
  VolumePeak = core::Trim(d.volumepeak);
  GainPeak = core::Trim(d.gainpeak);
  FBitRate = static_cast<int>(d.BitRate / 1000);
  const NumberTotal track = TrackOf(d);
  Track = track.number;
  Tracks = track.total;
  const NumberTotal disc = DiscOf(d);
  Disc = disc.number;
  Discs = disc.total;
  FFileSize = d.FileSize;
  FDuration = d.Duration;
  AlbumArtist = d.AlbumArtist;
  Occasion = d.Occasion;
  Comment = d.Comments;
  Lyrics = d.Lyrics;
  Artist = d.Author;
  Title = d.Title;
  Album = d.Album;
  Genre = d.Genre;
  Group = d.Group;
  Mood = d.Mood;
  Year = d.Year;
  Performer = d.Performer;
  Conductor = d.Conductor;
  Composer = d.Composer;
  OriginalYear = d.Originalyear;
  BPM = d.BPM;
  return true;
}

bool TWMAfile::SaveToFile(const QString& FileName) {
  lastError_.clear();
  TWMATagEditor editor;
  if (!editor.LoadFromFile(FileName)) {
    lastError_ = editor.LastError();
    return false;
  }
  TTagsData& d = editor.TagsData;
  d.Comments = Comment;
  d.Lyrics = Lyrics;
  d.Author = Artist;
  // Numbers that did not change keep the attributes' own texts ("3/12", "2",
  // no total attribute where the total sits in the number), so a save
  // without edits leaves them as other programs wrote them.
  if (!SameNumbers(Track, Tracks, TrackOf(d))) {
    d.Track = Track;
    d.Tracks = Tracks;
  }
  if (!SameNumbers(Disc, Discs, DiscOf(d))) {
    d.Disc = Disc;
    d.Discs = Discs;
    // Most programs read the disc total from here only.
    d.PartOfSet = NumberPart(Disc) > 0 && NumberPart(Discs) > 0 ? core::Trim(Disc) + u'/' + core::Trim(Discs) : Disc;
  }
  d.Genre = Genre;
  d.Title = Title;
  d.Album = Album;
  d.Year = Year;
  d.Rating = QString::number(Rating);
  d.AlbumRating = QString::number(AlbumRating);
  d.Quality = QString::number(Quality);
  d.Occasion = Occasion;
  d.Group = Group;
  d.Mood = Mood;
  d.AlbumArtist = AlbumArtist;
  if (SavePlay) d.PlayCount = QString::number(PlayCount);
  d.Compilation = core::BoolText(Compilation);
  d.volumepeak = core::Trim(VolumePeak);
  d.gainpeak = core::Trim(GainPeak);
  d.Volume = core::FormatReplayGain(Volume);
  d.Gain = core::FormatReplayGain(Gain);
  d.Performer = Performer;
  d.Conductor = Conductor;
  d.Composer = Composer;
  d.Originalyear = OriginalYear;
  d.BPM = BPM;
  editor.RemovePictures = RemovePict;
  editor.RemoveOthers = RemoveUnused;
  if (!editor.SaveToFile(FileName)) {
    lastError_ = editor.LastError();
    return false;
  }
  return true;
}

}  // namespace media::tags
