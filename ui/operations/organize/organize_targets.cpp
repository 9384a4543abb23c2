/*
 * Computes where organize and copy put an album's songs under a root folder. ComputeAlbumTargets
 * picks the normal or various template from CheckArtists, takes the album's target folder from the
 * examined song, then asks SongTargetPath for each song. SongTargetPath expands the template, adds
 * the lower-case extension, fits the result and drops any path that PathIsUnder does not place
 * below the root.
 */
#include "ui/operations/organize/organize_targets.h"

#include <QSet>

#include "core/path_text.h"
#include "core/templates.h"
#include "core/value_helpers.h"

namespace ui::organize {

namespace {

// The root as a folder text ("/music/" for "/music" and "/music/").
QString asFolder(const QString& folder) {
  // An empty root stays empty rather than becoming "/", so PathIsUnder refuses it.
  if (folder.isEmpty()) return {};
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

bool PathIsUnder(const QString& path, const QString& folder) {
  const QString base = asFolder(folder);
  if (base.isEmpty() || path.isEmpty()) return false;
  const QString whole = asFolder(path);
  if (whole == base) return true;
  // Generated paths hold no "." or ".." component; one that came from
  // elsewhere and holds them lies nowhere for sure.
  for (const QString& part : path.split(u'/')) {
    if (part == QStringLiteral(".") || part == QStringLiteral("..")) return false;
  }
  // The trailing "/" of base makes this a whole-component test: with folder "/music/a", base is
  // "/music/a/", so "/music/abba" fails and "/music/a/x" passes.
  return path.startsWith(base);
}

ArtistCheck CheckArtists(const QList<SongRow>& songs, const AlbumRow& album) {
  ArtistCheck check;
  const QString artist = album.Artist();
  for (int i = 0; i < songs.size(); ++i) {
    // Set before the comparison, so after a break it holds the first differing song, and after a
    // full pass the last one; it stays -1 only without songs.
    check.examined = i;
    if (songs.at(i).Artist().compare(artist, Qt::CaseInsensitive) != 0) {
      check.various = true;
      break;
    }
  }
  return check;
}

QString SongTargetPath(const QString& root, const SongRow& song, const AlbumRow& album, const QString& pattern) {
  const QString relative = core::ExpandTargetPathTemplate(song.Fields(), album.Fields(), pattern);
  if (relative.isEmpty()) return {};
  const QString joined = core::JoinUnderRoot(root, {relative + core::ExtractLowerExt(song.FileName())});
  // A join ending in "/" names no file, so it is no target.
  if (joined.isEmpty() || joined.endsWith(u'/')) return {};
  const QString fitted = core::FitTargetPath(core::ExtractCleanPath(joined), core::ExtractCleanName(joined),
                                             album.Album(), album.Artist());
  // The fitted path's folder must still lie under the root, and the path may not be the root
  // folder itself.
  if (!PathIsUnder(core::ExtractCleanPath(fitted), root) || fitted == asFolder(root)) return {};
  return fitted;
}

QStringList AlbumTargets::Sources() const {
  QStringList list;
  for (const SongTarget& song : songs) {
    if (!song.target.isEmpty()) list.append(song.source);
  }
  return list;
}

QStringList AlbumTargets::Targets() const {
  QStringList list;
  for (const SongTarget& song : songs) {
    if (!song.target.isEmpty()) list.append(song.target);
  }
  return list;
}

AlbumTargets ComputeAlbumTargets(const QString& root, const QList<SongRow>& songs, const AlbumRow& album,
                                 const TargetTemplates& templates) {
  AlbumTargets result;
  const ArtistCheck check = CheckArtists(songs, album);
  result.various = check.various;
  const QString pattern = check.various ? templates.various : templates.normal;
  if (check.examined < 0) {
    result.skipped = true;
    result.reason = QStringLiteral("no songs");
    return result;
  }
  const SongRow& examined = songs.at(check.examined);
  // Only the examined song's track number is checked; other songs without one still get targets
  // below.
  if (core::IsEmptyValue(examined.Track())) {
    result.skipped = true;
    result.reason = QStringLiteral("no track number");
    return result;
  }
  const QString albumTarget = SongTargetPath(root, examined, album, pattern);
  if (albumTarget.isEmpty()) {
    result.skipped = true;
    result.reason = QStringLiteral("the template gives no name");
    return result;
  }
  // The folder comes from the examined song alone; each song's own path is computed again in the
  // loop.
  result.targetFolder = core::ExtractCleanPath(albumTarget);
  result.moving = !PathIsUnder(album.Directory(), root);

  QSet<QString> taken;
  for (int i = 0; i < songs.size(); ++i) {
    SongTarget song;
    song.song = i;
    song.source = songs.at(i).FileName();
    song.target = SongTargetPath(root, songs.at(i), album, pattern);
    if (song.target.isEmpty()) {
      song.skipped = QStringLiteral("the template gives no name");
    } else if (taken.contains(song.target)) {
      song.skipped = QStringLiteral("another song has the same name: ") + core::ExtractCleanName(song.target);
      song.target.clear();
    } else {
      taken.insert(song.target);
      // An exact string comparison: a source that differs only in case is not in place.
      song.inPlace = song.target == song.source;
    }
    result.songs.append(song);
  }
  return result;
}

}  // namespace ui::organize
