/*
 * Converts between the song record and each tag kind, in both directions. FieldsOf gathers one
 * kind's values into a blank record. MergeFields fills only what a record still lacks, and
 * CopyFields overwrites. PutFields hands the write options and the record's values to a kind
 * before the caller saves it. Readers gather each existing kind and merge them in preference
 * order, and writers put the record into each kind they save. The kTexts and kFlags tables drive
 * both merging and copying, so a text or flag field of the record reaches them only once it is
 * listed there.
 */
#include "media/tags/tag_kind_fields.h"

#include "core/value_helpers.h"

namespace media::tags {

using core::TTAGRec;

namespace {

// The texts every tag kind may hold, as members of the record.
constexpr QString TTAGRec::*kTexts[] = {
    &TTAGRec::albumartist, &TTAGRec::artist,   &TTAGRec::album,    &TTAGRec::title,    &TTAGRec::track,
    &TTAGRec::tracks,      &TTAGRec::disc,     &TTAGRec::discs,    &TTAGRec::comment,  &TTAGRec::year,
    &TTAGRec::genre,       &TTAGRec::group,    &TTAGRec::mood,     &TTAGRec::occasion, &TTAGRec::conductor,
    &TTAGRec::performer,   &TTAGRec::composer, &TTAGRec::released, &TTAGRec::bpm,      &TTAGRec::volumepeak,
    &TTAGRec::gainpeak,    &TTAGRec::memo,     &TTAGRec::lyrics};
// Flags merge one way only: a flag already true in the target stays true, and a false one takes
// the source's value.
constexpr bool TTAGRec::*kFlags[] = {&TTAGRec::hasart, &TTAGRec::hascomment, &TTAGRec::hasweblinks, &TTAGRec::haslyrics,
                                     &TTAGRec::hasmemo};

// The source's tag text is cleared because MergeFields names the record from its tagText argument,
// never from this field.
TTAGRec Blank() {
  TTAGRec rec;
  rec.tag.clear();
  return rec;
}

}  // namespace

namespace {
// ID3v2 and APEv2 offer the same accessors for the fields they share.
template <typename Tag>
TTAGRec FieldsOfAccessors(Tag& t) {
  // Serves both a mutable ID3v2 tag and a const APEv2 tag through their shared accessors. It never
  // sets hasart, so each caller decides that flag.
  TTAGRec r = Blank();
  r.albumartist = t.AlbumArtist();
  r.artist = t.Artist();
  r.album = t.Album();
  r.title = t.Title();
  r.track = t.Track();
  r.tracks = t.Tracks();
  r.disc = t.Disc();
  r.discs = t.Discs();
  r.comment = t.Comment();
  r.year = t.Year();
  r.genre = t.Genre();
  r.group = t.Group();
  r.mood = t.Mood();
  r.occasion = t.Occasion();
  r.conductor = t.Conductor();
  r.performer = t.Performer();
  r.composer = t.Composer();
  r.released = t.OriginalYear();
  r.bpm = t.BPM();
  r.rating = t.Rating();
  r.albumrating = t.AlbumRating();
  r.volumepeak = t.VolumePeak();
  r.gainpeak = t.GainPeak();
  r.volume = t.Volume();
  r.gain = t.Gain();
  r.play = t.Play();
  r.memo = t.Memo();
  r.lyrics = t.Lyrics();
  r.hascomment = t.HasComment();
  r.hasweblinks = t.HasLinks();
  r.haslyrics = t.HasLyrics();
  r.hasmemo = t.HasMemo();
  t.GetExtraTags(r.extratags);
  return r;
}
}  // namespace

// Only the ID3v2 kind derives hasart from its ArtFile() value, set to true when that value is
// positive.
TTAGRec FieldsOf(TID3v2& t) {
  TTAGRec r = FieldsOfAccessors(t);
  r.hasart = t.ArtFile() > 0;
  return r;
}

TTAGRec FieldsOf(const TAPETag& t) { return FieldsOfAccessors(t); }

// ID3v1 fills only artist, album, title, track, year, genre, comment and lyrics. Every other field
// stays blank, so merging this kind can supply nothing else.
TTAGRec FieldsOf(const TID3v1& t) {
  TTAGRec r = Blank();
  r.artist = t.Artist();
  r.album = t.Album();
  r.title = t.Title();
  r.track = t.Track();
  r.year = t.Year();
  r.genre = t.Genre();
  r.comment = t.Comment();
  r.lyrics = t.Lyrics;
  return r;
}

// FLAC gathers every text, number and flag, including hasart from its own HasArt().
TTAGRec FieldsOf(const TFLACfile& f) {
  TTAGRec r = Blank();
  r.artist = f.Artist;
  r.album = f.Album;
  r.title = f.Title;
  r.year = f.Year;
  r.genre = f.Genre;
  r.group = f.Group;
  r.mood = f.Mood;
  r.occasion = f.Occasion;
  r.rating = f.Rating;
  r.albumrating = f.AlbumRating;
  r.volumepeak = f.VolumePeak;
  r.gainpeak = f.GainPeak;
  r.volume = f.Volume;
  r.gain = f.Gain;
  r.play = f.Play;
  r.memo = f.Memo;
  r.comment = f.Comment;
  r.lyrics = f.Lyrics;
  r.track = f.Track;
  r.tracks = f.Tracks;
  r.disc = f.Disc;
  r.discs = f.Discs;
  r.albumartist = f.AlbumArtist;
  r.conductor = f.Conductor;
  r.performer = f.Performer;
  r.composer = f.Composer;
  r.released = f.OriginalYear;
  r.bpm = f.BPM;
  r.hascomment = f.HasComment();
  r.hasweblinks = f.HasLinks();
  r.haslyrics = f.HasLyrics();
  r.hasmemo = f.HasMemo();
  r.hasart = f.HasArt();
  f.GetExtraTags(r.extratags);
  return r;
}

// Unlike FLAC, Ogg leaves hasart unset, and its play count is narrowed to a 32-bit signed value.
TTAGRec FieldsOf(const TOggVorbis& o) {
  TTAGRec r = Blank();
  r.artist = o.Artist;
  r.album = o.Album;
  r.title = o.Title;
  r.year = o.Year;
  r.genre = o.Genre;
  r.group = o.Group;
  r.mood = o.Mood;
  r.occasion = o.Occasion;
  r.rating = o.Rating();
  r.albumrating = o.AlbumRating();
  r.volumepeak = o.VolumePeak;
  r.gainpeak = o.GainPeak;
  r.volume = o.Volume;
  r.gain = o.Gain;
  r.play = static_cast<std::int32_t>(o.Play);
  r.memo = o.Memo;
  r.comment = o.Comment;
  r.lyrics = o.Lyrics;
  r.track = o.Track;
  r.tracks = o.Tracks;
  r.disc = o.Disc;
  r.discs = o.Discs;
  r.albumartist = o.AlbumArtist;
  r.conductor = o.Conductor;
  r.performer = o.Performer;
  r.composer = o.Composer;
  r.released = o.OriginalYear;
  r.bpm = o.BPM;
  r.hascomment = o.HasComment();
  r.hasweblinks = o.HasLinks();
  r.haslyrics = o.HasLyrics();
  r.hasmemo = o.HasMemo();
  o.GetExtraTags(r.extratags);
  return r;
}

// A text is taken only when the target counts as empty and the source's text is non-empty. For
// example, a target artist of "-" with a source of "Foo" becomes "Foo". An empty target takes a
// source's "-", which a later kind can still replace.
void MergeFields(TTAGRec& into, const TTAGRec& from, const QString& tagText) {
  // Only the first kind merged into a fresh record names it; later merges see the tag already set.
  if (into.tag == core::kNoTag) into.tag = tagText;
  for (auto field : kTexts)
    if (core::IsEmptyValue(into.*field) && !(from.*field).isEmpty()) into.*field = from.*field;
  // Zero means unset here. A target rating of 0 with a source of 3 becomes 3, while a target of 5
  // is kept.
  for (auto field : {&TTAGRec::rating, &TTAGRec::albumrating, &TTAGRec::play})
    if (into.*field == 0) into.*field = from.*field;
  // kNoReplayGain marks a gain or volume not yet known, so the first kind that has one supplies
  // it.
  for (auto field : {&TTAGRec::volume, &TTAGRec::gain})
    if (into.*field == core::kNoReplayGain) into.*field = from.*field;
  for (auto field : kFlags)
    if (!(into.*field)) into.*field = from.*field;
  // The extra items come from a single source as a whole list and are never combined item by item.
  if (into.extratags.isEmpty()) into.extratags = from.extratags;
}

// The tag text and any field outside kTexts, kFlags, the five numbers and the extra items keep the
// target's values.
void CopyFields(TTAGRec& into, const TTAGRec& from) {
  for (auto field : kTexts) into.*field = from.*field;
  for (auto field : kFlags) into.*field = from.*field;
  into.rating = from.rating;
  into.albumrating = from.albumrating;
  into.play = from.play;
  into.volume = from.volume;
  into.gain = from.gain;
  into.extratags = from.extratags;
}

// The options go in before the values, including ForceRewrite and the version number that only
// ID3v2 takes. The extra items are passed only when SaveExtraTags is on.
void PutFields(const TTAGRec& r, const KindWriteOptions& o, TID3v2& t) {
  t.SetSavePlay(o.SavePlay);
  t.SetRemovePICT(o.RemovePICT);
  t.SetRemoveUnused(o.RemoveUnUsed);
  t.SetForceRewrite(o.ForceRewrite);
  t.SetVersionNumber(o.VersionNumber);
  t.SetAlbumArtist(r.albumartist);
  t.SetArtist(r.artist);
  t.SetAlbum(r.album);
  t.SetTitle(r.title);
  t.SetTrack(r.track);
  t.SetTracks(r.tracks);
  t.SetDisc(r.disc);
  t.SetDiscs(r.discs);
  t.SetComment(r.comment);
  t.SetYear(r.year);
  t.SetGenre(r.genre);
  t.SetGroup(r.group);
  t.SetMood(r.mood);
  t.SetOccasion(r.occasion);
  t.SetConductor(r.conductor);
  t.SetPerformer(r.performer);
  t.SetComposer(r.composer);
  t.SetOriginalYear(r.released);
  t.SetBPM(r.bpm);
  t.SetRating(r.rating);
  t.SetAlbumRating(r.albumrating);
  t.SetVolumePeak(r.volumepeak);
  t.SetGainPeak(r.gainpeak);
  t.SetVolume(r.volume);
  t.SetGain(r.gain);
  t.SetPlay(r.play);
  t.SetMemo(r.memo);
  t.SetLyrics(r.lyrics);
  if (o.SaveExtraTags) t.SetExtraTags(r.extratags);
}

// APEv2 receives no ForceRewrite or version number, only the play, unused-item and picture
// options.
void PutFields(const TTAGRec& r, const KindWriteOptions& o, TAPETag& t) {
  t.SetSavePlay(o.SavePlay);
  t.SetRemoveUnused(o.RemoveUnUsed);
  t.SetRemovePict(o.RemovePICT);
  t.SetArtist(r.artist);
  t.SetAlbum(r.album);
  t.SetTitle(r.title);
  t.SetYear(r.year);
  t.SetGenre(r.genre);
  t.SetGroup(r.group);
  t.SetMood(r.mood);
  t.SetOccasion(r.occasion);
  t.SetRating(r.rating);
  t.SetAlbumRating(r.albumrating);
  t.SetVolumePeak(r.volumepeak);
  t.SetGainPeak(r.gainpeak);
  t.SetVolume(r.volume);
  t.SetGain(r.gain);
  t.SetPlay(r.play);
  t.SetMemo(r.memo);
  t.SetComment(r.comment);
  t.SetLyrics(r.lyrics);
  t.SetTrack(r.track);
  t.SetTracks(r.tracks);
  t.SetDisc(r.disc);
  t.SetDiscs(r.discs);
  t.SetAlbumArtist(r.albumartist);
  t.SetConductor(r.conductor);
  t.SetPerformer(r.performer);
  t.SetComposer(r.composer);
  t.SetOriginalYear(r.released);
  t.SetBPM(r.bpm);
  if (o.SaveExtraTags) t.SetExtraTags(r.extratags);
}

// ID3v1 takes no options, and its year is cut to the first four characters, so "2019-05-01" is
// written as "2019".
void PutFields(const TTAGRec& r, TID3v1& t) {
  t.SetArtist(r.artist);
  t.SetAlbum(r.album);
  t.SetTitle(r.title);
  t.SetTrack(r.track);
  t.SetComment(r.comment);
  t.SetYear(r.year.left(4));
  t.SetGenre(r.genre);
  t.Lyrics = r.lyrics;
}

// FLAC's options and values are plain member assignments. Only the extra items go through a
// setter, and only with SaveExtraTags.
void PutFields(const TTAGRec& r, const KindWriteOptions& o, TFLACfile& f) {
  f.SavePlay = o.SavePlay;
  f.RemoveUnused = o.RemoveUnUsed;
  f.RemovePict = o.RemovePICT;
  f.Artist = r.artist;
  f.Album = r.album;
  f.Title = r.title;
  f.Year = r.year;
  f.Genre = r.genre;
  f.Group = r.group;
  f.Mood = r.mood;
  f.Occasion = r.occasion;
  f.Rating = r.rating;
  f.AlbumRating = r.albumrating;
  f.VolumePeak = r.volumepeak;
  f.GainPeak = r.gainpeak;
  f.Volume = r.volume;
  f.Gain = r.gain;
  f.Play = r.play;
  f.Memo = r.memo;
  f.Comment = r.comment;
  f.Lyrics = r.lyrics;
  f.Track = r.track;
  f.Tracks = r.tracks;
  f.Disc = r.disc;
  f.Discs = r.discs;
  f.AlbumArtist = r.albumartist;
  f.Conductor = r.conductor;
  f.Performer = r.performer;
  f.Composer = r.composer;
  f.OriginalYear = r.released;
  f.BPM = r.bpm;
  if (o.SaveExtraTags) f.SetExtraTags(r.extratags);
}

// Ogg matches the FLAC path, except that the two ratings go through setters instead of plain
// assignment.
void PutFields(const TTAGRec& r, const KindWriteOptions& o, TOggVorbis& g) {
  g.SavePlay = o.SavePlay;
  g.RemoveUnused = o.RemoveUnUsed;
  g.RemovePict = o.RemovePICT;
  g.Artist = r.artist;
  g.Album = r.album;
  g.Title = r.title;
  g.Year = r.year;
  g.Genre = r.genre;
  g.Group = r.group;
  g.Mood = r.mood;
  g.Occasion = r.occasion;
  g.SetRating(r.rating);
  g.SetAlbumRating(r.albumrating);
  g.VolumePeak = r.volumepeak;
  g.GainPeak = r.gainpeak;
  g.Volume = r.volume;
  g.Gain = r.gain;
  g.Play = r.play;
  g.Memo = r.memo;
  g.Comment = r.comment;
  g.Lyrics = r.lyrics;
  g.Track = r.track;
  g.Tracks = r.tracks;
  g.Disc = r.disc;
  g.Discs = r.discs;
  g.AlbumArtist = r.albumartist;
  g.Conductor = r.conductor;
  g.Performer = r.performer;
  g.Composer = r.composer;
  g.OriginalYear = r.released;
  g.BPM = r.bpm;
  if (o.SaveExtraTags) g.SetExtraTags(r.extratags);
}

}  // namespace media::tags
