#pragma once
// The album key of a song record: 8 upper-case hexadecimal digits of the CRC
// of a text made from the album's folder, album artist and album. It names the
// album's row in "master" and links songs to it, so it must never change.

#include <QString>
#include <QStringList>

#include "core/tag_record.h"

namespace media::tags {

// The scheme in force. Main thread only: the library scan and the tag and
// file-name editors set them around their work.
extern bool IndexOnDirectory;       // keys from the folder path alone
extern bool IndexWithoutDirectory;  // keys from album artist and album alone

// The key under the scheme in force.
QString MakeAlbumIndex(const core::TTAGRec& Tag);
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

}  // namespace media::tags
