#pragma once
// The tag facade's options: which tag kinds it prefers, writes and removes per
// format, and which optional fields the settings show (and so keep).

#include <QString>

namespace media::tags {

struct TVersionTag {
  // ".mp3", ".aac" and Musepack.
  bool MP3_ID3v1 = false, MP3_ID3v2 = false, MP3_Delete = false, MP3_APEv2 = false;
  // Monkey's Audio.
  bool APE_APETAg = false, APE_ID3v2 = false, APE_ID3v1 = false, APE_Delete = false;
  // FLAC (FLATag: the Vorbis comment block).
  bool FLA_FLATag = false, FLA_ID3v2 = false, FLA_ID3v1 = false, FLA_Delete = false;
  // Ogg Vorbis.
  bool OGG_OGGTag = false, OGG_ID3v2 = false, OGG_ID3v1 = false, OGG_Delete = false;
  // Fields the settings show.
  bool SHOW_Conductor = false, SHOW_Composer = false, SHOW_Performer = false, SHOW_Group = false,
       SHOW_Mood = false, SHOW_Archive = false, SHOW_BPM = false, SHOW_Released = false,
       SHOW_Lyrics = false, SHOW_Volume = false, SHOW_Play = false, SHOW_WebLinks = false,
       SHOW_Art = false;
};

// Four groups of four ("1" on) for APE, FLAC, Ogg and MP3: ID3v1, ID3v2, own tag, delete.
inline const QString kDefaultTagVersions = QStringLiteral("0011-0011-0011-0101");
inline const QString kDefaultTagVersions2 = QStringLiteral("00000000000000");

// Sets the 16 tag-kind flags from Text and returns the text kept: Text when it
// has 19 characters and holds a "1", else the default. The flags never write
// ID3v2 into Ogg (its choice writes the Vorbis comment) and never leave a
// format without a kind to write (it writes its own: APEv2, the FLAC and Ogg
// comments, MP3's ID3v2); the text is kept as given.
QString ApplyTagVersions(const QString& text, TVersionTag& version);
// Sets the 13 shown-field flags from Text and returns the text kept: Text when
// it has 14 characters, else the default.
QString ApplyTagVersions2(const QString& text, TVersionTag& version);

}  // namespace media::tags
