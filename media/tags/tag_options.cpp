#include "media/tags/tag_options.h"

namespace media::tags {

namespace {
bool On(const QString& text, int position) { return text.size() >= position && text[position - 1] == u'1'; }
// Two option sets would damage files or edits, whatever the settings hold:
// - An ID3v2 tag in front of an Ogg stream makes the file unreadable for most
//   other programs (mutagen refuses it): Ogg's ID3v2 choice writes the Vorbis
//   comment instead. An ID3v2 tag such a file already has is still read.
// - A group that writes no kind at all loses every edit, and with "delete
//   unused" every tag the file had: it writes the format's own kind (for MP3
//   the ID3v2 tag, its default).
void GuardTagKinds(TVersionTag& v) {
  if (v.OGG_ID3v2) {
    v.OGG_ID3v2 = false;
    v.OGG_OGGTag = true;
  }
  if (!v.APE_ID3v1 && !v.APE_ID3v2 && !v.APE_APETAg) v.APE_APETAg = true;
  if (!v.FLA_ID3v1 && !v.FLA_ID3v2 && !v.FLA_FLATag) v.FLA_FLATag = true;
  if (!v.OGG_ID3v1 && !v.OGG_OGGTag) v.OGG_OGGTag = true;
  if (!v.MP3_ID3v1 && !v.MP3_ID3v2 && !v.MP3_APEv2) v.MP3_ID3v2 = true;
}

}  // namespace

QString ApplyTagVersions(const QString& text, TVersionTag& v) {
  const QString kept = text.size() == 19 && text.contains(u'1') ? text : kDefaultTagVersions;
  v.APE_ID3v1 = On(kept, 1);
  v.APE_ID3v2 = On(kept, 2);
  v.APE_APETAg = On(kept, 3);
  v.APE_Delete = On(kept, 4);
  v.FLA_ID3v1 = On(kept, 6);
  v.FLA_ID3v2 = On(kept, 7);
  v.FLA_FLATag = On(kept, 8);
  v.FLA_Delete = On(kept, 9);
  v.OGG_ID3v1 = On(kept, 11);
  v.OGG_ID3v2 = On(kept, 12);
  v.OGG_OGGTag = On(kept, 13);
  v.OGG_Delete = On(kept, 14);
  v.MP3_ID3v1 = On(kept, 16);
  v.MP3_ID3v2 = On(kept, 17);
  v.MP3_APEv2 = On(kept, 18);
  v.MP3_Delete = On(kept, 19);
  GuardTagKinds(v);
  return kept;
}

QString ApplyTagVersions2(const QString& text, TVersionTag& v) {
  const QString kept = text.size() == 14 ? text : kDefaultTagVersions2;
  v.SHOW_Conductor = On(kept, 1);
  v.SHOW_Composer = On(kept, 2);
  v.SHOW_Performer = On(kept, 3);
  v.SHOW_Group = On(kept, 4);
  v.SHOW_Mood = On(kept, 5);
  v.SHOW_Archive = On(kept, 6);
  v.SHOW_BPM = On(kept, 7);
  v.SHOW_Released = On(kept, 8);
  v.SHOW_Lyrics = On(kept, 9);
  v.SHOW_Volume = On(kept, 10);
  v.SHOW_Play = On(kept, 12);
  v.SHOW_WebLinks = On(kept, 13);
  v.SHOW_Art = On(kept, 14);
  return kept;
}

}  // namespace media::tags
