#pragma once
// The album key of a song record: 8 upper-case hexadecimal digits of the CRC
// of a text made from the album's folder, album artist and album. It names the
// album's row in "master" and links songs to it, so it must never change.

#include <QString>
#include <QStringList>
#include <atomic>

#include "core/tag_record.h"

namespace media::tags {

// The scheme in force. Set on the main thread only, by the library scan and
// the tag and file-name editors around their work; atomic because the tag
// facade may read them on a worker thread. A scan reads them once into an
// AlbumKeyScheme for its workers, so a change meanwhile never splits an album.
extern std::atomic<bool> IndexOnDirectory;       // keys from the folder path alone
extern std::atomic<bool> IndexWithoutDirectory;  // keys from album artist and album alone

// One reading of the two flags, fixed for as long as it is kept.
struct AlbumKeyScheme {
  bool onDirectory = false;
  bool withoutDirectory = false;
  // The flags as they stand now.
  static AlbumKeyScheme Current();
  bool operator==(const AlbumKeyScheme&) const = default;
};

// The key under the scheme in force, or under Scheme.
QString MakeAlbumIndex(const core::TTAGRec& Tag);
QString MakeAlbumIndex(const core::TTAGRec& Tag, const AlbumKeyScheme& Scheme);
// lower("album artist - album"); the album artist falls back to the artist
// only when it is the empty text.
QString MakeAlbumIndexArtist(const core::TTAGRec& Tag);
// lower("folder name - album artist - album"): the default scheme.
QString MakeAlbumIndexFolderArtist(const core::TTAGRec& Tag);
// lower(the song's folder with its trailing "/").
QString MakeAlbumIndexFolder(const core::TTAGRec& Tag);

// The keys an album look-up tries, in order and without repeats: the scheme
// in force, album artist and album, folder name with both, the folder path.
QStringList AlbumIndexLookupKeys(const core::TTAGRec& Tag);
QStringList AlbumIndexLookupKeys(const core::TTAGRec& Tag, const AlbumKeyScheme& Scheme);

}  // namespace media::tags
