// One song into the library: the album looked up under every key scheme and
// merged, or a new album row (with the shared-folder rule and a thumbnail),
// then the song row.

#include "media/tags/album_key.h"
#include "platform/db/table.h"
#include "ui/main/library/library_scan_state.h"
#include "ui/main/library/song_row_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kDirectory = QStringLiteral("directory");
const QString kVarious = QStringLiteral("Various Artists");
const QString kMixed = QStringLiteral("<..>");

// The album values a song can change, with the record's value for each.
struct AlbumValue {
  const char* field;
  QString value;
};

std::vector<AlbumValue> MergedValues(const core::TTAGRec& tag) {
  return {{"conductor", tag.conductor}, {"performer", tag.performer},
          {"composer", tag.composer},   {"released", tag.released},
          {"years", tag.year},          {"genre", tag.genre},
          {"groups", tag.group},        {"mood", tag.mood}};
}

void MergeAlbum(Table& albums, const core::TTAGRec& tag, const QString& albumArtist2) {
  const QString artistField = QStringLiteral("artist");
  bool unchanged = albums.AsString(artistField) == tag.albumartist;
  for (const AlbumValue& v : MergedValues(tag)) {
    unchanged = unchanged && albums.AsString(QString::fromLatin1(v.field)) == v.value;
  }
  if (unchanged) return;
  albums.Edit();
  if (albums.AsString(artistField) != albumArtist2) albums.SetValue(artistField, kVarious);
  for (const AlbumValue& v : MergedValues(tag)) {
    const QString field = QString::fromLatin1(v.field);
    if (albums.AsString(field) != v.value) albums.SetValue(field, kMixed);
  }
  albums.Post();
}

}  // namespace

void SetAlbumRowValues(Table& albums, const core::TTAGRec& tag, const QString& key, const QString& folder,
                       const QString& albumArtist2, bool organized) {
  albums.SetValue(kAlbumIndex, key);
  albums.SetValue(QStringLiteral("image"), QVariant());
  albums.SetValue(QStringLiteral("organized"), organized);
  albums.SetValue(kDirectory, folder);
  albums.SetValue(QStringLiteral("album"), tag.album);
  albums.SetValue(QStringLiteral("artist"), albumArtist2);
  albums.SetValue(QStringLiteral("genre"), tag.genre);
  albums.SetValue(QStringLiteral("mood"), tag.mood);
  albums.SetValue(QStringLiteral("groups"), tag.group);
  albums.SetValue(QStringLiteral("rating"), tag.albumrating);
  albums.SetValue(QStringLiteral("discs"), tag.discs);
  albums.SetValue(QStringLiteral("years"), tag.year);
  albums.SetValue(QStringLiteral("conductor"), tag.conductor);
  albums.SetValue(QStringLiteral("composer"), tag.composer);
  albums.SetValue(QStringLiteral("performer"), tag.performer);
  albums.SetValue(QStringLiteral("released"), tag.released);
}

namespace {

// The song fields in the library's order, as the songs table holds them.
QVariantList SongRowValues(const core::TTAGRec& tag, const QString& key, const QString& path) {
  return {key,
          path,
          tag.album,
          tag.artist,
          tag.title,
          tag.genre,
          tag.group,
          tag.mood,
          tag.year,
          tag.track,
          tag.tracks,
          tag.disc,
          tag.discs,
          tag.bitrate,
          tag.samplerate,
          tag.channelmode,
          tag.duration,
          qlonglong(tag.filesize),
          tag.songrating,
          tag.albumrating,
          tag.tempo,
          tag.gain,  // the songs' "volume" holds the track gain
          tag.play,
          tag.hasart,
          tag.hascomment,
          tag.hasweblinks,
          tag.haslyrics,
          tag.hasmemo,
          tag.hasarchive,
          double(tag.accessed),
          double(tag.created),
          tag.tag,
          tag.conductor,
          tag.composer,
          tag.performer,
          tag.released,
          tag.bpm};
}

// The song fields into Table from field First on, as far as it has fields.
void SetSongFields(Table& table, int first, const core::TTAGRec& tag, const QString& key, const QString& path) {
  const QVariantList values = SongRowValues(tag, key, path);
  for (int i = 0; i < values.size() && first + i < table.FieldCount(); ++i) table.SetValue(first + i, values[i]);
}

}  // namespace

