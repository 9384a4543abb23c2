#pragma once
// Where organize and copy put each song: the target paths of one album.
//
// A target is the root folder exactly as the user chose it, then the album's
// template expanded for the song and its album row (every value one cleaned,
// portable name; the template's "\" levels become folders), then the
// extension of the song's file in lower case. Nothing but the generated part
// is ever cleaned or changed in case, and a target never leaves the root.

#include <QList>
#include <QString>

#include "ui/operations/organize/organize_rows.h"

namespace ui::organize {

// The two target templates of the general settings.
struct TargetTemplates {
  QString normal;   // albums of one artist
  QString various;  // albums whose songs have different artists
};

// Path lies in Folder or below it, or is Folder itself, comparing whole
// components exactly: "/music/a" does not hold "/music/abba".
bool PathIsUnder(const QString& path, const QString& folder);

// Various: some song's artist differs, ignoring case, from the album row's;
// Examined: the first such song, else the last one (-1 without songs).
struct ArtistCheck {
  bool various = false;
  int examined = -1;
};
ArtistCheck CheckArtists(const QList<SongRow>& songs, const AlbumRow& album);

// The target full path of Song; empty when there is none (the template gives
// nothing for it, or the result would not lie under Root).
QString SongTargetPath(const QString& root, const SongRow& song, const AlbumRow& album, const QString& pattern);

// One song of the album and where it goes.
struct SongTarget {
  int song = -1;         // index in the album's songs
  QString source;        // the song's file, exactly as its row names it
  QString target;        // empty when the song is skipped
  bool inPlace = false;  // the song is at its target already: done, nothing to move
  QString skipped;       // why the song has no target
};

struct AlbumTargets {
  bool skipped = false;  // the album is neither moved nor copied
  QString reason;        // why
  bool various = false;
  QString targetFolder;     // the album's target folder, with its trailing "/"
  bool moving = false;      // the album's folder does not lie under the root yet
  QList<SongTarget> songs;  // one per song, in the order given

  // The pairs of the songs that have a target, in song order.
  QStringList Sources() const;
  QStringList Targets() const;
};

// The targets of one album's selected songs under Root. The album is skipped
// when the examined song (CheckArtists) has no track number or no target. A
// song whose target another song of the album took first is skipped and named
// (it never replaces that one's file).
AlbumTargets ComputeAlbumTargets(const QString& root, const QList<SongRow>& songs, const AlbumRow& album,
                                 const TargetTemplates& templates);

}  // namespace ui::organize
