/*
 * Looks up a frame ID's short and long descriptions in a fixed table of 74 rows. On its first call
 * FindFrameDescription builds a hash from the table, and as a function-local static it is built
 * only once. The rows live as long as the program, so the returned pointer can be kept, as a frame
 * does for its descriptions. Keys are compared byte for byte, so lower-case IDs and
 * three-character IDs from version 2.2 tags find no row.
 */
#include "media/tags/id3v2/id3v2_frame_table.h"

#include <QHash>

#include <array>

namespace media::tags {

namespace {
using L = QLatin1String;
// Short descriptions name the frame in extra items; long ones are the standard's names.
const std::array<FrameDescriptionRow, 74> kFrames = {{
    {"AENC", L("Encryption"), L("Audio encryption")},
    {"APIC", L("Picture"), L("Attached picture")},
    {"COMM", L("Comment"), L("Comments")},
    {"COMR", L("Commercial"), L("Commercial frame")},
    {"ENCR", L("Encryption method"), L("Encryption method registration")},
    {"EQUA", L("Equalization"), L("Equalization")},
    {"ETCO", L("Timing"), L("Event timing codes")},
    {"GEOB", L("Object"), L("General encapsulated object")},
    {"GRID", L("Group ID"), L("Group identification registration")},
    {"IPLS", L("Members"), L("Involved people list")},
    {"LINK", L("Linked Info"), L("Linked information")},
    {"MCDI", L("CD ID"), L("Music CD identifier")},
    {"MLLT", L("MPEG Location"), L("MPEG location lookup table")},
    {"OWNE", L("Owner"), L("Ownership frame")},
    {"PRIV", L("Private"), L("Private frame")},
    {"PCNT", L("Play Counter"), L("Play counter")},
    {"POPM", L("Popularity"), L("Popularimeter")},
    {"POSS", L("Position Sync"), L("Position synchronisation frame")},
    {"RBUF", L("Buffer"), L("Recommended buffer size")},
    {"RVAD", L("Volume Adjust"), L("Relative volume adjustment")},
    {"RVRB", L("Reverb"), L("Reverb")},
    {"SYLT", L("Sync Lyrics"), L("Synchronized lyric/text")},
    {"SYTC", L("Sync Tempo"), L("Synchronized tempo codes")},
    {"TALB", L("Album"), L("Album/Movie/Show title")},
    {"TBPM", L("BPM"), L("BPM (beats per minute)")},
    {"TCOM", L("Composer"), L("Composer")},
    {"TCON", L("Genre"), L("Content type")},
    {"TCOP", L("Copyright"), L("Copyright message")},
    {"TDAT", L("Date"), L("Date")},
    {"TDLY", L("Playlist delay"), L("Playlist delay")},
    {"TENC", L("Encoded by"), L("Encoded by")},
    {"TEXT", L("Lyrics"), L("Lyricist/Text writer")},
    {"TFLT", L("Filetype"), L("File type")},
    {"TIME", L("Time"), L("Time")},
    {"TIT1", L("GroupTitle"), L("Content group description")},
    {"TIT2", L("Title"), L("Title/songname/content description")},
    {"TIT3", L("Subtitle"), L("Subtitle/Description refinement")},
    {"TKEY", L("Key"), L("Initial key")},
    {"TLAN", L("Language"), L("Language(s)")},
    {"TLEN", L("Length"), L("Length")},
    {"TMED", L("Media type"), L("Media type")},
    {"TOAL", L("Original Album"), L("Original album/movie/show title")},
    {"TOFN", L("Original filename"), L("Original filename")},
    {"TOLY", L("Original lyrics by"), L("Original lyricist(s)/text writer(s)")},
    {"TOPE", L("Original artist"), L("Original artist(s)/performer(s)")},
    {"TORY", L("Original realease year"), L("Original release year")},
    {"TOWN", L("Owner"), L("File owner/licensee")},
    {"TPE1", L("Artist"), L("Lead performer(s)/Soloist(s)")},
    {"TPE2", L("Band"), L("Band/orchestra/accompaniment")},
    {"TPE3", L("Performer"), L("Conductor/performer refinement")},
    {"TPE4", L("Remixed by"), L("Interpreted, remixed, or otherwise modified by")},
    {"TPOS", L("Part of"), L("Part of a set")},
    {"TPUB", L("Publisher"), L("Publisher")},
    {"TRCK", L("Track No"), L("Track number/Position in set")},
    {"TRDA", L("Recorded in "), L("Recording dates")},
    {"TRSN", L("Radio Station"), L("Internet radio station name")},
    {"TRSO", L("Radio Station Owner"), L("Internet radio station owner")},
    {"TSIZ", L("Size"), L("Size")},
    {"TSRC", L("ISRC"), L("ISRC (international standard recording code)")},
    {"TSSE", L("Encoder HW/SW"), L("Software/Hardware and settings used for encoding")},
    {"TYER", L("Year"), L("Year")},
    {"TXXX", L("Custom text"), L("User defined text information frame")},
    {"UFID", L("File ID"), L("Unique file identifier")},
    {"USER", L("Agreement"), L("Terms of use")},
    {"USLT", L("Unsync Lyrics"), L("Unsychronized lyric/text transcription")},
    {"WCOM", L("Web commercial"), L("Commercial information")},
    {"WCOP", L("Web copyright"), L("Copyright/Legal information")},
    {"WOAF", L("File URL"), L("Official audio file webpage")},
    {"WOAR", L("Artist webpage"), L("Official artist/performer webpage")},
    {"WOAS", L("Source webpage"), L("Official audio source webpage")},
    {"WORS", L("Internet radio URL"), L("Official internet radio station homepage")},
    {"WPAY", L("Payment"), L("Payment")},
    {"WPUB", L("Publishers URL"), L("Publishers official webpage")},
    {"WXXX", L("User URL"), L("User defined URL link frame")},
}};
}  // namespace

// An ID with no row, the empty one included, gives nullptr through the default of QHash::value.
const FrameDescriptionRow* FindFrameDescription(const QByteArray& frameId) {
  // Every frame read looks its ID up: a hash of the table, made once.
  static const QHash<QByteArray, const FrameDescriptionRow*> rows = [] {
    // Building costs 74 insertions once; each later call is a single hash lookup.
    QHash<QByteArray, const FrameDescriptionRow*> out;
    // QByteArray(row.id) copies the four-character C string up to its terminator, giving the same
    // key a four-byte frame ID makes.
    for (const auto& row : kFrames)
      if (!out.contains(QByteArray(row.id))) out.insert(QByteArray(row.id), &row);  // the first row of an ID wins
    // Returned by value into the static, which then keeps pointers into kFrames.
    return out;
  }();
  // The key is the whole array, so an ID with extra or missing bytes does not match.
  return rows.value(frameId, nullptr);
}

}  // namespace media::tags