void SetSongRowValues(Table& songs, const core::TTAGRec& tag, const QString& key, const QString& path) {
  SetSongFields(songs, 0, tag, key, path);
}

void SetQueueRowSongValues(Table& queue, const core::TTAGRec& tag, const QString& key, const QString& path) {
  SetSongFields(queue, 1, tag, key, path);  // after "position"
}

void TForm1::WriteAlbumAndSong(const core::TTAGRec& tag, const QString& folder, const QString& name) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  const QString albumArtist2 = tag.albumartist.isEmpty() ? tag.artist : tag.albumartist;

  if (albums.RecNo() > 0 && tag.albumindex.compare(albums.AsString(kAlbumIndex), Qt::CaseInsensitive) != 0) {
    ACRTable1AlbumIndex(tag);
  }

  // The album under every key scheme, the one in force first.
  QString key;
  bool found = false;
  for (const QString& candidate : media::tags::AlbumIndexLookupKeys(tag)) {
    const QVariant hit = albums.Lookup({kAlbumIndex}, {candidate}, {kAlbumIndex});
    if (hit.isValid() && !hit.toString().isEmpty()) {
      key = hit.toString();
      found = true;
      break;
    }
  }
  if (!found) key = media::tags::MakeAlbumIndex(tag);

  if (found) {
    bool onAlbum = albums.RecNo() > 0 && albums.AsString(kAlbumIndex) == key;
    if (!onAlbum) onAlbum = albums.Locate(kAlbumIndex, key, platform::db::loCaseInsensitive);
    if (onAlbum) MergeAlbum(albums, tag, albumArtist2);
  } else {
    // A folder holding a second album is shared: none of its albums is
    // organized or has a picture. At the folder's first new album the folder
    // may already hold an album from an earlier scan.
    bool shared =
        (albums.RecNo() > 0 && albums.AsString(kDirectory) == folder) || UnorganizedDirectories.contains(folder);
    if (!shared && InNewAddDirectory) shared = albums.Lookup({kDirectory}, {folder}, {kAlbumIndex}).isValid();
    InNewAddDirectory = false;
    if (shared && !UnorganizedDirectories.contains(folder)) {
      UnorganizedDirectories << folder;
      const platform::db::Bookmark mark = albums.RecNo() > 0 ? albums.GetBookmark() : platform::db::kNoBookmark;
      bool onFirst = albums.RecNo() > 0 && albums.AsString(kDirectory) == folder;
      if (!onFirst) onFirst = albums.Locate(kDirectory, folder);
      if (onFirst) {
        albums.Edit();
        albums.SetValue(QStringLiteral("organized"), false);
        albums.SetValue(QStringLiteral("image"), QVariant());
        albums.Post();
      }
      if (mark != platform::db::kNoBookmark) albums.GotoBookmark(mark);
    }
    if (!key.isEmpty()) {
      albums.Append();
      SetAlbumRowValues(albums, tag, key, folder, albumArtist2, !shared);
      const bool thumbnail = !shared && MakeAlbumThumbnail;
      const int size = DBCtrlGrid1->PanelHeight();
      if (thumbnail && !(scan_ && scan_->pool)) {
        const QByteArray picture = MakeAlbumThumbnail(folder, tag, size);
        if (!picture.isEmpty()) albums.SetValue(QStringLiteral("image"), picture);
      }
      albums.Post();
      if (thumbnail && scan_ && scan_->pool) {
        // Made by a reader thread; written after the songs queued before it,
        // unless the folder turned shared by then.
        TagReadResult seed;
        seed.kind = TagReadResult::Kind::Thumbnail;
        seed.folder = folder;
        seed.tag = tag;
        seed.albumKey = key;
        auto make = MakeAlbumThumbnail;
        scan_->pool->Submit(std::move(seed), [make, size](media::tags::TVELQTag&, TagReadResult& r) {
          r.picture = make(r.folder, r.tag, size);
        });
      }
    }
  }

  songs.Append();
  SetSongRowValues(songs, tag, key, folder + name);
  songs.Post();
}

}  // namespace ui
