// The writers of the tag facade's format table: each puts the record into the
// tag kinds the options select for its format and removes the others when
// the format's Delete option asks. The first kind that fails stops the rest.

#include <QtGlobal>
#include <algorithm>

#include "core/text_helpers.h"
#include "media/tags/ape/ape_pictures.h"
#include "media/tags/headers/monkey_file.h"
#include "media/tags/headers/wavpack_file.h"
#include "media/tags/mp4/mp4_file.h"
#include "media/tags/tag_format_table.h"
#include "media/tags/wma/wma_file.h"

namespace media::tags {

namespace {

// Writes the kind when Write, else removes it when Delete and it is there.
template <typename Save, typename Remove>
bool WriteOrRemove(bool write, bool remove, bool exists, Save save, Remove removeKind) {
  if (write) return save();
  if (remove && exists) return removeKind();
  return true;
}

bool WriteId3v1(const QString& file, const FormatWriteContext& c, TID3v1& tag, bool write, bool remove) {
  return WriteOrRemove(
      write, remove, tag.Exists(),
      [&] {
        PutFields(c.rec, tag);
        return tag.SaveToFile(file);
      },
      [&] { return tag.RemoveFromFile(file, false); });
}

bool WriteId3v2(const QString& file, const FormatWriteContext& c, TID3v2& tag, bool write, bool remove) {
  return WriteOrRemove(
      write, remove, tag.Exists(),
      [&] {
        PutFields(c.rec, c.options, tag);
        return tag.SaveToFile(file);
      },
      [&] { return tag.RemoveFromFile(file); });
}

bool WriteApe(const QString& file, const FormatWriteContext& c, TAPETag& tag, bool write, bool remove) {
  return WriteOrRemove(
      write, remove, tag.Exists(),
      [&] {
        PutFields(c.rec, c.options, tag);
        return tag.SaveToFile(file);
      },
      [&] { return tag.RemoveFromFile(file); });
}

// The APEv2 text items no field takes: in the ID3v2 tag written in place of
// the APEv2 one they become TXXX frames described by their keys. An item of
// several values, or of bytes or a link, has no such frame and is not offered.
QStringList ApeExtraKeys(const TAPETag& ape) {
  QStringList extras, keys;
  ape.GetExtraTags(extras);
  for (const QString& line : extras) keys.append(line.section(u'|', 1, 1));
  return keys;
}

bool CarriesAsText(const RField& item) { return (item.Flags & (3u << 1)) == 0 && !item.Data().contains('\0'); }

// The APEv2 pictures and extra items that go with the values into the ID3v2
// tag written in place of the APEv2 one (pictures unless pictures are to go,
// extra items unless the items without a field are to go).
void OfferApeItems(const TAPETag& ape, bool pictures, bool extraItems, TID3v2& id3v2) {
  QList<TID3v2::CarriedPicture> offered;
  if (pictures)
    for (const ApePicture& picture : ApePictures(ape))
      if (picture.Usable()) offered.append({picture.data, picture.type, picture.mime, picture.description});
  id3v2.SetCarriedPictures(offered);
  QList<TID3v2::CarriedText> texts;
  const QStringList extras = extraItems ? ApeExtraKeys(ape) : QStringList();
  for (const RField& item : ape.Fields())
    if (extras.contains(item.Name) && ApePictureType(item.Name) < 0 && CarriesAsText(item))
      texts.append({item.Name, item.Value});
  id3v2.SetCarriedTexts(texts);
}

// The APEv2 tag goes once the ID3v2 tag holds its pictures and extra items
// (those that were to go count as taken); one it could not take stays behind
// in an APEv2 tag of its own, the values having moved.
bool RemoveCarriedApe(const QString& file, TAPETag& ape, const TID3v2& id3v2, bool pictures, bool extraItems) {
  QStringList left;
  for (const ApePicture& picture : ApePictures(ape)) {
    const bool carried =
        !pictures || std::any_of(id3v2.CarriedPictures().begin(), id3v2.CarriedPictures().end(),
                                 [&](const TID3v2::CarriedPicture& p) {
                                   return p.carried && p.type == picture.type && p.data == picture.data;
                                 });
    if (!carried) left.append(picture.key);
  }
  const QStringList extras = ApeExtraKeys(ape);
  for (const RField& item : ape.Fields()) {
    if (!extras.contains(item.Name) || ApePictureType(item.Name) >= 0) continue;
    const bool carried =
        !extraItems || std::any_of(id3v2.CarriedTexts().begin(), id3v2.CarriedTexts().end(),
                                   [&](const TID3v2::CarriedText& t) { return t.carried && t.key == item.Name; });
    if (!carried) left.append(item.Name);
  }
  if (left.isEmpty()) return ape.RemoveFromFile(file);
  qWarning("Items kept in the APEv2 tag of %s: the ID3v2 tag cannot take %s", qUtf8Printable(file),
           qUtf8Printable(left.join(QStringLiteral(", "))));
  ape.KeepOnlyItems(left);
  return ape.SaveToFile(file);
}

}  // namespace

bool WriteMpegLike(const QString& file, const FormatWriteContext& c) {
  const TVersionTag& v = c.version;
  TAPETag ape;
  TID3v1 id3v1;
  TID3v2 id3v2;
  ape.ReadFromFile(file);
  id3v1.ReadFromFile(file);
  id3v2.ReadFromFile(file);
  // When ID3v2 is written in place of APEv2, the values move into it, and the
  // pictures (unless pictures are to go) and extra items move with them.
  const bool apeMoves = v.MP3_ID3v2 && !v.MP3_APEv2 && v.MP3_Delete && ape.Exists();
  const bool pictures = !c.options.RemovePICT;
  const bool extraItems = !c.options.RemoveUnUsed;
  if (apeMoves) OfferApeItems(ape, pictures, extraItems, id3v2);
  if (!WriteId3v1(file, c, id3v1, v.MP3_ID3v1, v.MP3_Delete) || !WriteId3v2(file, c, id3v2, v.MP3_ID3v2, v.MP3_Delete))
    return false;
  if (apeMoves) return RemoveCarriedApe(file, ape, id3v2, pictures, extraItems);
  return WriteApe(file, c, ape, v.MP3_APEv2, v.MP3_Delete);
}

bool WriteMonkey(const QString& file, const FormatWriteContext& c) {
  const TVersionTag& v = c.version;
  TMonkey monkey;
  monkey.ReadFromFile(file);
  return WriteId3v1(file, c, monkey.ID3v1, v.APE_ID3v1, v.APE_Delete) &&
         WriteApe(file, c, monkey.APEtag, v.APE_APETAg, v.APE_Delete) &&
         WriteId3v2(file, c, monkey.ID3v2, v.APE_ID3v2, v.APE_Delete);
}

bool WriteFlac(const QString& file, const FormatWriteContext& c) {
  const TVersionTag& v = c.version;
  TFLACfile flac;
  flac.ReadFromFile(file);
  if (!WriteId3v1(file, c, flac.ID3v1, v.FLA_ID3v1, v.FLA_Delete)) return false;
  const bool comments = WriteOrRemove(
      v.FLA_FLATag, v.FLA_Delete, flac.Exists(),
      [&] {
        PutFields(c.rec, c.options, flac);
        return flac.SaveToFile(file);
      },
      [&] { return flac.RemoveFromFile(file); });
  if (!comments) return false;
  if (v.FLA_ID3v2 && c.options.ForceRewrite && flac.ID3v2.Exists() && !flac.ID3v2.RemoveFromFile(file)) return false;
  return WriteId3v2(file, c, flac.ID3v2, v.FLA_ID3v2, v.FLA_Delete);
}

bool WriteOgg(const QString& file, const FormatWriteContext& c) {
  const TVersionTag& v = c.version;
  TOggVorbis ogg;
  TID3v1 id3v1;
  TID3v2 id3v2;
  ogg.ReadFromFile(file);
  id3v1.ReadFromFile(file);
  id3v2.ReadFromFile(file);
  if (!WriteId3v1(file, c, id3v1, v.OGG_ID3v1, v.OGG_Delete)) return false;
  const bool comments = WriteOrRemove(
      v.OGG_OGGTag, v.OGG_Delete, ogg.Exists(),
      [&] {
        PutFields(c.rec, c.options, ogg);
        return ogg.SaveTag(file);
      },
      [&] { return ogg.RemoveFromFile(file); });
  return comments && WriteId3v2(file, c, id3v2, v.OGG_ID3v2, v.OGG_Delete);
}

bool WriteMp4(const QString& file, const FormatWriteContext& c) {
  TMP4file mp4;
  mp4.ReadFromFile(file);
  const core::TTAGRec& r = c.rec;
  mp4.SavePlay = c.options.SavePlay;
  mp4.SetRemovePict(c.options.RemovePICT);
  mp4.SetRemoveUnused(c.options.RemoveUnUsed);
  mp4.ForceRewrite = c.options.ForceRewrite;
  mp4.AlbumArtist = r.albumartist;
  mp4.Artist = r.artist;
  mp4.Album = r.album;
  mp4.Title = r.title;
  mp4.Track = r.track;
  mp4.Tracks = r.tracks;
  mp4.Disc = r.disc;
  mp4.Discs = r.discs;
  mp4.Comment = r.comment;
  mp4.Year = r.year;
  mp4.Genre = r.genre;
  mp4.Group = r.group;
  mp4.Mood = r.mood;
  mp4.Occasion = r.occasion;
  mp4.Rating = r.rating;
  mp4.AlbumRating = r.albumrating;
  mp4.VolumePeak = r.volumepeak;
  mp4.GainPeak = r.gainpeak;
  mp4.Volume = r.volume;
  mp4.Gain = r.gain;
  mp4.Play = r.play;
  mp4.Memo = r.memo;
  mp4.Lyrics = r.lyrics;
  // The record holds no performer, conductor or composer of an MP4 file, so
  // the object keeps what it read; the write step's removal of the fields the
  // settings do not show reaches them here.
  if (c.options.RemoveUnUsed) {
    if (!c.version.SHOW_Composer) mp4.Composer.clear();
    if (!c.version.SHOW_Performer) mp4.Performer.clear();
    if (!c.version.SHOW_Conductor) mp4.Conductor.clear();
  }
  if (c.options.SaveExtraTags) mp4.SetExtraTags(r.extratags);
  return mp4.SaveToFile(file);
}

bool WriteWma(const QString& file, const FormatWriteContext& c) {
  TWMAfile wma;
  if (!wma.ReadFromFile(file)) return false;
  const core::TTAGRec& r = c.rec;
  wma.Artist = core::Trim(r.artist);
  wma.Album = core::Trim(r.album);
  wma.Title = core::Trim(r.title);
  wma.AlbumArtist = r.albumartist;
  wma.Track = r.track;
  wma.Tracks = r.tracks;
  wma.Disc = r.disc;
  wma.Discs = r.discs;
  wma.Comment = r.comment;
  wma.Year = r.year;
  wma.Genre = r.genre;
  wma.Rating = r.rating;
  wma.AlbumRating = r.albumrating;
  wma.Occasion = r.occasion;
  wma.Group = r.group;
  wma.Mood = r.mood;
  wma.PlayCount = static_cast<std::uint16_t>(r.play);
  wma.VolumePeak = r.volumepeak;
  wma.GainPeak = r.gainpeak;
  wma.Volume = r.volume;
  wma.Gain = r.gain;
  wma.Lyrics = r.lyrics;
  wma.Conductor = r.conductor;
  wma.Performer = r.performer;
  wma.Composer = r.composer;
  wma.OriginalYear = r.released;
  wma.BPM = r.bpm;
  wma.SavePlay = c.options.SavePlay;
  wma.RemovePict = c.options.RemovePICT;
  wma.RemoveUnused = c.options.RemoveUnUsed;
  return wma.SaveToFile(file);
}

bool WriteWavPack(const QString& file, const FormatWriteContext& c) {
  TWAVPackfile wv;
  wv.ReadFromFile(file);
  PutFields(c.rec, c.options, wv.APEtag);
  return wv.APEtag.SaveToFile(file);
}

}  // namespace media::tags
