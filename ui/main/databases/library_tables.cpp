/*
 * Builds the four table layouts that the databases code creates, checks and opens, each a
 * function-local static made on first call and returned by reference for the rest of the run. The
 * album, song and station layouts are literal lists; the queue layout is assembled from the same
 * SongFields list behind a leading "position", so the two stay field for field alike. Small
 * helpers turn Latin-1 names into field and index definitions. CopySongFields walks the song
 * layout to move one row's song values between tables.
 */
#include "ui/main/databases/library_tables.h"

#include "platform/db/table.h"

namespace ui {

using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::IndexDef;
using platform::db::TableDef;

namespace {

// Every Text field uses this type, so changing it here changes all of them in every layout.
constexpr FieldType kText = FieldType::WideString;

// Text carries its size limit, Path fixes 260 and Of passes 0; all three set the fourth member to
// false, while only the songs albumindex is built with true.
FieldDef Text(const char* name, int size) { return {QString::fromLatin1(name), kText, size, false}; }
FieldDef Path(const char* name) { return {QString::fromLatin1(name), FieldType::Path, 260, false}; }
FieldDef Of(const char* name, FieldType type) { return {QString::fromLatin1(name), type, 0, false}; }

// Defaults give an ordinary, non-unique index; the listed fields give its key order.
IndexDef Index(const char* name, QStringList fields, bool primary = false, bool unique = false) {
  return {QString::fromLatin1(name), std::move(fields), primary, unique};
}

// Returns a fresh vector each call; songs and playlist are both built from it, so a field added
// here appears in both and is copied by CopySongFields.
std::vector<FieldDef> SongFields() {
  return {
      {QStringLiteral("albumindex"), FieldType::FixedString, 8, true},
      Path("filename"),
      Text("album", 100),
      Text("artist", 100),
      Text("title", 100),
      Text("genre", 50),
      Text("groups", 50),
      Text("mood", 50),
      Text("years", 10),
      Text("track", 2),
      Text("tracks", 2),
      Text("disc", 2),
      Text("discs", 2),
      Of("bitrate", FieldType::Integer),
      Of("samplerate", FieldType::Integer),
      Of("channelmode", FieldType::Integer),
      Of("duration", FieldType::Integer),
      Of("filesize", FieldType::Integer),
      Of("songrating", FieldType::Integer),
      Of("albumrating", FieldType::Integer),
      Of("tempo", FieldType::Integer),
      Of("volume", FieldType::Integer),  // the track replay gain, 1/100 dB, 9999 none
      Of("play", FieldType::Integer),
      Of("hasart", FieldType::Boolean),
      Of("hascomment", FieldType::Boolean),
      Of("hasweblinks", FieldType::Boolean),
      Of("haslyrics", FieldType::Boolean),
      Of("hasmemo", FieldType::Boolean),
      Of("hasarchive", FieldType::Boolean),
      Of("accessed", FieldType::DateTime),
      Of("created", FieldType::DateTime),
      Text("tag", 20),
      Text("conductor", 100),
      Text("composer", 100),
      Text("performer", 100),
      Text("released", 10),
      Text("bpm", 3),
  };
}

}  // namespace

// albumindex here is an 8-character wide Text, while songs stores it as a FixedString of 8; the
// albumindex index is marked primary and unique.
const TableDef& MasterTableDef() {
  static const TableDef def{
      QStringLiteral("master"),
      {
          Text("albumindex", 8),
          Of("image", FieldType::Graphic),
          Of("organized", FieldType::Boolean),
          Path("directory"),
          Text("album", 100),
          Text("artist", 100),
          Text("genre", 50),
          Text("mood", 50),
          Text("groups", 50),
          Of("rating", FieldType::Integer),
          Text("discs", 2),
          Text("years", 10),
          Text("conductor", 100),
          Text("composer", 100),
          Text("performer", 100),
          Text("released", 10),
      },
      {
          Index("albumindex", {QStringLiteral("albumindex")}, true, true),
          Index("directory", {QStringLiteral("directory")}),
          Index("artist, year", {QStringLiteral("artist"), QStringLiteral("years")}),
          Index("artist, album", {QStringLiteral("artist"), QStringLiteral("album")}),
          Index("album, artist", {QStringLiteral("album"), QStringLiteral("artist")}),
          Index("year, artist, album", {QStringLiteral("years"), QStringLiteral("artist"), QStringLiteral("album")}),
          Index("year, album, artist", {QStringLiteral("years"), QStringLiteral("album"), QStringLiteral("artist")}),
          Index("genre, artist, album", {QStringLiteral("genre"), QStringLiteral("artist"), QStringLiteral("album")}),
          Index("genre, album, artist", {QStringLiteral("genre"), QStringLiteral("album"), QStringLiteral("artist")}),
      },
  };
  return def;
}

// filename is the primary, unique key; "filesorting" orders by disc, then track, then filename,
// and is the order kSongsDefaultIndex names.
const TableDef& SongsTableDef() {
  static const TableDef def{
      QStringLiteral("songs"),
      SongFields(),
      {
          Index("filename", {QStringLiteral("filename")}, true, true),
          Index("filesorting", {QStringLiteral("disc"), QStringLiteral("track"), QStringLiteral("filename")}),
          Index("albumindex", {QStringLiteral("albumindex")}),
      },
  };
  return def;
}

const TableDef& PlaylistTableDef() {
  // A lambda, because the song fields are copied with one change; each keeps its song order behind
  // "position", so song field i is queue field i + 1 (albumindex at 1, bpm at 37).
  static const TableDef def = [] {
    TableDef t;
    t.name = QStringLiteral("playlist");
    t.fields.push_back(Of("position", FieldType::Integer));
    for (FieldDef f : SongFields()) {
      // Only the type changes; size 8 and the fourth member true are kept from the song
      // definition.
      if (f.name == QLatin1String("albumindex")) f.type = kText;  // a wide string here, still required
      t.fields.push_back(f);
    }
    // position is the unique primary key, while filename is not unique, so the same file may be
    // queued more than once.
    t.indexes = {
        Index("position", {QStringLiteral("position")}, true, true),
        Index("filename", {QStringLiteral("filename")}),
    };
    return t;
  }();
  return def;
}

const TableDef& RadioTableDef() {
  // Field names are capitalised, unlike the other layouts, matching kRadioDefaultIndex "Name";
  // Genre and Country indexes end in Name so stations sort by name within each.
  static const TableDef def{
      QStringLiteral("Radio"),
      {
          Text("Name", 100),
          Text("Genre", 30),
          Text("Group", 50),
          Text("Mood", 50),
          Text("Country", 50),
          Text("City", 50),
          Text("UrlPlay", 260),
          Text("UrlWebpage", 260),
          Text("Description", 250),
          Text("Rating", 1),
          Of("RealImage", FieldType::Graphic),
      },
      {
          // Names need not be unique; a station is known by its row (bookmark).
          Index("Name", {QStringLiteral("Name")}, true, false),
          Index("Genre", {QStringLiteral("Genre"), QStringLiteral("Name")}),
          Index("Country", {QStringLiteral("Country"), QStringLiteral("Name")}),
      },
  };
  return def;
}

void CopySongFields(const platform::db::Table& from, platform::db::Table& to) {
  // Each song field is read from From's current row and set on To by name, so "playlist" works on
  // either side while its "position" is never copied.
  for (const FieldDef& f : SongsTableDef().fields) to.SetValue(f.name, from.Value(f.name));
}

}  // namespace ui
